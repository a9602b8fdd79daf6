// The direct mode's display context on Mesa: the stage canvas's texture
// sizes, its rows through the texture onto the layer as the canvas holds
// them, when present resets GL state, release, and what it answers.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/Telemetry.h"
#include "render/gpu/context/GLBlitPrograms.h"
#include "render/gpu/context/GLDirectDisplayContext.h"
#include "render/gpu/context/GLTextureCanvas.h"
#include "tests/render/gpu/support/GLContextFixture.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

class GLDirectDisplayContextTest : public GLContextFixture<GLDirectDisplayContext> {
protected:
    GLLockableTextureCanvas& stage() const {
        return *static_cast<GLLockableTextureCanvas*>(context->stageCanvas());
    }

    // Distinct opaque 0xAARRGGBB words in rows top..bottom.
    void paint(int32_t top, int32_t bottom, uint32_t seed) {
        const SRECT rows{0, stage().width(), top, bottom};
        ASSERT_TRUE(stage().lock(&rows, 0));
        for (int32_t y = top; y < bottom; y++) {
            auto* row = reinterpret_cast<uint32_t*>(stage().bits() + size_t(stage().rowBytes()) * size_t(y));
            for (int32_t x = 0; x < stage().width(); x++)
                row[x] = 0xff000000u | ((uint32_t(x) * 7 + seed) & 0xff) << 16 |
                         ((uint32_t(y) * 5 + seed) & 0xff) << 8 | ((uint32_t(x + y) + seed) & 0xff);
        }
        ASSERT_TRUE(stage().unlock(0));
    }
    // The canvas as the red, green, blue, alpha bytes the layer reads back.
    std::vector<uint8_t> stageAsRgba() {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(stage().lock(nullptr, 0));
        for (int32_t y = 0; y < stage().height(); y++) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(stage().bits() + size_t(stage().rowBytes()) * size_t(y));
            for (int32_t x = 0; x < stage().width(); x++)
                rgba.insert(rgba.end(), {uint8_t(row[x] >> 16), uint8_t(row[x] >> 8), uint8_t(row[x]),
                                         uint8_t(row[x] >> 24)});
        }
        stage().unlock(1);
        return rgba;
    }
};

TEST_F(GLDirectDisplayContextTest, StageTexturesArePaddedToMultiplesOf32) {
    const struct {
        int32_t width;
        int32_t height;
        int32_t textureWidth;
        int32_t textureHeight;
        uint32_t sizeFlags;
    } cases[] = {{100, 50, 128, 64, 0x44}, {256, 128, 256, 128, 0x4}};
    for (const auto& each : cases) {
        makeContext(each.width, each.height);
        EXPECT_EQ(stage().textureWidth(), each.textureWidth);
        EXPECT_EQ(stage().textureHeight(), each.textureHeight);
        EXPECT_EQ(stage().textureSizeFlags(), each.sizeFlags);
    }
}

TEST_F(GLDirectDisplayContextTest, TheLayerShowsTheStageAsTheCanvasHoldsIt) {
    makeContext(60, 40);
    // Mesa takes no BGRA texels: the rows go up as RGBA and are drawn with
    // red and blue exchanged.
    EXPECT_EQ(stage().uploadFormat(), uint32_t(GL_RGBA));
    EXPECT_EQ(context->stageProgramKind(), GLBlitPrograms::kRedBlueExchanged);
    paint(0, 40, 3);
    context->present();
    EXPECT_EQ(layer->presentCount(), 1);
    EXPECT_TRUE(layer->presentedFrame() == stageAsRgba());
    // A band repainted reaches the screen with the rest kept.
    paint(10, 20, 90);
    context->present();
    EXPECT_TRUE(layer->presentedFrame() == stageAsRgba());
}

