// The Stage3D plane of the direct mode on Mesa, with the stand-in 3D
// device: the screen around the plane's viewport cleared before the next
// 3D frame (or the whole screen prepared when planes or stage video are
// shown), the context's own present standing aside while the plane
// presents, the stage blended over the 3D content, read back into
// canvases, extension names, and registration by index.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "diagnostics/Telemetry.h"
#include "render/3d/gl/GLContext3DDevice.h"
#include "render/gpu/context/GLDirectDisplayContext.h"
#include "render/gpu/context/GLStage3DPlane.h"
#include "render/gpu/context/GLTextureCanvas.h"
#include "tests/render/gpu/support/GLContextFixture.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace stage3d_plane_test {

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;
// The stage host's stage colour as the layer shows it.
constexpr std::array<uint8_t, 4> kStageColour{0x33, 0x66, 0x99, 0xff};
constexpr std::array<uint8_t, 4> kRedPixel{0xff, 0, 0, 0xff};

class GLStage3DPlaneTest : public GLContextFixture<GLDirectDisplayContext> {
protected:
    static constexpr int32_t kWidth = 40;
    static constexpr int32_t kHeight = 30;

    void SetUp() override {
        GLContextFixture::SetUp();
        if (IsSkipped())
            return;
        makeContext(kWidth, kHeight);
        plane = new GLStage3DPlane(*context, 0);
        device = std::make_unique<GLContext3DDevice>(*plane);
        device->configureBackBuffer(kWidth, kHeight);
        paintStage([](int32_t, int32_t) { return 0u; });
    }
    void TearDown() override {
        device.reset();
        GLContextFixture::TearDown();
    }

    // Every stage pixel from colour(x, y) as 0xAARRGGBB.
    template <class Colour>
    void paintStage(Colour colour) {
        Canvas& stage = *context->stageCanvas();
        ASSERT_TRUE(stage.lock(nullptr, 0));
        for (int32_t y = 0; y < stage.height(); y++) {
            auto* row = reinterpret_cast<uint32_t*>(stage.bits() + size_t(stage.rowBytes()) * size_t(y));
            for (int32_t x = 0; x < stage.width(); x++)
                row[x] = colour(x, y);
        }
        ASSERT_TRUE(stage.unlock(0));
    }
    void placePlane(const SRECT& rect) {
        plane->setRectangle(rect);
        plane->updateViewport(false);
    }
    std::array<uint8_t, 4> shown(int32_t x, int32_t y) const {
        const std::vector<uint8_t>& frame = layer->presentedFrame();
        const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
        return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
    }

    GLStage3DPlane* plane = nullptr;  // owned by the device
    std::unique_ptr<GLContext3DDevice> device;
};

// A 3D frame presented red, then the next 3D frame's begin use: strips
// around the viewport take the stage colour, unless the whole screen is
// prepared (stage video, or a plane the context draws itself).
TEST_F(GLStage3DPlaneTest, BeginUseClearsAroundTheViewportOrPreparesTheScreen) {
    const struct {
        const char* name;
        SRECT viewport;
        bool stageVideo;
        bool insideStaysRed;
        bool cornerStaysRed;
    } cases[] = {
        {"whole stage: no strip", {0, kWidth, 0, kHeight}, false, true, true},
        {"inner viewport: four strips", {10, 30, 5, 25}, false, true, false},
        {"stage video: whole screen", {10, 30, 5, 25}, true, false, false},
    };
    for (const auto& c : cases) {
        host.stageVideo = c.stageVideo;
        placePlane(c.viewport);
        ASSERT_TRUE(plane->setPresentsItself(1, true)) << c.name;
        ASSERT_TRUE(device->clear(kRed)) << c.name;
        ASSERT_TRUE(device->present()) << c.name;
        EXPECT_EQ(shown(0, 0), kRedPixel) << c.name;
        ASSERT_TRUE(plane->presented());
        ASSERT_TRUE(plane->beginUse(false)) << c.name;
        EXPECT_FALSE(plane->presented());
        ASSERT_TRUE(device->present()) << c.name;
        EXPECT_EQ(shown(20, 15) == kRedPixel, c.insideStaysRed) << c.name;
        EXPECT_EQ(shown(0, 0) == kRedPixel, c.cornerStaysRed) << c.name;
        EXPECT_EQ(shown(kWidth - 1, kHeight - 1) == kRedPixel, c.cornerStaysRed) << c.name;
        if (!c.cornerStaysRed) {
            EXPECT_EQ(shown(0, 0), kStageColour) << c.name;
        }
    }
}

