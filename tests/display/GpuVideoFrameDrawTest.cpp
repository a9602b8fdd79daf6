// A YUV frame written into a frame texture and drawn through the render
// interface at its size reads back as the software conversion of the same
// frame converts it: no channel off by more than 2 (the gpu images'
// tolerance), so no share of pixels off by more than 16 (as cpu and gpu
// images are compared) either. Odd sizes take in the last
// column and the chroma row only the last luma row uses; each colour
// standard and range; an alpha plane of opaque and clear pixels blends
// over the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "media/video/VideoSurface.h"
#include "media/video/YuvConverter.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/context/GLVideoFrameTexture.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/vector/GpuFill.h"
#include "tests/render/gpu/support/GLContextFixture.h"
#include "tests/render/gpu/support/OffscreenTestTarget.h"

namespace {

constexpr int32_t kDrawTargetSize = 48;
constexpr uint32_t kFrameFlag = 0x1000;
constexpr uint32_t kAlphaPlaneFlag = 0x8000;

// A frame whose luma, chroma and alpha all vary with the position, so that
// a plane misplaced by a row or a column shows.
struct TestFrame {
    int32_t width;
    int32_t height;
    bool alpha;
    std::vector<uint8_t> luma, cb, cr, opacity;

    TestFrame(int32_t w, int32_t h, bool withAlpha) : width(w), height(h), alpha(withAlpha) {
        const int32_t chromaWidth = (w + 1) / 2;
        const int32_t chromaHeight = YuvPicture::chromaRows(h);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                luma.push_back(uint8_t(20 + (x * 7 + y * 3) % 210));
                opacity.push_back(uint8_t(x < 4 || (x * 5 + y * 3) % 7 < 4 ? 255 : 0));
            }
        for (int32_t y = 0; y < chromaHeight; y++)
            for (int32_t x = 0; x < chromaWidth; x++) {
                cb.push_back(uint8_t(40 + (x * 13 + y * 17) % 180));
                cr.push_back(uint8_t(220 - (x * 11 + y * 19) % 180));
            }
    }
    YuvPicture picture() const {
        YuvPicture p;
        p.width = width;
        p.height = height;
        p.y = luma.data();
        p.u = cb.data();
        p.v = cr.data();
        p.a = alpha ? opacity.data() : nullptr;
        p.yPitch = width;
        p.chromaPitch = (width + 1) / 2;
        p.alphaPitch = alpha ? width : 0;
        return p;
    }
    VideoSurface::Frame frame(int32_t colorSpace, bool fullRange) const {
        VideoSurface::Frame f;
        f.planes = {luma.data(), cb.data(), cr.data(), alpha ? opacity.data() : nullptr, alpha ? width : 0};
        f.lumaStride = width;
        f.chromaStride = (width + 1) / 2;
        f.rowCount = height;
        f.colorSpace = colorSpace;
        f.fullRange = fullRange;
        return f;
    }
};

class GpuVideoFrameDrawTest : public GLContextFixture<GLGPUDisplayContext> {
protected:
    void SetUp() override {
        GLContextFixture::SetUp();
        if (IsSkipped())
            return;
        makeContext(kDrawTargetSize, kDrawTargetSize);
        ri = std::make_unique<GLRenderInterface>(*context);
        ASSERT_TRUE(ri->setupTextureFormats());
        target = std::make_unique<OffscreenTestTarget>(*context, kDrawTargetSize);
    }
    void TearDown() override {
        target.reset();
        ri.reset();
        GLContextFixture::TearDown();
    }

    // Draws the frame texture's core at its size from the target's corner
    // over opaque black, unsmoothed.
    bool drawFrame(SBitmapCore& core) {
        const SRECT whole{0, kDrawTargetSize, 0, kDrawTargetSize};
        if (!ri->beginStagePass(*target, &whole, 1, 0xFF000000))
            return false;
        BitmapFill fill;
        fill.setBitmap(&core, false);
        const float pixels[6] = {1, 0, 0, 1, 0, 0};
        fill.setMatrix(pixels);
        GpuDrawState state{};
        state.matrix.setIdentity(MatrixForm::Float);
        const bool set = ri->setupFill(state, nullptr, 0, fill, nullptr, 0, nullptr);
        if (set)
            ri->fillRect(0, 0, float(core.width()), float(core.height()));
        ri->endPass();
        return set;
    }

    std::unique_ptr<GLRenderInterface> ri;
    std::unique_ptr<OffscreenTestTarget> target;
};

TEST_F(GpuVideoFrameDrawTest, ADrawnFrameReadsBackAsItsSoftwareConversion) {
    const struct {
        int32_t width, height;
        bool alpha;
        int32_t colorSpace;
        bool fullRange;
    } cases[] = {
        {32, 24, false, 0, false}, {33, 21, false, 0, false}, {33, 21, false, 1, true},
        {40, 30, false, 2, false}, {31, 17, false, 3, true},  {33, 21, true, 0, false},
        {32, 24, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " x " << c.height << (c.alpha ? " with alpha" : "") << ", colour space "
                     << c.colorSpace << (c.fullRange ? " full range" : " video range"));
        const TestFrame frame(c.width, c.height, c.alpha);
        const std::unique_ptr<VideoSurface> surface =
            context->createVideoSurface(c.width, c.height, kFrameFlag | (c.alpha ? kAlphaPlaneFlag : 0));
        ASSERT_NE(surface, nullptr);
        const VideoSurface::Frame written = frame.frame(c.colorSpace, c.fullRange);
        ASSERT_TRUE(surface->writeFrame(&written));
        SBitmapCore core;
        ASSERT_TRUE(core.setup(bmTexture, c.width, c.height, nullptr, false, false));
        core.setTexture(surface->textureSource());
        ASSERT_TRUE(drawFrame(core));
        core.setTexture(nullptr);

        const YuvConverter converter(c.colorSpace, c.fullRange ? 1 : 0);
        const YuvPicture picture = frame.picture();
        int32_t off16 = 0;
        int32_t largest = 0;
        for (int32_t y = 0; y < c.height; y++) {
            for (int32_t x = 0; x < c.width; x++) {
                // Over opaque black a premultiplied pixel shows as it is.
                const uint32_t expected = picture.samplePixel32(converter, x, y);
                const std::array<uint8_t, 4> drawn = target->pixelAt(x, y);
                int32_t difference = 0;
                for (int ch = 0; ch < 3; ch++)
                    difference = std::max(difference, std::abs(int32_t(drawn[size_t(ch)]) -
                                                               int32_t(expected >> (16 - 8 * ch) & 0xFF)));
                largest = std::max(largest, difference);
                off16 += difference > 16 ? 1 : 0;
            }
        }
        EXPECT_LT(double(off16), 0.01 * c.width * c.height) << "pixels off by more than 16: " << off16;
        EXPECT_LE(largest, 2) << "largest channel difference";
    }
}

}  // namespace