// A platform video view behind the screen shows through a transparent
// hole cut for each stage video, only while the stage fills the screen
// without bars.
TEST_F(GLDirectDisplayContextTest, ReadyVideoViewsShowThroughHolesInTheClearedScreen) {
    const struct {
        bool ready;
        bool bars;
        bool cut;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto& each : cases) {
        host.stageVideo = true;
        host.videoViewReady = each.ready;
        host.fullScreen = each.bars;
        host.fullScreenStage = SRECT{0, 30, 0, 40};
        host.videoRects = {SRECT{10, 30, 5, 25}, SRECT{40, 40, 0, 10}};
        makeContext(60, 40);
        context->clearScreen();
        // Rows read back bottom first: view row y is GL row 39 - y.
        auto pixel = [](int32_t x, int32_t y) {
            uint8_t rgba[4] = {};
            glReadPixels(x, 39 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            return std::vector<uint8_t>(std::begin(rgba), std::end(rgba));
        };
        const std::vector<uint8_t> stageColour{0x33, 0x66, 0x99, 0xff};
        const std::vector<uint8_t> hole{0, 0, 0, 0};
        EXPECT_EQ(pixel(10, 5), each.cut ? hole : stageColour) << each.ready << each.bars;
        EXPECT_EQ(pixel(29, 24), each.cut ? hole : stageColour) << each.ready << each.bars;
        EXPECT_EQ(pixel(30, 24), stageColour);
        EXPECT_EQ(pixel(10, 25), stageColour);
        EXPECT_EQ(pixel(9, 5), stageColour);
        EXPECT_EQ(pixel(40, 5), stageColour);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
}

// Bands painted on threads of their own inside the frame's lock, as the
// rasteriser's band threads do: every band is in the texture when the
// frame's last unlock uploads it.
TEST_F(GLDirectDisplayContextTest, BandsPaintedOnThreadsAllReachTheScreen) {
    makeContext(64, 48);
    ASSERT_TRUE(stage().lock(nullptr, 0));
    std::vector<std::thread> bands;
    for (int32_t band = 0; band < 4; band++) {
        bands.emplace_back([this, band] {
            const SRECT rows{0, 64, band * 12, band * 12 + 12};
            ASSERT_TRUE(stage().lock(&rows, 0));
            for (int32_t y = rows.ymin; y < rows.ymax; y++) {
                auto* row =
                    reinterpret_cast<uint32_t*>(stage().bits() + size_t(stage().rowBytes()) * size_t(y));
                for (int32_t x = 0; x < 64; x++)
                    row[x] = 0xff000000u | uint32_t(band * 60) << 16 | uint32_t(x * 3) << 8 | uint32_t(y);
            }
            ASSERT_TRUE(stage().unlock(0));
        });
    }
    for (std::thread& band : bands)
        band.join();
    ASSERT_TRUE(stage().unlock(0));
    context->present();
    EXPECT_TRUE(layer->presentedFrame() == stageAsRgba());
}

TEST_F(GLDirectDisplayContextTest, PresentResetsGLStateOnlyAfterAnotherUser) {
    makeContext(32, 32);
    context->present();
    glEnable(GL_CULL_FACE);
    context->present();
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    { const DisplayGPULockHolder other(&context->gpuLock(), DisplayGPULock::kTagStageUpdate, nullptr); }
    context->present();
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    EXPECT_EQ(context->gpuLock().lastUserTag, DisplayGPULock::kTagPresent);
}

TEST_F(GLDirectDisplayContextTest, AnswersItsDriverAndOnlySoftwareBitmapSurfaces) {
    makeContext(32, 32);
    std::string info;
    ASSERT_TRUE(context->driverInfo(info));
    const std::string expected = std::string("OpenGLES2,") +
                                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + "," +
                                 reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(info, expected);
    EXPECT_EQ(context->createBitmapSurface(16, 16, 2, 0), nullptr);
    EXPECT_EQ(context->createBitmapSurface(16, 16, 2, 0x1100), nullptr);
    const auto surface = context->createBitmapSurface(16, 16, 2, 0x100);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->hasPixels());
}

// A context made while telemetry is on names the driver; a present is one
// ".rend.screen" span around the swap.
TEST_F(GLDirectDisplayContextTest, TelemetryNamesTheDriverAndTimesThePresent) {
    telemetry.setActive(true);
    makeContext(32, 32);
    const auto driver = [](GLenum name) { return std::string(reinterpret_cast<const char*>(glGetString(name))); };
    const struct {
        const char* name;
        std::string text;
    } expected[] = {
        {".platform.gpu.kind", "opengles2"},
        {".platform.gpu.vendor", driver(GL_VENDOR)},
        {".platform.gpu.renderer", driver(GL_RENDERER)},
        {".platform.gpu.version", driver(GL_VERSION)},
        {".platform.gpu.shadinglanguageversion", driver(GL_SHADING_LANGUAGE_VERSION)},
    };
    const std::vector<Telemetry::Metric> metrics = telemetry.metrics();
    ASSERT_EQ(metrics.size(), std::size(expected));
    for (size_t index = 0; index < metrics.size(); index++) {
        EXPECT_STREQ(metrics[index].name, expected[index].name);
        EXPECT_EQ(metrics[index].kind, Telemetry::MetricKind::kText) << expected[index].name;
        EXPECT_EQ(metrics[index].text, expected[index].text) << expected[index].name;
    }
    context->present();
    const std::vector<Telemetry::Span> spans = telemetry.spans();
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_STREQ(spans[0].name, ".rend.gl.swap");
    EXPECT_STREQ(spans[1].name, ".rend.screen");
    // Off, a new context writes nothing.
    telemetry.setActive(false);
    makeContext(32, 32);
    EXPECT_EQ(telemetry.metrics().size(), metrics.size());
}

TEST_F(GLDirectDisplayContextTest, AfterTheGLObjectsGoTheStageHasNoPixelsUntilRestored) {
    makeContext(32, 32);
    context->releaseGL();
    EXPECT_FALSE(stage().hasPixels());
    EXPECT_EQ(stage().textureWidth(), 0);
    EXPECT_EQ(stage().width(), 0);
    EXPECT_EQ(stage().height(), 0);
    EXPECT_FALSE(stage().lock(nullptr, 0));
    ASSERT_TRUE(context->initialize());
    EXPECT_TRUE(stage().hasPixels());
    EXPECT_EQ(stage().width(), 32);
    EXPECT_EQ(stage().height(), 32);
}

}  // namespace
