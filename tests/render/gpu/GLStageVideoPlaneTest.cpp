// The stage-video plane of the GL contexts on Mesa: placed as the view
// places its stage videos, it shows its selected frame texture (RGBA or
// YUV frames written through the VideoSurface face) under the direct
// mode's stage and after the gpu mode's display list; the overlay's two
// buffers alternate with each commit, only committed rectangles inside
// the overlay are written and drawn; zoom and pan pick the part shown and
// a plane off the screen is cut; frame textures are kept across sizes they
// can take.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "render/gpu/context/GLDirectDisplayContext.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/context/GLStageVideoPlane.h"
#include "tests/render/gpu/support/GLContextFixture.h"

namespace stage_video_plane_test {

using Rgba = std::array<uint8_t, 4>;

constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 24;
// Where the view places the stage video, and the frame's size.
constexpr SRECT kPlaced{4, 20, 2, 12};
constexpr int32_t kFrameWidth = 16;
constexpr int32_t kFrameHeight = 10;
constexpr Rgba kGreen{0, 0xff, 0, 0xff};
constexpr Rgba kStageColour{0x33, 0x66, 0x99, 0xff};

bool sameRect(const SRECT& a, const SRECT& b) {
    return a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax;
}

// As the view places a stage video.
DisplayContext::StageVideoPlacement placed(const SRECT& rect, int32_t width, int32_t height, double zoomX = 1,
                                           double panX = 0) {
    DisplayContext::StageVideoPlacement placement;
    placement.rect = rect;
    placement.viewportWidth = width;
    placement.viewportHeight = height;
    placement.zoom[0] = zoomX;
    placement.pan[0] = panX;
    return placement;
}

Rgba shownAt(const ioskit::EAGLLayer& layer, int32_t x, int32_t y) {
    const std::vector<uint8_t>& frame = layer.presentedFrame();
    const size_t at = (size_t(y) * size_t(layer.width()) + size_t(x)) * 4;
    return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
}

// Fills the overlay's back buffer with one colour over the rectangle.
void fillOverlay(GLVideoOverlay& overlay, const SRECT& rect, const Rgba& colour) {
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    ASSERT_TRUE(overlay.writableBuffer(rect, &pixels, &rowBytes));
    for (int32_t y = 0; y < rect.ymax - rect.ymin; y++)
        for (int32_t x = 0; x < rect.xmax - rect.xmin; x++)
            std::copy(colour.begin(), colour.end(), pixels + size_t(y) * size_t(rowBytes) + size_t(x) * 4);
}

template <class Context>
class StageVideoFixture : public GLContextFixture<Context> {
protected:
    void SetUp() override {
        GLContextFixture<Context>::SetUp();
        if (this->IsSkipped())
            return;
        this->makeContext(kWidth, kHeight);
        // As the view attaches its lowest stage video.
        this->context->attachStageVideoPlane(0, 0, placed(kPlaced, kFrameWidth, kFrameHeight));
        plane = this->context->stageVideoPlane();
        ASSERT_NE(plane, nullptr);
    }
    // An RGBA frame of one colour in the entry, selected.
    GLPlaneFrameTexture& showRgbaFrame(int32_t index, const Rgba& colour) {
        GLPlaneFrameTexture& frame = *plane->frameTextureOfSize(index, kFrameWidth, kFrameHeight);
        EXPECT_TRUE(frame.switchToRgba());
        std::vector<uint8_t> rows;
        for (int32_t i = 0; i < kFrameWidth * kFrameHeight; i++)
            rows.insert(rows.end(), colour.begin(), colour.end());
        frame.writeRgbRows(rows.data(), kFrameWidth * 4, VideoSurface::kRowsRgba);
        EXPECT_TRUE(plane->selectSurface(&frame));
        return frame;
    }
    Rgba shown(int32_t x, int32_t y) const { return shownAt(*this->layer, x, y); }

