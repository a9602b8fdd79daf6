// The EAGL render target on Mesa's OpenGL ES context (llvmpipe headless):
// the probe's reading of the real driver through the phone's extension
// text, the drawable formats, configuration changes and a present.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <memory>

#include "platform/ioskit/EAGLLayer.h"
#include "platform/ioskit/GLContext.h"
#include "render/gpu/context/EAGLRenderTarget.h"
#include "render/gpu/context/GLEntryPoints.h"
#include "render/gpu/context/GLRenderTargetHost.h"

namespace {

class FakeHost final : public GLRenderTargetHost {
public:
    bool getSurfaceConfig(SurfaceConfig& out) const override {
        if (!hasConfig)
            return false;
        out = config;
        return true;
    }
    ioskit::GLContext* renderContext() const override { return context; }
    int32_t stageQuality() const override { return 0; }
    int32_t stageColour() const override { return -1; }
    ioskit::EAGLLayer* stageLayer() const override { return layer; }

    bool hasConfig = true;
    SurfaceConfig config;
    ioskit::GLContext* context = nullptr;
    ioskit::EAGLLayer* layer = nullptr;
};

class EAGLRenderTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ioskit::GLContext::isAvailable())
            GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
        context = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
        ASSERT_NE(context, nullptr);
        layer = std::make_unique<ioskit::EAGLLayer>(30, 20);
        host.context = context.get();
        host.layer = layer.get();
        host.config.pixelWidth = 30;
        host.config.pixelHeight = 20;
        host.config.presentable = true;
        host.config.redBits = host.config.greenBits = host.config.blueBits = host.config.alphaBits = 8;
        host.config.allowRetained = host.config.allowOffscreenSamples = host.config.allowOffscreenCoverage =
            true;
    }
    void TearDown() override {
        target.reset();
        ioskit::GLContext::setCurrentContext(nullptr);
    }

    std::unique_ptr<EAGLRenderTarget> initialised() {
        auto made = std::make_unique<EAGLRenderTarget>(&host);
        SurfaceConfig config;
        EXPECT_TRUE(made->init(&config));
        return made;
    }

    FakeHost host;
    std::unique_ptr<ioskit::GLContext> context;
    std::unique_ptr<ioskit::EAGLLayer> layer;
    std::unique_ptr<EAGLRenderTarget> target;
};

TEST_F(EAGLRenderTargetTest, TheProbeReadsMesaAsThePhoneWouldSeeIt) {
    target = initialised();
    const GLCapabilities& caps = target->caps();
    EXPECT_EQ(caps.versionMajor, 3);
    EXPECT_EQ(caps.versionMinor, 2);
    EXPECT_EQ(caps.vendor, kGLVendorOther);
    EXPECT_FALSE(caps.limitedNPOT);
    // Mesa offers framebuffer fetch as EXT: only NV's counts.
    EXPECT_EQ(caps.extensions.shaderFramebufferFetch, 0);
    EXPECT_EQ(caps.extensions.textureFormatBGRA8888, 0);
    EXPECT_EQ(caps.extensions.framebufferMultisample, 6);
    EXPECT_NE(GLEntryPoints::get().resolveMultisampleFramebuffer, nullptr);
    EXPECT_NE(GLEntryPoints::get().renderbufferStorageMultisample, nullptr);
    EXPECT_EQ(caps.extensions.discardFramebuffer, 4);
    EXPECT_TRUE(target->canDiscard());
    EXPECT_EQ(caps.maxAntialiasLevel, 2);
    EXPECT_GT(caps.maxTextureSize, 0);
    // The phone's system (7.1) is past 6.0.
    EXPECT_FALSE(caps.projectiveTextureLookup);
    // Offscreen drawing antialiases with 2 and 4 samples; the layer itself
    // takes none.
    EXPECT_EQ(target->levelEntry(kLevelSetOffscreen, 1).samples, 2);
    EXPECT_EQ(target->levelEntry(kLevelSetOffscreen, 2).samples, 4);
    EXPECT_EQ(target->levelEntry(kLevelSetLayer, 1).level, 0);
}

