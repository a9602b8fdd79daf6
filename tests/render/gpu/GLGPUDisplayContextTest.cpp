// The gpu mode's display context on Mesa: it makes its render interface,
// a frame with nothing drawn shows the stage colour, the stage canvas answers no GPU
// backing, bitmaps are drawn in software; render-texture canvases read
// their pixels back and share the context's framebuffer pool.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <memory>
#include <vector>

#include "render/gpu/context/GLFramebuffer.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/context/GLPlatformContext.h"
#include "render/gpu/context/GLRenderTextureCanvas.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/software/SubCanvas.h"
#include "tests/render/gpu/support/GLContextFixture.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

class GLGPUDisplayContextTest : public GLContextFixture<GLGPUDisplayContext> {
protected:
    std::unique_ptr<GLRenderTextureCanvas> makeRenderTarget(int32_t width, int32_t height) {
        auto canvas =
            std::make_unique<GLRenderTextureCanvas>(*context, width, height, kCanvasFlagRenderTarget);
        EXPECT_TRUE(canvas->allocateTexture());
        return canvas;
    }
    static void fillPixel(int32_t x, int32_t y, std::array<float, 4> rgba) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, 1, 1);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
};

TEST_F(GLGPUDisplayContextTest, TheScreenShowsTheStageColour) {
    makeContext(40, 30);
    EXPECT_EQ(context->renderKind(), 2);
    ASSERT_NE(context->renderInterface(), nullptr);
    EXPECT_EQ(context->renderInterface()->stageProvider()->renderTarget()->width(), 40);
    ASSERT_TRUE(context->beginFrame(1));
    context->present();
    ASSERT_EQ(layer->presentCount(), 1);
    std::vector<uint8_t> expected;
    for (int32_t pixel = 0; pixel < 40 * 30; pixel++)
        expected.insert(expected.end(), {0x33, 0x66, 0x99, 0xff});
    EXPECT_TRUE(layer->presentedFrame() == expected);
}

TEST_F(GLGPUDisplayContextTest, TheRenderInterfaceOutlivesARebuiltDrawable) {
    makeContext(32, 32);
    GLRenderInterface* ri = context->renderInterface();
    ASSERT_NE(ri, nullptr);
    ASSERT_TRUE(context->setAntialiasLevel(3, true));
    EXPECT_EQ(context->renderInterface(), ri);
    const SRECT whole{0, 32, 0, 32};
    ASSERT_TRUE(ri->beginStagePass(*ri->stageProvider(), &whole, 1, 0xFF336699));
    ri->fillSolidRect(SRECT{0, 16, 0, 32}, 0xFFFF0000);
    ri->endPass();
    EXPECT_EQ(ri->programCache().size(), 1u);
}

TEST_F(GLGPUDisplayContextTest, TheStageCanvasHasNoGPUBackingSoASnapshotViewsIt) {
    makeContext(32, 32);
    auto* stage = static_cast<GLRenderTextureCanvas*>(context->stageCanvas());
    EXPECT_EQ(stage->flags(), kGPUStageCanvasFlags);
    EXPECT_TRUE(stage->hasPixels());
    EXPECT_EQ(stage->gpuBacking(), nullptr);
    const SRECT area{4, 12, 8, 16};
    const std::unique_ptr<Canvas> snapshot = context->snapshotStageCanvas(area);
    auto* view = dynamic_cast<SubCanvas*>(snapshot.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(&view->parent(), stage);
    EXPECT_EQ(view->width(), 8);
}

TEST_F(GLGPUDisplayContextTest, BitmapSurfacesAreSoftwareOnesWithinTheTextureSize) {
    makeContext(32, 32);
    const int32_t tooWide = context->platformContext()->caps().maxTextureSize + 1;
    EXPECT_EQ(context->createBitmapSurface(tooWide, 4, 2, 0), nullptr);
    EXPECT_EQ(context->createBitmapSurface(16, 16, 2, 0x1000), nullptr);
    for (const auto& [width, flags] : {std::pair{tooWide, 0x100u}, std::pair{16, 0u}}) {
        const std::unique_ptr<Canvas> surface = context->createBitmapSurface(width, 4, 2, flags);
        ASSERT_NE(surface, nullptr) << width;
        EXPECT_TRUE(surface->hasPixels());
        EXPECT_NE(surface->flags() & 0x100, 0u);
    }
}

TEST_F(GLGPUDisplayContextTest, ReadPixelsTurnsGLRowsOverAndExchangesRedAndBlue) {
    makeContext(32, 32);
    const std::unique_ptr<GLRenderTextureCanvas> canvas = makeRenderTarget(2, 2);
    ASSERT_TRUE(canvas->bindAsRenderTarget(nullptr, true));
    // GL's bottom row: red, green; its top row: blue, (10, 20, 30).
    fillPixel(0, 0, {1, 0, 0, 1});
    fillPixel(1, 0, {0, 1, 0, 1});
    fillPixel(0, 1, {0, 0, 1, 1});
    fillPixel(1, 1, {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1});
    std::array<uint8_t, 16> read{};
    ASSERT_TRUE(canvas->readPixels(read.data(), 8, 0, 0, 2, 2));
    const std::array<uint8_t, 16> expected{255, 0, 0,   255, 30, 20,  10, 255,   // GL's top row
                                           0,   0, 255, 255, 0,  255, 0,  255};  // GL's bottom row
    EXPECT_EQ(read, expected);
}

TEST_F(GLGPUDisplayContextTest, RenderTargetsTakeTheBestFittingPooledFramebuffer) {
    makeContext(32, 32);
    std::vector<std::unique_ptr<GLFramebuffer>> built;
    for (const int32_t size : {64, 256}) {
        built.push_back(context->acquireFramebuffer(false, size, size));
        const SRECT whole{0, size, 0, size};
        ASSERT_TRUE(built.back()->bind(&whole, true));
    }
    for (std::unique_ptr<GLFramebuffer>& framebuffer : built)
        context->returnFramebuffer(std::move(framebuffer));
    ASSERT_EQ(context->pooledFramebufferCount(), 2u);
    // A flat request finds no flat one and makes its own.
    EXPECT_EQ(context->acquireFramebuffer(true, 60, 60)->markWidth(), 0);
    const std::unique_ptr<GLFramebuffer> fitting = context->acquireFramebuffer(false, 60, 60);
    EXPECT_EQ(fitting->markWidth(), 64);
    EXPECT_EQ(context->pooledFramebufferCount(), 1u);

    // A canvas bound and done with gives its framebuffer back.
    const std::unique_ptr<GLRenderTextureCanvas> canvas = makeRenderTarget(16, 16);
    ASSERT_TRUE(canvas->bindAsRenderTarget(nullptr, true));
    canvas->endRendering(nullptr);
    EXPECT_EQ(context->pooledFramebufferCount(), 2u);
}

}  // namespace
