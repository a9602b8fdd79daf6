// A whole frame written into a video surface: the planes from row 0 for
// the frame's rows inside beginWrite and endWrite, and the colour matrix
// of the frame's colour space, made again only when the space or its
// range changes; a refusing beginWrite or a missing frame writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/video/VideoSurface.h"
#include "media/video/YuvToRgbMatrix.h"

namespace {

class RecordingSurface final : public VideoSurface {
public:
    int32_t frameWidth() const override { return 4; }
    int32_t frameHeight() const override { return 4; }
    void writeYuvPlanes(const YuvPlanes& planes, int32_t firstRow, int32_t rowCount, int32_t lumaStride,
                        int32_t chromaStride) override {
        calls.push_back("planes " + std::to_string(firstRow) + " " + std::to_string(rowCount) + " " +
                        std::to_string(lumaStride) + " " + std::to_string(chromaStride) +
                        (writer() == this ? " inside" : " outside") +
                        (planes.luma != nullptr ? " luma" : ""));
    }
    bool switchToRgba() override { return false; }
    void writeRgbRows(const uint8_t*, int32_t, int32_t) override {}
    bool beginWrite(const void* value) override { return refuse ? false : VideoSurface::beginWrite(value); }

    std::vector<std::string> calls;
    bool refuse = false;
};

std::vector<float> matrixOf(int32_t colorSpace, bool fullRange) {
    std::vector<float> out(9);
    computeYuvToRgbMatrix(colorSpace, fullRange, out.data());
    return out;
}

std::vector<float> matrixOf(const VideoSurface& surface) {
    return {surface.colorMatrix(), surface.colorMatrix() + 9};
}

TEST(VideoSurfaceTest, AFrameWritesItsRowsInsideTheWriteAndKeepsItsColourSpacesMatrix) {
    RecordingSurface surface;
    EXPECT_EQ(surface.colorMatrix(), nullptr) << "no frame yet";
    EXPECT_FALSE(surface.writeFrame(nullptr));
    const uint8_t luma[16] = {};
    VideoSurface::Frame frame;
    frame.planes.luma = luma;
    frame.lumaStride = 4;
    frame.chromaStride = 2;
    frame.rowCount = 4;
    frame.colorSpace = 1;
    frame.fullRange = false;
    ASSERT_TRUE(surface.writeFrame(&frame));
    EXPECT_EQ(surface.calls, std::vector<std::string>{"planes 0 4 4 2 inside luma"});
    EXPECT_EQ(surface.writer(), nullptr) << "the write ended";
    EXPECT_EQ(surface.colorSpace(), 1);
    EXPECT_FALSE(surface.fullRange());
    EXPECT_EQ(matrixOf(surface), matrixOf(1, false));
    frame.fullRange = true;
    ASSERT_TRUE(surface.writeFrame(&frame));
    EXPECT_EQ(matrixOf(surface), matrixOf(1, true));
    EXPECT_NE(matrixOf(1, true), matrixOf(1, false));
    surface.refuse = true;
    frame.colorSpace = 0;
    EXPECT_FALSE(surface.writeFrame(&frame));
    EXPECT_EQ(surface.calls.size(), 2u);
    EXPECT_EQ(surface.colorSpace(), 1) << "a refused frame changes nothing";
}

}  // namespace
