// The blit programs on Mesa: kinds without a program draw nothing, the
// uniform caches skip repeated values, the colour matrix carries the luma
// offset, the colour-matrix kinds draw opaque pixels, and the exchanged
// kind swaps red and blue.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <memory>

#include "platform/ioskit/GLContext.h"
#include "render/gpu/context/GLBlitPrograms.h"
#include "tests/render/gpu/support/GLTestOwner.h"

namespace {

class GLBlitProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ioskit::GLContext::isAvailable())
            GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
        context = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(ioskit::GLContext::setCurrentContext(context.get()));
        programs = std::make_unique<GLBlitPrograms>(owner);
        // A 2 × 2 target to draw into.
        glGenRenderbuffers(1, &target);
        glBindRenderbuffer(GL_RENDERBUFFER, target);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 2, 2);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target);
        glViewport(0, 0, 2, 2);
    }
    void TearDown() override {
        programs.reset();
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &target);
        ioskit::GLContext::setCurrentContext(nullptr);
    }
    std::array<float, 4> uniform(int32_t kind, const char* name, int32_t first = 0) {
        GLfloat values[16] = {};
        glGetUniformfv(programs->program(kind), glGetUniformLocation(programs->program(kind), name), values);
        return {values[first], values[first + 1], values[first + 2], values[first + 3]};
    }

    std::unique_ptr<ioskit::GLContext> context;
    GLTestOwner owner;
    std::unique_ptr<GLBlitPrograms> programs;
    GLuint target = 0;
    GLuint framebuffer = 0;
    // Pixel coordinates 0..2 onto the whole target.
    const GLBlitPrograms::Projection projection{1.0f, -1.0f, -1.0f, 1.0f};
    const GLBlitPrograms::Quad wholeQuad = GLBlitPrograms::quad(0, 0, 2, 2, 0, 0, 1, 1);
};

TEST_F(GLBlitProgramsTest, KindsWithoutAProgramDrawNothing) {
    for (const int32_t kind : {4, 5, 6, 7, 9, 10, 14, 15, -1}) {
        EXPECT_EQ(programs->program(kind), 0u) << kind;
        programs->draw(projection, wholeQuad, nullptr, 0, false, kind);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLBlitProgramsTest, TheSameProjectionIsSetOnce) {
    programs->draw(projection, wholeQuad, nullptr, 0, false, GLBlitPrograms::kPlain);
    EXPECT_EQ(uniform(0, "proj"), (std::array<float, 4>{1.0f, -1.0f, -1.0f, 1.0f}));
    // Changed behind the cache's back: the same projection again is not set.
    glUniform4f(glGetUniformLocation(programs->program(0), "proj"), 9, 9, 9, 9);
    programs->draw(projection, wholeQuad, nullptr, 0, false, GLBlitPrograms::kPlain);
    EXPECT_EQ(uniform(0, "proj"), (std::array<float, 4>{9, 9, 9, 9}));
    programs->draw({2, -2, -1, 1}, wholeQuad, nullptr, 0, false, GLBlitPrograms::kPlain);
    EXPECT_EQ(uniform(0, "proj"), (std::array<float, 4>{2, -2, -1, 1}));
    // After a restore (a new context) the programs are made again.
    EXPECT_TRUE(programs->agrees());
    programs->draw(projection, wholeQuad, nullptr, 0, false, GLBlitPrograms::kPlain);
    EXPECT_EQ(uniform(0, "proj"), (std::array<float, 4>{1.0f, -1.0f, -1.0f, 1.0f}));
}

TEST_F(GLBlitProgramsTest, TheColourMatrixTakesTheRowsAsColumnsAndTheLumaOffset) {
    const float record[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    programs->draw(projection, wholeQuad, record, 16, false, GLBlitPrograms::kTwoPlaneYUV);
    EXPECT_EQ(uniform(8, "mat", 0), (std::array<float, 4>{1, 4, 7, 0}));
    EXPECT_EQ(uniform(8, "mat", 4), (std::array<float, 4>{2, 5, 8, 0}));
    EXPECT_EQ(uniform(8, "mat", 12), (std::array<float, 4>{-0.0625f, -0.5f, -0.5f, 0}));
}

TEST_F(GLBlitProgramsTest, TheColourMatrixKindsDrawOpaquePixels) {
    // Luma 235 and neutral chroma at video range: white. Unit 0 holds luma
    // with the chroma pair beside it (the one-texture kind reads all
    // three there), units 1 and 2 the chroma planes.
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    const uint8_t texels[2][4] = {{235, 128, 128, 128}, {128, 128, 128, 128}};
    for (GLenum unit = 0; unit < 3; unit++) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit == 0 ? 0 : 1]);
        if (unit > 1)
            continue;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels[unit]);
    }
    const float videoRange[16] = {1.164f, 1.596f, 0.0f, 1.164f, -0.813f, -0.391f, 1.164f, 0.0f, 2.018f};
    for (const int32_t kind :
         {GLBlitPrograms::kTwoPlaneYUV, GLBlitPrograms::kThreePlaneYUV, GLBlitPrograms::kColourMatrix}) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        programs->draw(projection, wholeQuad, videoRange, 16, false, kind);
        std::array<uint8_t, 4> read{};
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        for (int channel = 0; channel < 3; channel++)
            EXPECT_GE(read[size_t(channel)], 250) << kind << " " << channel;
        EXPECT_EQ(read[3], 255) << kind;
    }
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(2, textures);
}

TEST_F(GLBlitProgramsTest, TheExchangedKindSwapsRedAndBlue) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const uint8_t texel[4] = {200, 100, 10, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    const struct {
        int32_t kind;
        std::array<uint8_t, 4> pixel;
    } cases[] = {{GLBlitPrograms::kPlain, {200, 100, 10, 255}},
                 {GLBlitPrograms::kRedBlueExchanged, {10, 100, 200, 255}}};
    for (const auto& each : cases) {
        programs->draw(projection, wholeQuad, nullptr, 0, false, each.kind);
        std::array<uint8_t, 4> read{};
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
        EXPECT_EQ(read, each.pixel) << each.kind;
    }
    glDeleteTextures(1, &texture);
}

}  // namespace
