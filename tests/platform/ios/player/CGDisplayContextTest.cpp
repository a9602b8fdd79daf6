// The cpu mode's display context on OpenGL ES 1 (Mesa, headless) and
// without GL: the stage canvas's rows reach the texture at the last unlock,
// and present shows the texture as one quad that reads back equal to the
// canvas. Every case runs both ways, and the frame presented without GL is
// the quad's byte for byte at every layer size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "diagnostics/Telemetry.h"
#include "platform/ios/player/ViewDisplayContext.h"
#include "platform/ioskit/EAGLLayer.h"
#include "platform/ioskit/GLContext.h"
#include "platform/ioskit/Window.h"
#include "render/gpu/context/CGBitmapCanvas.h"
#include "render/gpu/context/CGDisplayContext.h"
#include "render/gpu/context/GLRenderTargetHost.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"

namespace {

class CpuContextView final : public DisplayContextView {
public:
    bool isFullScreen() const override { return fullScreen; }
    void getStageViewPixelSize(int32_t* width, int32_t* height) const override {
        *width = pixelWidth;
        *height = pixelHeight;
    }
    SRECT stageRect() const override { return stage; }

    bool fullScreen = false;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    SRECT stage = SRECT::empty();
};

// The parameter: through an OpenGL ES 1 context (else without GL).
class CGDisplayContextTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!GetParam())
            return;
        if (!ioskit::GLContext::isAvailable())
            GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
        glContext = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES1);
        ASSERT_NE(glContext, nullptr);
    }

    std::unique_ptr<CGDisplayContext> makeContext(int32_t width, int32_t height, int32_t format) {
        layer = std::make_unique<ioskit::EAGLLayer>(width, height);
        auto context = std::make_unique<CGDisplayContext>(target(), width, height, format);
        EXPECT_TRUE(context->initSurface());
        return context;
    }
    StageViewTarget target() { return {&view, glContext.get(), layer.get(), &testCanvasLock(), &telemetry}; }

    // Writes 0xAARRGGBB words (opaque, distinct per pixel) into the canvas.
    static void paintCanvas(Canvas& canvas, uint32_t seed) {
        ASSERT_TRUE(canvas.lock(nullptr, 0));
        for (int32_t y = 0; y < canvas.height(); y++) {
            auto* row = reinterpret_cast<uint32_t*>(canvas.bits() + size_t(canvas.rowBytes()) * size_t(y));
            for (int32_t x = 0; x < canvas.width(); x++)
                row[x] = 0xff000000u | ((uint32_t(x) * 7 + seed) & 0xff) << 16 |
                         ((uint32_t(y) * 5 + seed) & 0xff) << 8 | ((uint32_t(x + y) + seed) & 0xff);
        }
    }

    // The canvas's 32-bit words as the red, green, blue, alpha bytes the
    // layer reads back.
    static std::vector<uint8_t> canvasAsRgba(Canvas& canvas) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(canvas.lock(nullptr, 0));
        for (int32_t y = 0; y < canvas.height(); y++) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(canvas.bits() + size_t(canvas.rowBytes()) * size_t(y));
            for (int32_t x = 0; x < canvas.width(); x++)
                rgba.insert(rgba.end(), {uint8_t(row[x] >> 16), uint8_t(row[x] >> 8), uint8_t(row[x]),
                                         uint8_t(row[x] >> 24)});
        }
        canvas.unlock(0);
        return rgba;
    }

    CpuContextView view;
    Telemetry telemetry;
    std::unique_ptr<ioskit::GLContext> glContext;
    std::unique_ptr<ioskit::EAGLLayer> layer;
};

// A player whose GL context is not OpenGL ES 2 (this fixture's is ES 1):
// the GL display contexts have nothing to draw with.
class NoES2Host final : public GLRenderTargetHost {
public:
    bool getSurfaceConfig(SurfaceConfig& out) const override {
        out = SurfaceConfig{};
        out.pixelWidth = out.pixelHeight = 16;
        out.presentable = true;
        return true;
    }
    ioskit::GLContext* renderContext() const override { return nullptr; }
    ioskit::EAGLLayer* stageLayer() const override { return nullptr; }
    int32_t stageQuality() const override { return 0; }
    int32_t stageColour() const override { return -1; }
};

