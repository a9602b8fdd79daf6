// The render interface's surface targets on Mesa: nested surfaces take
// targets of their own and hand them back in turn; growing a target keeps
// the framebuffer being drawn into bound; and a surface drawn into and
// composited as a texture quad lands where it is placed, at half alpha
// under a colour transform.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GpuSurfaceTargets.h"
#include "tests/render/gpu/support/GLContextFixture.h"
#include "tests/render/gpu/support/OffscreenTestTarget.h"

namespace {

class GpuSurfaceTargetsTest : public GLContextFixture<GLGPUDisplayContext> {};

TEST_F(GpuSurfaceTargetsTest, NestedSurfacesTakeTargetsOfTheirOwnAndHandThemBackInTurn) {
    makeContext(16, 16);
    GLRenderInterface ri(*context);
    ASSERT_TRUE(ri.setupTextureFormats());
    ri.beginFrame();
    GpuSurfaceTargets& targets = ri.surfaceTargets();
    GpuSurfaceTarget* outer = targets.acquire(20, 10);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->width(), 20);
    GpuSurfaceTarget* inner = targets.acquire(8, 8);
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner, outer);
    EXPECT_EQ(targets.inUse(), 2);
    targets.giveBack();
    // A smaller surface keeps the storage and covers only its size.
    EXPECT_EQ(targets.acquire(4, 6), inner);
    EXPECT_EQ(inner->width(), 4);
    EXPECT_EQ(inner->storageWidth(), 8);
    targets.giveBack();
    targets.giveBack();
    EXPECT_EQ(targets.inUse(), 0);

    // Growing storage while another framebuffer is bound leaves it bound.
    GLuint drawn = 0;
    glGenFramebuffers(1, &drawn);
    glBindFramebuffer(GL_FRAMEBUFFER, drawn);
    ASSERT_NE(targets.acquire(64, 32), nullptr);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), drawn);
    targets.giveBack();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &drawn);
}

TEST_F(GpuSurfaceTargetsTest, ASurfaceDrawnIntoIsCompositedWhereItIsPlacedThroughTheColourTransform) {
    makeContext(16, 16);
    GLRenderInterface ri(*context);
    ASSERT_TRUE(ri.setupTextureFormats());
    OffscreenTestTarget stage(*context, 16);
    ASSERT_TRUE(ri.beginStagePass(stage, std::array<SRECT, 1>{SRECT{0, 16, 0, 16}}.data(), 1, 0xFFFFFFFFu));
    // A 4 × 2 surface: red on its top row, blue below.
    GpuSurfaceTarget* surface = ri.surfaceTargets().acquire(4, 2);
    ASSERT_NE(surface, nullptr);
    ri.setFlipY(false);
    ASSERT_TRUE(surface->begin(ri, 0, 0));
    ASSERT_TRUE(ri.pushTarget(*surface));
    ri.clearRect(nullptr, 0);
    ri.fillSolidRect(SRECT{0, 4, 0, 1}, 0xFFFF0000u);
    ri.fillSolidRect(SRECT{0, 4, 1, 2}, 0xFF0000FFu);
    ri.popTarget();
    ri.setFlipY(true);
    GpuDrawState half{};
    half.colorTransform.flags = 1;
    half.colorTransform.alpha.multiplier = 128;
    EXPECT_TRUE(ri.drawTextureQuad(surface->texture(), surface->storageWidth(), surface->storageHeight(),
                                   SRECT{0, 4, 0, 2}, SRECT{6, 14, 4, 8}, half, false));
    ri.surfaceTargets().giveBack();
    ri.endPass();
    // Doubled: rows 4 and 5 red, 6 and 7 blue, at half alpha over white.
    const std::array<uint8_t, 4> red = stage.pixelAt(7, 5);
    const std::array<uint8_t, 4> blue = stage.pixelAt(13, 6);
    const std::array<uint8_t, 4> outside = stage.pixelAt(5, 5);
    EXPECT_NEAR(red[0], 255, 1);
    EXPECT_NEAR(red[1], 127, 2);
    EXPECT_NEAR(blue[0], 127, 2);
    EXPECT_NEAR(blue[2], 255, 1);
    EXPECT_EQ(outside, (std::array<uint8_t, 4>{255, 255, 255, 255}));
}

}  // namespace
