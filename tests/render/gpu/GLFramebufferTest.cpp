// Offscreen framebuffers on Mesa: what a build makes for the screen at each
// level with and without the APPLE resolve, allocation sizes, rebuilds, and
// a multisampled frame resolved into the layer's renderbuffer.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <memory>
#include <vector>

#include "platform/ioskit/GLContext.h"
#include "platform/ioskit/GLES2Extensions.h"
#include "render/gpu/context/GLEntryPoints.h"
#include "render/gpu/context/GLFramebuffer.h"
#include "render/gpu/context/GLPlatformContext.h"
#include "render/gpu/context/GLRenderTargetHost.h"
#include "render/gpu/context/GLResourceOwner.h"
#include "tests/render/gpu/support/GLTestOwner.h"

namespace {

class NoHost final : public GLRenderTargetHost {
public:
    bool getSurfaceConfig(SurfaceConfig& out) const override {
        out = SurfaceConfig{};
        return true;
    }
    ioskit::GLContext* renderContext() const override { return nullptr; }
    int32_t stageQuality() const override { return 0; }
    int32_t stageColour() const override { return -1; }
    ioskit::EAGLLayer* stageLayer() const override { return nullptr; }
};

struct PlatformShape {
    bool appleResolve = true;
    bool limitedNPOT = false;
    std::vector<SampleConfig> samples{{}, {0, 2, 0, 0, 0}, {0, 4, 0, 0, 0}};
};

// Capabilities and levels as a test shapes them, over the current context;
// the drawable is a renderbuffer of the test's.
class ShapedPlatform final : public GLPlatformContext {
public:
    ShapedPlatform(GLRenderTargetHost* host, PlatformShape shape) : GLPlatformContext(host), m_shape(shape) {}

    const RenderTargetFormat* formats(int32_t, int32_t& count) const override {
        count = 0;
        return nullptr;
    }
    bool selectFormat(int32_t, int32_t) override { return true; }
    bool createBuffers() override { return true; }
    void releaseBuffers() override {}
    bool makeCurrent() override { return true; }
    bool prefersOffscreen() const override { return true; }
    void attachToFramebuffer(uint32_t& renderbuffer, bool& storageChanged) override {
        renderbuffer = drawable;
        storageChanged = false;
    }
    bool present() override { return true; }
    bool drawableSize(int32_t& width, int32_t& height) const override {
        width = drawableWidth;
        height = drawableHeight;
        return drawable != 0;
    }
    bool bindContextAndLayer() override { return true; }
    bool probeGL() override {
        mutableSampleConfigs() = m_shape.samples;
        mutableCaps().extensions.framebufferMultisample = m_shape.appleResolve ? 6 : 0;
        mutableCaps().extensions.framebufferObjectLevel = 1;
        const ioskit::GLES2Extensions& linked = ioskit::GLES2Extensions::get();
        GLEntryPoints::get().renderbufferStorageMultisample = linked.renderbufferStorageMultisample;
        GLEntryPoints::get().resolveMultisampleFramebuffer =
            m_shape.appleResolve ? linked.resolveMultisampleFramebuffer : nullptr;
        return true;
    }
    bool probeRenderTargetCaps() override {
        mutableCaps().maxAntialiasLevel = 2;
        mutableCaps().allowSamples = true;
        mutableCaps().allowLayerSamples = false;
        mutableCaps().packedDepthStencil = true;
        mutableCaps().limitedNPOT = m_shape.limitedNPOT;
        return true;
    }
    void* procAddress(const char*) const override { return nullptr; }

    GLuint drawable = 0;
    int32_t drawableWidth = 0;
    int32_t drawableHeight = 0;

private:
    PlatformShape m_shape;
};

class GLFramebufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ioskit::GLContext::isAvailable())
            GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
        context = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(ioskit::GLContext::setCurrentContext(context.get()));
    }
    void TearDown() override {
        framebuffer.reset();
        owner.reset();
        if (drawable != 0)
            glDeleteRenderbuffers(1, &drawable);
        platform.reset();
        ioskit::GLContext::setCurrentContext(nullptr);
    }

    void makePlatform(PlatformShape shape) {
        framebuffer.reset();
        owner.reset();
        platform = std::make_unique<ShapedPlatform>(&host, shape);
        SurfaceConfig config;
        ASSERT_TRUE(platform->init(&config));
        owner = std::make_unique<GLTestOwner>(platform.get());
        framebuffer = std::make_unique<GLFramebuffer>(*owner);
    }
    // The layer's renderbuffer stand-in, RGBA8.
    void makeDrawable(int32_t width, int32_t height) {
        glGenRenderbuffers(1, &drawable);
        glBindRenderbuffer(GL_RENDERBUFFER, drawable);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        platform->drawable = drawable;
        platform->drawableWidth = width;
        platform->drawableHeight = height;
    }

    NoHost host;
    std::unique_ptr<ioskit::GLContext> context;
    std::unique_ptr<ShapedPlatform> platform;
    std::unique_ptr<GLTestOwner> owner;
    std::unique_ptr<GLFramebuffer> framebuffer;
    GLuint drawable = 0;
};