TEST_P(CGDisplayContextTest, EveryEngineTypeButGpuAndDirectMakesACpuContext) {
    NoES2Host host;
    layer = std::make_unique<ioskit::EAGLLayer>(16, 16);
    for (int engineType : {0, 1, 2, 5, -1}) {
        std::unique_ptr<DisplayContext> context =
            createViewDisplayContext(engineType, target(), &host, 16, 16, kCanvasFormatOpaque8888);
        ASSERT_NE(context, nullptr) << engineType;
        auto* cpu = dynamic_cast<CGDisplayContext*>(context.get());
        ASSERT_NE(cpu, nullptr) << engineType;
        EXPECT_EQ(cpu->renderKind(), 0);
        EXPECT_TRUE(cpu->stageCanvas()->hasPixels());
        EXPECT_EQ(cpu->stageCanvas()->flags(), kStageCanvasFlags);
    }
    // The gpu and direct modes' contexts fail without an OpenGL ES 2 context.
    for (int engineType : {kEngineTypeGPU, kEngineTypeDirect})
        EXPECT_EQ(createViewDisplayContext(engineType, target(), &host, 16, 16, kCanvasFormatOpaque8888),
                  nullptr);
}

TEST_P(CGDisplayContextTest, TheTextureIsThePowerOfTwoAboveTheStage) {
    std::unique_ptr<CGDisplayContext> context = makeContext(320, 480, kCanvasFormatOpaque8888);
    EXPECT_EQ(context->textureWidth(), 512);
    EXPECT_EQ(context->textureHeight(), 512);
    EXPECT_FLOAT_EQ(context->textureRight(), 0.625f);
    EXPECT_FLOAT_EQ(context->textureBottom(), 0.9375f);
    EXPECT_EQ(context->width(), 320);

    ASSERT_TRUE(context->resizeStageCanvas(100, 1));
    EXPECT_EQ(context->textureWidth(), 128);
    EXPECT_EQ(context->textureHeight(), 1);
    EXPECT_EQ(context->stageCanvas()->width(), 100);
    EXPECT_EQ(context->stageCanvas()->pixelFormat(), kCanvasFormatOpaque8888);
}

TEST_P(CGDisplayContextTest, BitmapSurfacesNeedTheSoftwareFlag) {
    std::unique_ptr<CGDisplayContext> context = makeContext(8, 8, kCanvasFormat8888);
    EXPECT_EQ(context->createBitmapSurface(10, 10, kCanvasFormat8888, 0), nullptr);
    std::unique_ptr<Canvas> surface =
        context->createBitmapSurface(10, 10, kCanvasFormat8888, kCanvasFlagSoftwareSurface);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->hasPixels());
    EXPECT_EQ(
        context->createBitmapSurface(0x7fffffff, 0x7fffffff, kCanvasFormat8888, kCanvasFlagSoftwareSurface),
        nullptr);
}

TEST_P(CGDisplayContextTest, CanvasLayoutsByFormat) {
    struct Case {
        int32_t format;
        int32_t bitsPerComponent;
        uint32_t bitmapInfo;
    };
    for (const Case& c : {Case{kCanvasFormat555, 5, kBitmapInfoSkipFirst16Little},
                          Case{kCanvasFormatOpaque8888, 8, kBitmapInfoPremultipliedFirst32Little},
                          Case{kCanvasFormat8888, 8, kBitmapInfoPremultipliedFirst32Little}}) {
        CGBitmapCanvas canvas(testCanvasLock(), 3, 3, c.format, kCanvasFlagSoftwareSurface, nullptr);
        ASSERT_TRUE(canvas.createCGContext());
        EXPECT_EQ(canvas.bitsPerComponent(), c.bitsPerComponent) << c.format;
        EXPECT_EQ(canvas.bitmapInfo(), c.bitmapInfo) << c.format;
        ASSERT_TRUE(canvas.lock(nullptr, 0));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(canvas.bits()) % 16, 0u);
        canvas.unlock(0);
    }
}

TEST_P(CGDisplayContextTest, AnEmptyStageRectangleFillsTheViewWithoutBars) {
    std::unique_ptr<CGDisplayContext> context = makeContext(8, 8, kCanvasFormat8888);
    view.fullScreen = true;
    view.pixelWidth = 640;
    view.pixelHeight = 960;
    SRECT stage;
    SRECT screen;
    SRECT bars[2];
    int32_t pixelSize[2];
    EXPECT_EQ(context->computeLayout(&stage, &screen, bars, pixelSize), 0);
    for (const SRECT& rect : {stage, screen}) {
        EXPECT_EQ(rect.xmin, 0);
        EXPECT_EQ(rect.xmax, 640);
        EXPECT_EQ(rect.ymin, 0);
        EXPECT_EQ(rect.ymax, 960);
    }
}