TEST_F(EAGLRenderTargetTest, OnlyTheLinkedEntryPointsAreFound) {
    target = initialised();
    EXPECT_NE(target->procAddress("glRenderbufferStorageMultisampleAPPLE"), nullptr);
    EXPECT_NE(target->procAddress("glResolveMultisampleFramebufferAPPLE"), nullptr);
    EXPECT_NE(target->procAddress("glDiscardFramebufferEXT"), nullptr);
    EXPECT_EQ(target->procAddress("glBlitFramebufferNV"), nullptr);
}

TEST_F(EAGLRenderTargetTest, WithoutAConfigurationOrAContextInitFails) {
    host.hasConfig = false;
    SurfaceConfig config;
    EXPECT_FALSE(EAGLRenderTarget(&host).init(&config));
    host.hasConfig = true;
    host.context = nullptr;
    EXPECT_FALSE(EAGLRenderTarget(&host).init(&config));
}

TEST_F(EAGLRenderTargetTest, ConfigurationChangesAccumulateUntilTheBuffersAreMade) {
    target = initialised();
    SurfaceConfig config;
    EXPECT_EQ(target->updateConfig(&config), 0);  // the initial 0x80 clears
    host.config.pixelWidth = 40;
    EXPECT_EQ(target->updateConfig(&config), kConfigChangedSize);
    host.config.fullScreen = true;
    host.config.depthAndStencil = true;
    EXPECT_EQ(target->updateConfig(&config),
              kConfigChangedSize | kConfigChangedFullScreen | kConfigChangedFormat);
    ASSERT_TRUE(target->createBuffers());
    EXPECT_EQ(target->updateConfig(&config), 0);
    host.config.forceChange = true;
    EXPECT_EQ(target->updateConfig(&config), kConfigChangedView);
    host.hasConfig = false;
    EXPECT_EQ(target->updateConfig(&config) & kConfigUnavailable, kConfigUnavailable);
    EXPECT_EQ(target->renderbuffer(), 0u);
}

TEST_F(EAGLRenderTargetTest, FormatsGiveTheLayerTheirStorageAndBacking) {
    target = initialised();
    const struct {
        int32_t index;
        bool retained;
        ioskit::EAGLColorFormat format;
    } cases[] = {
        {0, false, ioskit::EAGLColorFormat::kRGBA8},  {3, true, ioskit::EAGLColorFormat::kRGBA8},
        {9, true, ioskit::EAGLColorFormat::kRGB565},  {14, false, ioskit::EAGLColorFormat::kRGBA8},
        {26, true, ioskit::EAGLColorFormat::kRGBA8},  {28, false, ioskit::EAGLColorFormat::kRGB565},
        {31, true, ioskit::EAGLColorFormat::kRGB565}, {32, false, ioskit::EAGLColorFormat::kRGBA8},
    };
    for (const auto& each : cases) {
        ASSERT_TRUE(target->selectFormat(0, each.index));
        EXPECT_EQ(target->chosenFormat(0), each.index);
        EXPECT_EQ(layer->retainedBacking(), each.retained) << each.index;
        EXPECT_EQ(layer->colorFormat(), each.format) << each.index;
    }
}

TEST_F(EAGLRenderTargetTest, APresentShowsTheRenderbufferAsDrawn) {
    target = initialised();
    ASSERT_TRUE(target->selectFormat(0, 14));
    ASSERT_TRUE(target->createBuffers());
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(target->drawableSize(width, height));
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 20);
    uint32_t renderbuffer = 0;
    bool storageChanged = false;
    target->attachToFramebuffer(renderbuffer, storageChanged);
    EXPECT_EQ(renderbuffer, target->renderbuffer());
    EXPECT_TRUE(storageChanged);
    target->attachToFramebuffer(renderbuffer, storageChanged);
    EXPECT_FALSE(storageChanged);

    // Draw into the renderbuffer through a framebuffer of the test's own,
    // left bound as a display context would leave its own.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 30, 5);  // GL's bottom rows
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    ASSERT_TRUE(target->present());
    const std::vector<uint8_t>& frame = layer->presentedFrame();
    ASSERT_EQ(frame.size(), size_t(30 * 20 * 4));
    EXPECT_EQ((std::vector<uint8_t>(frame.begin(), frame.begin() + 4)),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ((std::vector<uint8_t>(frame.end() - 4, frame.end())), (std::vector<uint8_t>{0, 0, 255, 255}));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), framebuffer);
    glDeleteFramebuffers(1, &framebuffer);
}

}  // namespace