    GLStageVideoPlane* plane = nullptr;
};

using DirectStageVideoTest = StageVideoFixture<GLDirectDisplayContext>;
using GpuStageVideoTest = StageVideoFixture<GLGPUDisplayContext>;

TEST_F(DirectStageVideoTest, TheSelectedFrameShowsUnderTheStageWhereTheViewPlacedIt) {
    EXPECT_EQ(context->attachedStageVideoPlaneCount(), 1);
    showRgbaFrame(0, kGreen);
    EXPECT_TRUE(context->planesChanged());
    context->present();
    EXPECT_FALSE(context->planesChanged());
    // The stage canvas is transparent: the plane shows through it.
    EXPECT_EQ(shown(kPlaced.xmin, kPlaced.ymin), kGreen);
    EXPECT_EQ(shown(kPlaced.xmax - 1, kPlaced.ymax - 1), kGreen);
    EXPECT_EQ(shown(kPlaced.xmax, kPlaced.ymax), kStageColour);
    EXPECT_EQ(shown(0, 0), kStageColour);
    // A YUV frame of mid grey at video range.
    GLPlaneFrameTexture& yuv = *plane->frameTextureOfSize(1, kFrameWidth, kFrameHeight);
    EXPECT_EQ(yuv.layoutKind(), GLPlaneFrameTexture::kKindYuv);
    const std::vector<uint8_t> luma(size_t(kFrameWidth * kFrameHeight), 128);
    const std::vector<uint8_t> chroma(size_t(kFrameWidth * kFrameHeight / 4), 128);
    yuv.writeYuvPlanes({luma.data(), chroma.data(), chroma.data()}, 0, kFrameHeight, kFrameWidth,
                       kFrameWidth / 2);
    ASSERT_TRUE(plane->selectSurface(&yuv));
    context->present();
    const Rgba grey = shown(10, 6);
    for (int channel = 0; channel < 3; channel++)
        EXPECT_NEAR(grey[size_t(channel)], 130, 3) << channel;
    // Opaque video stays opaque under the transparent stage.
    EXPECT_EQ(grey[3], 0xff);
    // The view detaches the slot: the plane no longer shows.
    context->detachStageVideoPlane(0);
    EXPECT_EQ(context->attachedStageVideoPlaneCount(), 0);
    context->present();
    EXPECT_NE(shown(10, 6), grey);
}

TEST_F(DirectStageVideoTest, AFrameOutlivesTheGLContextsRelease) {
    showRgbaFrame(0, kGreen);
    context->present();
    context->releaseGL();
    ASSERT_TRUE(context->initialize());
    context->present();
    EXPECT_EQ(shown(kPlaced.xmin + 1, kPlaced.ymin + 1), kGreen);
}

TEST_F(GpuStageVideoTest, ThePlaneIsDrawnAfterTheDisplayList) {
    showRgbaFrame(0, kGreen);
    ASSERT_TRUE(context->beginFrame(1));
    context->endFrame();
    context->present();
    EXPECT_EQ(shown(kPlaced.xmin + 1, kPlaced.ymin + 1), kGreen);
    EXPECT_EQ(shown(0, 0), kStageColour);
}

TEST_F(DirectStageVideoTest, OverlayCommitsAlternateTheBuffersAndZeroRectanglesDrawNothing) {
    showRgbaFrame(0, kGreen);
    GLVideoOverlay& overlay = plane->overlay();
    overlay.setSize(kFrameWidth, kFrameHeight);
    const SRECT whole{0, kFrameWidth, 0, kFrameHeight};
    const Rgba red{0xff, 0, 0, 0xff};
    const Rgba blue{0, 0, 0xff, 0xff};
    fillOverlay(overlay, whole, red);
    overlay.commit(&whole, &whole, 0);
    EXPECT_EQ(overlay.currentBuffer(), 1);
    context->present();
    EXPECT_EQ(shown(10, 6), kGreen) << "no rectangle, nothing drawn";
    fillOverlay(overlay, whole, red);
    overlay.commit(&whole, &whole, 1);
    EXPECT_EQ(overlay.currentBuffer(), 0);
    fillOverlay(overlay, whole, blue);
    overlay.commit(&whole, &whole, 1);
    EXPECT_EQ(overlay.currentBuffer(), 1);
    context->present();
    EXPECT_EQ(shown(10, 6), blue) << "the buffer written after the first commit";
    // The overlay's rectangles stand relative to the plane.
    const SRECT corner{0, 2, 0, 2};
    fillOverlay(overlay, whole, red);
    overlay.commit(&corner, &corner, 1);
    context->present();
    EXPECT_EQ(shown(kPlaced.xmin, kPlaced.ymin), red);
    EXPECT_EQ(shown(kPlaced.xmin + 3, kPlaced.ymin + 3), kGreen);
}

TEST_F(DirectStageVideoTest, OverlayRectanglesStayInsideTheOverlay) {
    showRgbaFrame(0, kGreen);
    GLVideoOverlay& overlay = plane->overlay();
    overlay.setSize(kFrameWidth, kFrameHeight);
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    const SRECT outside[] = {{-1, 4, 0, 4},
                             {0, kFrameWidth + 1, 0, 4},
                             {0, 4, 2, kFrameHeight + 1},
                             {6, 6, 0, 4},
                             {kFrameWidth, kFrameWidth + 2, 0, 2}};
    for (const SRECT& rect : outside)
        EXPECT_FALSE(overlay.writableBuffer(rect, &pixels, &rowBytes)) << rect.xmin << " " << rect.xmax;
    EXPECT_EQ(pixels, nullptr);
    // Six rectangles keep the first four; one reaching past the buffer is
    // neither uploaded nor read from, the others are drawn.
    const SRECT whole{0, kFrameWidth, 0, kFrameHeight};
    const Rgba red{0xff, 0, 0, 0xff};
    fillOverlay(overlay, whole, red);
    overlay.commit(&whole, &whole, 1);
    context->present();
    fillOverlay(overlay, whole, red);
    const SRECT images[6] = {{0, 2, 0, 2}, {kFrameWidth - 2, kFrameWidth + 40, 0, 2},
                             {0, 2, 4, 6}, {0, 2, 8, 10},
                             {4, 6, 4, 6}, {8, 10, 4, 6}};
    overlay.commit(images, images, 6);
    EXPECT_EQ(overlay.rectCount(), 4);
    context->present();
    EXPECT_EQ(context->checkGLErrors(), 0);
    EXPECT_EQ(shown(kPlaced.xmin, kPlaced.ymin), red);
    EXPECT_EQ(shown(kPlaced.xmin, kPlaced.ymin + 9), red);
    EXPECT_EQ(shown(kPlaced.xmin + 5, kPlaced.ymin + 5), kGreen) << "the fifth rectangle was dropped";
}

// The video path's thread fills and commits overlay buffers while the
// drawer shows them under the overlay's lock.
TEST_F(DirectStageVideoTest, AWriterThreadCommitsWhileTheDrawerShowsTheOverlay) {
    showRgbaFrame(0, kGreen);
    GLVideoOverlay& overlay = plane->overlay();
    overlay.setSize(kFrameWidth, kFrameHeight);
    const SRECT whole{0, kFrameWidth, 0, kFrameHeight};
    constexpr int kCommits = 200;
    std::thread writer([&] {
        for (int i = 1; i <= kCommits; i++) {
            fillOverlay(overlay, whole, Rgba{uint8_t(i), 0, 0, 0xff});
            overlay.commit(&whole, &whole, 1);
        }
    });
    for (int frame = 0; frame < 40; frame++)
        context->present();
    writer.join();
    context->present();
    EXPECT_EQ(shown(10, 6), (Rgba{uint8_t(kCommits), 0, 0, 0xff}));
    EXPECT_EQ(overlay.currentBuffer(), kCommits % 2);
}

// A frame as wide as its texture has no column to repeat its last pixel
// into: rows written out of order keep their first texel.
TEST_F(DirectStageVideoTest, AFullWidthFrameWrittenInBandsKeepsEveryRow) {
    constexpr int32_t kWide = 64;
    constexpr int32_t kRows = 20;
    GLPlaneFrameTexture& frame = *plane->frameTextureOfSize(0, kWide, kRows);
    ASSERT_EQ(frame.paddedWidth(), kWide);
    std::vector<uint8_t> luma(size_t(kWide * kRows));
    for (int32_t y = 0; y < kRows; y++)
        std::fill_n(luma.begin() + y * kWide, kWide, uint8_t(y < kRows / 2 ? 50 : 200));
    const std::vector<uint8_t> chroma(size_t(kWide * kRows / 4), 128);
    const int32_t half = kRows / 2;
    frame.writeYuvPlanes({luma.data() + half * kWide, chroma.data(), chroma.data()}, half, half, kWide,
                         kWide / 2);
    frame.writeYuvPlanes({luma.data(), chroma.data(), chroma.data()}, 0, half, kWide, kWide / 2);
    context->attachStageVideoPlane(0, 0, placed({0, kWide, 0, kRows}, kWide, kRows));
    ASSERT_TRUE(plane->selectSurface(&frame));
    context->present();
    EXPECT_NEAR(shown(0, half)[1], 214, 3);
    EXPECT_NEAR(shown(0, half - 1)[1], 40, 3);
}

TEST_F(DirectStageVideoTest, ZoomAndPanShowPartOfTheFrameAndAPlaneOffTheScreenIsCut) {
    // Left half green, right half red.
    GLPlaneFrameTexture& frame = *plane->frameTextureOfSize(0, kFrameWidth, kFrameHeight);
    ASSERT_TRUE(frame.switchToRgba());
    const Rgba red{0xff, 0, 0, 0xff};
    std::vector<uint8_t> rows;
    for (int32_t y = 0; y < kFrameHeight; y++)
        for (int32_t x = 0; x < kFrameWidth; x++)
            rows.insert(rows.end(), (x < kFrameWidth / 2 ? kGreen : red).begin(),
                        (x < kFrameWidth / 2 ? kGreen : red).end());
    frame.writeRgbRows(rows.data(), kFrameWidth * 4, VideoSurface::kRowsRgba);
    ASSERT_TRUE(plane->selectSurface(&frame));
    EXPECT_TRUE(sameRect(plane->sourceRect(), {0, kFrameWidth, 0, kFrameHeight}));
    // Zoom 2 with pan 1: the right half fills the plane.
    context->attachStageVideoPlane(0, 0, placed(kPlaced, kFrameWidth, kFrameHeight, 2, 1));
    EXPECT_TRUE(sameRect(plane->sourceRect(), {kFrameWidth / 2, kFrameWidth, 0, kFrameHeight}));
    context->present();
    // Inside the plane, away from the filtered edges.
    EXPECT_EQ(shown(kPlaced.xmin + 2, kPlaced.ymin + 4), red);
    EXPECT_EQ(shown(kPlaced.xmax - 3, kPlaced.ymin + 4), red);
    // 8 of 16 pixels off the left edge: the frame's left half goes.
    context->attachStageVideoPlane(0, 0, placed({-8, 8, 2, 12}, kFrameWidth, kFrameHeight));
    EXPECT_TRUE(sameRect(plane->viewport(), {0, 8, 2, 12}));
    EXPECT_TRUE(sameRect(plane->sourceRect(), {kFrameWidth / 2, kFrameWidth, 0, kFrameHeight}));
    // Wholly off the screen: nothing shows.
    context->attachStageVideoPlane(0, 0, placed({kWidth + 1, kWidth + 9, 2, 12}, kFrameWidth, kFrameHeight));
    EXPECT_TRUE(plane->viewportIsEmpty());
}

TEST_F(DirectStageVideoTest, FrameTexturesAreKeptForSizesTheyTakeAndSelectedOnlyWhenKnown) {
    GLPlaneFrameTexture* frame = plane->frameTextureOfSize(0, 100, 50);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->paddedWidth(), 128);
    EXPECT_EQ(frame->paddedHeight(), 64);
    EXPECT_EQ(plane->frameTextureOfSize(0, 100, 50), frame);
    EXPECT_EQ(plane->frameTextureOfSize(0, 33, 20), frame) << "resized in place";
    EXPECT_EQ(frame->frameWidth(), 33);
    EXPECT_EQ(frame->paddedWidth(), 64);
    ASSERT_TRUE(plane->selectSurface(frame));
    EXPECT_EQ(plane->currentSurface(), 0);
    EXPECT_EQ(plane->width(), 33);
    GLPlaneFrameTexture* other = plane->createFrameTexture(3, 8, 8);
    plane->destroyFrameTexture(3);
    EXPECT_FALSE(plane->selectSurface(other));
    EXPECT_EQ(plane->currentSurface(), 0);
    plane->forgetSurface(frame);
    EXPECT_EQ(plane->currentFrameTexture(), nullptr);
}

}  // namespace stage_video_plane_test