TEST_P(CGDisplayContextTest, PresentShowsTheCanvasByteForByte) {
    std::unique_ptr<CGDisplayContext> context = makeContext(48, 36, kCanvasFormatOpaque8888);
    Canvas& canvas = *context->stageCanvas();
    paintCanvas(canvas, 0);
    ASSERT_TRUE(canvas.unlock(0));
    telemetry.setActive(true);
    context->present();
    ASSERT_EQ(layer->presentCount(), 1);
    ASSERT_EQ(telemetry.spans().size(), 1u);
    EXPECT_STREQ(telemetry.spans()[0].name, ".rend.screen");
    const std::vector<uint8_t> expected = canvasAsRgba(canvas);
    EXPECT_EQ(layer->presentedFrame(), expected);

    RgbaImage image{48, 36, layer->presentedFrame()};
    const std::string path =
        ::testing::TempDir() + "cg-display-context-frame-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(writePng(path, image));
    RgbaImage readBack;
    ASSERT_TRUE(readPng(path, readBack));
    EXPECT_EQ(readBack.pixels, expected);
    std::remove(path.c_str());
}

TEST_P(CGDisplayContextTest, OnlyTheLockedRowsAreUploadedAndADiscardUploadsNothing) {
    std::unique_ptr<CGDisplayContext> context = makeContext(20, 10, kCanvasFormatOpaque8888);
    Canvas& canvas = *context->stageCanvas();
    paintCanvas(canvas, 0);
    canvas.unlock(0);
    const std::vector<uint8_t> first = canvasAsRgba(canvas);

    paintCanvas(canvas, 90);
    canvas.unlock(1);  // discarded: the texture keeps the first frame
    context->present();
    EXPECT_EQ(layer->presentedFrame(), first);

    // A narrow lock of rows 2..4 uploads those rows whole.
    const SRECT rows{5, 6, 2, 4};
    ASSERT_TRUE(canvas.lock(&rows, 0));
    canvas.unlock(0);
    context->present();
    const std::vector<uint8_t> second = canvasAsRgba(canvas);
    const size_t rowBytes = 20 * 4;
    std::vector<uint8_t> expected = first;
    std::memcpy(&expected[2 * rowBytes], &second[2 * rowBytes], 2 * rowBytes);
    EXPECT_EQ(layer->presentedFrame(), expected);
}

TEST_P(CGDisplayContextTest, SixteenBitRowsAreWidenedForTheTexture) {
    std::unique_ptr<CGDisplayContext> context = makeContext(3, 2, kCanvasFormat555);
    Canvas& canvas = *context->stageCanvas();
    ASSERT_TRUE(canvas.lock(nullptr, 0));
    const uint16_t pixels[2][3] = {{0x7c00, 0x03e0, 0x001f}, {0x0000, 0x7fff, 0x4210}};
    for (int32_t y = 0; y < 2; y++)
        std::memcpy(canvas.bits() + size_t(canvas.rowBytes()) * size_t(y), pixels[y], sizeof pixels[y]);
    canvas.unlock(0);
    context->present();
    const std::vector<uint8_t> expected = {
        255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 132, 132, 132, 255,
    };
    EXPECT_EQ(layer->presentedFrame(), expected);
}