TEST_F(GLFramebufferTest, TheScreenFramebufferBuildsWhatItsLevelAndThePlatformNeed) {
    const struct {
        const char* name;
        bool appleResolve;
        bool attachLayer;
        int32_t level;
        // The samples the platform offers at level 1.
        int32_t levelOneSamples;
        int32_t framebuffers;
        int32_t textures;
        int32_t colourSamples;
        std::vector<int32_t> passTypes;
    } cases[] = {
        {"level 0 into the layer", true, true, 0, 2, 1, 0, 0, {}},
        {"level 1, two samples asked, resolved into the layer", true, true, 1, 2, 2, 0, 2, {GLFramebuffer::kPassResolve}},
        {"level 2, four samples resolved into the layer", true, true, 2, 2, 2, 0, 4, {GLFramebuffer::kPassResolve}},
        {"level 0 without the APPLE resolve, nothing attached", false, false, 0, 2, 1, 1, 0, {GLFramebuffer::kPassDraw}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        makePlatform({each.appleResolve, false, {{}, {0, each.levelOneSamples, 0, 0, 0}, {0, 4, 0, 0, 0}}});
        framebuffer->setScreenSize(40, 30);
        framebuffer->setFlat(each.level == 0);
        framebuffer->setLevel(each.level);
        if (each.attachLayer) {
            makeDrawable(40, 30);
            ASSERT_TRUE(framebuffer->attachExternalRenderbuffer(drawable, false));
        }
        ASSERT_TRUE(framebuffer->bind(nullptr, true));
        EXPECT_EQ(framebuffer->framebufferCount(), each.framebuffers);
        EXPECT_EQ(framebuffer->textureCount(), each.textures);
        EXPECT_EQ(framebuffer->renderbuffer(GLFramebuffer::kColour).samples, each.colourSamples);
        if (each.colourSamples >= 2) {
            // The storage holds at least the samples asked for (Mesa
            // stores four for level 1's two).
            GLint stored = 0;
            glBindRenderbuffer(GL_RENDERBUFFER, framebuffer->renderbuffer(GLFramebuffer::kColour).name);
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &stored);
            EXPECT_GE(stored, each.colourSamples);
        }
        ASSERT_EQ(framebuffer->passes().size(), each.passTypes.size());
        for (size_t i = 0; i < each.passTypes.size(); i++)
            EXPECT_EQ(framebuffer->passes()[i].type, each.passTypes[i]);
        if (!each.appleResolve) {
            // The draw pass reads texture 0 into the drawable (framebuffer 0).
            EXPECT_EQ(framebuffer->passes()[0].texture, 0);
            EXPECT_EQ(framebuffer->passes()[0].destination, framebuffer->framebufferCount());
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GLFramebufferTest, OffscreenSizesRoundToMultiplesOf32OrPowersOfTwo) {
    const struct {
        bool limitedNPOT;
        int32_t width;
        int32_t height;
    } cases[] = {{false, 320, 224}, {true, 512, 256}};
    for (const auto& each : cases) {
        makePlatform({true, each.limitedNPOT, {{}}});
        framebuffer->setOffscreenSize(300, 200);
        ASSERT_TRUE(framebuffer->bind(nullptr, true));
        EXPECT_EQ(framebuffer->markWidth(), each.width);
        EXPECT_EQ(framebuffer->markHeight(), each.height);
        EXPECT_EQ(framebuffer->count(), each.width * each.height * 4);
    }
}

TEST_F(GLFramebufferTest, ALevelChangeRebuildsKeepingBuffersThatStillFit) {
    makePlatform({});
    framebuffer->setOffscreenSize(64, 64);
    framebuffer->setFlat(false);
    ASSERT_TRUE(framebuffer->bind(nullptr, true));
    const uint32_t depthStencil = framebuffer->renderbuffer(GLFramebuffer::kPackedDepthStencil).name;
    ASSERT_NE(depthStencil, 0u);
    framebuffer->setLevel(0);
    EXPECT_FALSE(framebuffer->isDirty());
    framebuffer->setLevel(1);
    EXPECT_TRUE(framebuffer->isDirty());
    ASSERT_TRUE(framebuffer->bind(nullptr, true));
    EXPECT_FALSE(framebuffer->isDirty());
    EXPECT_EQ(framebuffer->renderbuffer(GLFramebuffer::kPackedDepthStencil).name, depthStencil);
    framebuffer->notify();
    EXPECT_TRUE(framebuffer->isDirty());
    EXPECT_EQ(framebuffer->framebufferCount(), 0);
}

TEST_F(GLFramebufferTest, AMultisampledFrameResolvesIntoTheLayersRenderbuffer) {
    makePlatform({});
    makeDrawable(40, 30);
    framebuffer->setScreenSize(40, 30);
    framebuffer->setFlat(false);
    framebuffer->setLevel(2);
    ASSERT_TRUE(framebuffer->attachExternalRenderbuffer(drawable, false));
    ASSERT_TRUE(framebuffer->bind(nullptr, true));
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(framebuffer->resolve(nullptr));
    EXPECT_EQ(owner->dirtyBits, GLResourceOwner::kDirtyAll);

    GLuint reader = 0;
    glGenFramebuffers(1, &reader);
    glBindFramebuffer(GL_FRAMEBUFFER, reader);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawable);
    std::vector<uint8_t> pixels(40 * 30 * 4);
    glReadPixels(0, 0, 40, 30, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glDeleteFramebuffers(1, &reader);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((std::vector<uint8_t>(pixels.begin() + long(i), pixels.begin() + long(i) + 4)),
                  (std::vector<uint8_t>{0, 255, 0, 255}))
            << "pixel " << i / 4;
}

}  // namespace