TEST_F(GLStage3DPlaneTest, TheStageShowsOverTheThreeDContentAndReadsBackTopDown) {
    // Opaque blue on the left half, transparent on the right.
    paintStage([](int32_t x, int32_t) { return x < kWidth / 2 ? kBlue : 0u; });
    placePlane({0, kWidth, 0, kHeight});
    ASSERT_TRUE(device->clear(kRed));
    ASSERT_TRUE(device->present());
    for (int32_t y : {0, kHeight - 1}) {
        EXPECT_EQ(shown(2, y), (std::array<uint8_t, 4>{0, 0, 0xff, 0xff}));
        EXPECT_EQ(shown(kWidth - 2, y), kRedPixel);
    }
    // The bottom four rows blue: a canvas with rows top-down gets red
    // rows first.
    ASSERT_TRUE(device->clear(kRed));
    ASSERT_TRUE(plane->bindScreenAsRenderTarget());
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kWidth, 4);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // A canvas that keeps its rows bottom-up takes GL's rows as they are.
    for (bool flipped : {false, true}) {
        PixelCanvas canvas(kWidth, kHeight, kCanvasFormat8888, flipped);
        ASSERT_TRUE(device->readBackInto(canvas));
        for (int32_t row = 0; row < kHeight; row++) {
            const bool blue = flipped ? row < 4 : row >= kHeight - 4;
            EXPECT_EQ(canvas.pixel32(3, row), blue ? kBlue : kRed) << flipped << " row " << row;
        }
    }
}

// A canvas whose locks are counted.
class CountingCanvas final : public Canvas {
public:
    explicit CountingCanvas(int32_t format) : Canvas(testCanvasLock(), 8, 8, format, 0) {}
    bool hasPixels() const override { return true; }
    bool allocatePixels() override { return true; }
    bool lockPixels() override {
        locks++;
        return false;
    }
    int32_t locks = 0;
};

TEST_F(GLStage3DPlaneTest, ReadBackRefusesOtherPixelFormatsWithoutLocking) {
    CountingCanvas format3(3);
    EXPECT_FALSE(device->readBackInto(format3));
    EXPECT_EQ(format3.locks, 0);
    // A lost plane refuses any canvas.
    CountingCanvas format2(kCanvasFormat8888);
    plane->setLost(true);
    EXPECT_FALSE(device->readBackInto(format2));
    EXPECT_EQ(format2.locks, 0);
    plane->setLost(false);
    EXPECT_TRUE(device->readBackInto(format2));
    EXPECT_EQ(format2.locks, 1);
}

TEST_F(GLStage3DPlaneTest, AnEmptyViewportLetsTheContextPresentAgain) {
    placePlane({0, kWidth, 0, kHeight});
    ASSERT_TRUE(plane->setPresentsItself(7, true));
    EXPECT_EQ(plane->presentValue(), 7);
    EXPECT_TRUE(context->stage3DPresents());
    const int32_t presents = layer->presentCount();
    telemetry.setActive(true);
    context->present();
    EXPECT_EQ(layer->presentCount(), presents) << "the plane presents the frames";
    // The standing-aside present is timed, but swaps nothing.
    ASSERT_EQ(telemetry.spans().size(), 1u);
    EXPECT_STREQ(telemetry.spans()[0].name, ".rend.screen");
    telemetry.setActive(false);
    placePlane({12, 12, 0, kHeight});
    EXPECT_FALSE(context->stage3DPresents());
    context->present();
    EXPECT_EQ(layer->presentCount(), presents + 1);
    // Disposing the device takes the plane away with the flag.
    ASSERT_TRUE(plane->setPresentsItself(7, true));
    device.reset();
    EXPECT_FALSE(context->stage3DPresents());
    EXPECT_EQ(context->stage3DPlane(0), nullptr);
    EXPECT_EQ(context->stage3DPlaneCount(), 0);
}

TEST_F(GLStage3DPlaneTest, OnlyPlaneZeroRegistersItself) {
    EXPECT_EQ(context->stage3DPlane(0), plane);
    EXPECT_EQ(context->stage3DPlaneCount(), 1);
    auto second = std::make_unique<GLContext3DDevice>(*new GLStage3DPlane(*context, 1));
    EXPECT_EQ(context->stage3DPlane(1), nullptr);
    second.reset();
    EXPECT_EQ(context->stage3DPlane(0), plane);
    EXPECT_EQ(context->stage3DPlaneCount(), 1);
    // The plane's place on the stage: left edge, and bottom edge from below.
    placePlane({4, 20, 6, 26});
    EXPECT_EQ(plane->planeX(), 4);
    EXPECT_EQ(plane->planeYFromBottom(), kHeight - 26);
}

TEST(GLStage3DPlaneExtensionTest, AnExtensionNameCountsOnlyWhole) {
    const struct {
        const char* list;
        const char* name;
        bool found;
    } cases[] = {
        {"GL_OES_a GL_OES_b", "GL_OES_a", true},
        {"GL_OES_a GL_OES_b", "GL_OES_b", true},
        {"GL_OES_ab GL_OES_b", "GL_OES_a", false},
        {"GL_OES_abc", "GL_OES_a", false},
        {"GL_OES_abc GL_OES_a", "GL_OES_a", true},
        {"XGL_OES_a", "GL_OES_a", false},
        {"GL_OES_a", "", false},
        {nullptr, "GL_OES_a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GLStage3DPlane::extensionListHas(c.list, c.name), c.found)
            << (c.list != nullptr ? c.list : "none") << " / " << c.name;
}

}  // namespace stage3d_plane_test