// A present redraws only the rows uploaded since the last one; whatever the
// layer's scale, the frame equals a whole redraw of the same canvas, and a
// window that copies only the changed rows shows it.
TEST_P(CGDisplayContextTest, ARedrawnBandShowsWhatAWholeRedrawShows) {
    struct ScaledStage {
        std::unique_ptr<ioskit::EAGLLayer> layer;
        std::unique_ptr<CGDisplayContext> context;
    };
    // A 20 x 10 stage on a layer of the height, its canvas painted and locked.
    auto presentScaled = [this](int32_t layerHeight) {
        ScaledStage stage{std::make_unique<ioskit::EAGLLayer>(20, layerHeight), nullptr};
        StageViewTarget scaled = target();
        scaled.layer = stage.layer.get();
        stage.context = std::make_unique<CGDisplayContext>(scaled, 20, 10, kCanvasFormatOpaque8888);
        EXPECT_TRUE(stage.context->initSurface());
        paintCanvas(*stage.context->stageCanvas(), 0);
        return stage;
    };
    // Rows 4 and 5 of a locked canvas change.
    auto changeRows = [](Canvas& canvas) {
        for (int32_t y = 4; y < 6; y++)
            std::memset(canvas.bits() + size_t(canvas.rowBytes()) * size_t(y), 0x5a,
                        size_t(canvas.rowBytes()));
    };
    for (int32_t layerHeight : {10, 23, 7, 31, 3}) {
        ScaledStage band = presentScaled(layerHeight);
        // A window shown the layer's frames copies the bands it is told of.
        std::unique_ptr<ioskit::Window> window = ioskit::Window::open("band", 20, layerHeight, true);
        band.layer->setPresentSink([&window](const std::vector<uint8_t>& frame, int32_t width, int32_t height,
                                             int32_t changedTop, int32_t changedBottom) {
            window->present(frame.data(), width, height, 0, changedTop, changedBottom);
        });
        band.context->stageCanvas()->unlock(0);
        band.context->present();
        const std::vector<uint8_t> before = band.layer->presentedFrame();
        EXPECT_EQ(window->lastFrame(), before) << layerHeight;
        band.context->present();
        EXPECT_EQ(band.layer->presentedFrame(), before)
            << layerHeight << ": nothing uploaded, nothing changes";
        EXPECT_EQ(window->lastFrame(), before) << layerHeight;
        // A lock narrower than the canvas.
        const SRECT rows{3, 9, 4, 6};
        ASSERT_TRUE(band.context->stageCanvas()->lock(&rows, 0));
        changeRows(*band.context->stageCanvas());
        band.context->stageCanvas()->unlock(0);
        band.context->present();
        EXPECT_EQ(band.layer->presentCount(), 3);

        ScaledStage whole = presentScaled(layerHeight);
        changeRows(*whole.context->stageCanvas());
        whole.context->stageCanvas()->unlock(0);
        whole.context->present();
        EXPECT_NE(band.layer->presentedFrame(), before) << layerHeight;
        EXPECT_EQ(band.layer->presentedFrame(), whole.layer->presentedFrame()) << layerHeight;
        EXPECT_EQ(window->lastFrame(), band.layer->presentedFrame()) << layerHeight;
        EXPECT_EQ(window->presentCount(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(ThroughGLAndInMemory, CGDisplayContextTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OpenGLES1" : "WithoutGL");
                         });

// One painted 48 x 36 canvas presented on layers of other sizes, larger,
// smaller and at odd ratios: the frame made without GL is the ES 1 quad's,
// but where a pixel's centre falls exactly on the edge between two texels,
// either of which is the nearest (the quad takes one by its rounding).
TEST(CGDisplayContextWithoutGL, PresentsTheQuadsFrameByteForByte) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    std::unique_ptr<ioskit::GLContext> es1 = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES1);
    ASSERT_NE(es1, nullptr);
    constexpr int32_t kWidth = 48;
    constexpr int32_t kHeight = 36;
    CpuContextView view;
    Telemetry telemetry;
    const auto present = [&view, &telemetry](ioskit::GLContext* gl, int32_t layerWidth, int32_t layerHeight) {
        ioskit::EAGLLayer layer(layerWidth, layerHeight);
        CGDisplayContext context({&view, gl, &layer, &testCanvasLock(), &telemetry}, kWidth, kHeight,
                                 kCanvasFormatOpaque8888);
        EXPECT_TRUE(context.initSurface());
        Canvas& canvas = *context.stageCanvas();
        EXPECT_TRUE(canvas.lock(nullptr, 0));
        for (int32_t y = 0; y < canvas.height(); y++) {
            auto* row = reinterpret_cast<uint32_t*>(canvas.bits() + size_t(canvas.rowBytes()) * size_t(y));
            for (int32_t x = 0; x < canvas.width(); x++)
                row[x] =
                    0xff000000u | uint32_t(x * 5) << 16 | uint32_t(y * 7) << 8 | uint32_t((x * y) & 0xff);
        }
        canvas.unlock(0);
        context.present();
        return layer.presentedFrame();
    };
    // Whether the centre of pixel `at` of `screen` lies on a texel edge.
    const auto onTexelEdge = [](int32_t at, int32_t screen, int32_t texels) {
        return (int64_t(2 * at + 1) * texels) % (2 * int64_t(screen)) == 0;
    };
    struct Case {
        int32_t width;
        int32_t height;
        bool edges;  // whether any pixel centre meets a texel edge
    };
    const Case cases[] = {{48, 36, false}, {96, 72, false}, {24, 18, false}, {72, 54, true},
                          {37, 53, true},  {20, 7, true},   {100, 37, true}, {1, 1, true}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> quad = present(es1.get(), c.width, c.height);
        const std::vector<uint8_t> memory = present(nullptr, c.width, c.height);
        ASSERT_EQ(quad.size(), size_t(c.width) * size_t(c.height) * 4) << c.width << " x " << c.height;
        ASSERT_EQ(memory.size(), quad.size()) << c.width << " x " << c.height;
        if (!c.edges) {
            EXPECT_EQ(memory, quad) << c.width << " x " << c.height;
            continue;
        }
        size_t differing = 0;
        for (int32_t y = 0; y < c.height; y++) {
            for (int32_t x = 0; x < c.width; x++) {
                const size_t at = (size_t(y) * size_t(c.width) + size_t(x)) * 4;
                if (std::memcmp(&memory[at], &quad[at], 4) == 0)
                    continue;
                differing++;
                EXPECT_TRUE(onTexelEdge(x, c.width, kWidth) || onTexelEdge(y, c.height, kHeight))
                    << c.width << " x " << c.height << ": pixel " << x << ", " << y;
            }
        }
        EXPECT_LT(differing, quad.size() / 4) << c.width << " x " << c.height;
    }
}

}  // namespace
