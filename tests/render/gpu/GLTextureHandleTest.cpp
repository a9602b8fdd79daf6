// A GL texture handed to the render interface on the stack: bound on the
// unit asked with linear filtering for filtering 2 and nearest for any
// other, unbound by binding texture 0 there, its sizes and flags as given,
// and letting go of nothing (the texture is its owner's).
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <memory>

#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GLTextureHandle.h"
#include "tests/render/gpu/support/GLContextFixture.h"

namespace {

using GLTextureHandleTest = GLContextFixture<GLGPUDisplayContext>;

GLint boundOn(GLenum unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

TEST_F(GLTextureHandleTest, BindsOnTheUnitWithTheFilteringAskedAndLetsGoOfNothing) {
    makeContext(16, 16);
    GLRenderInterface ri(*context);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLTextureHandle handle(texture, 4, 2, GPUTextureSource::kHasAlpha);
    EXPECT_EQ(handle.textureWidth(), 4);
    EXPECT_EQ(handle.textureHeight(), 2);
    EXPECT_EQ(handle.contentWidth(), 4);
    EXPECT_EQ(handle.contentHeight(), 2);
    EXPECT_EQ(handle.formatFlags(), GPUTextureSource::kHasAlpha);
    const struct {
        int32_t unit;
        int32_t filtering;
        GLint filter;
    } binds[] = {{0, 2, GL_LINEAR}, {1, 1, GL_NEAREST}, {2, 0, GL_NEAREST}, {1, 2, GL_LINEAR}};
    for (const auto& bind : binds) {
        ASSERT_TRUE(handle.bindTexture(ri, bind.unit, 0, bind.filtering));
        EXPECT_EQ(boundOn(GLenum(bind.unit)), GLint(texture)) << bind.unit;
        GLint minifying = 0, magnifying = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minifying);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnifying);
        EXPECT_EQ(minifying, bind.filter) << bind.filtering;
        EXPECT_EQ(magnifying, bind.filter) << bind.filtering;
        handle.unbindTexture(ri, bind.unit);
        EXPECT_EQ(boundOn(GLenum(bind.unit)), 0) << bind.unit;
    }
    handle.releaseTexture(false);
    EXPECT_EQ(glIsTexture(texture), GL_TRUE) << "the texture stays its owner's";
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &texture);
}

}  // namespace
