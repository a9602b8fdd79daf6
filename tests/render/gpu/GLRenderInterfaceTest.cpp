// The render interface's passes, clears, clips, masks, depth layers,
// blend state and video textures' uniforms on Mesa, drawing into an
// offscreen framebuffer with depth and stencil.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <memory>
#include <vector>

#include "render/3d/kgal/GLShaderProgram.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/context/GLFramebuffer.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/context/GLPlatformContext.h"
#include "render/gpu/interface/BlendModes.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GLTextureHandle.h"
#include "tests/render/gpu/support/GLContextFixture.h"
#include "tests/render/gpu/support/OffscreenTestTarget.h"

namespace {

constexpr int32_t kTargetSize = 16;

class GLRenderInterfaceTest : public GLContextFixture<GLGPUDisplayContext> {
protected:
    void SetUp() override {
        GLContextFixture::SetUp();
        if (IsSkipped())
            return;
        makeContext(kTargetSize, kTargetSize);
        ri = std::make_unique<GLRenderInterface>(*context);
        ASSERT_TRUE(ri->setupTextureFormats());
        target = std::make_unique<OffscreenTestTarget>(*context, kTargetSize);
    }
    void TearDown() override {
        target.reset();
        ri.reset();
        GLContextFixture::TearDown();
    }

    // The framebuffer's pixel at (x, y), y counted down from the top, as
    // red, green, blue, alpha.
    std::array<uint8_t, 4> pixelAt(int32_t x, int32_t y) {
        target->framebuffer->bind(nullptr, false);
        std::array<uint8_t, 4> rgba{};
        glReadPixels(x, kTargetSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    GLint glInteger(GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    std::unique_ptr<GLRenderInterface> ri;
    std::unique_ptr<OffscreenTestTarget> target;
};

TEST_F(GLRenderInterfaceTest, EmptyDirtyRectanglesOpenNoPassAndTakeNoLock) {
    DisplayGPULock& lock = context->gpuLock();
    lock.lastUserTag = -1;
    const SRECT rects[2] = {SRECT::empty(), SRECT::empty()};
    EXPECT_FALSE(ri->beginStagePass(*target, rects, 2, 0xFF000000));
    EXPECT_EQ(lock.lastUserTag, -1);
    EXPECT_EQ(target->asked, 0);
    EXPECT_FALSE(ri->isInPass());
}

TEST_F(GLRenderInterfaceTest, OneDirtyRectangleIsClearedScissoredAtTheEndOfThePass) {
    // The whole target first, in black.
    const SRECT whole{0, kTargetSize, 0, kTargetSize};
    ASSERT_TRUE(ri->beginStagePass(*target, &whole, 1, 0xFF000000));
    EXPECT_TRUE(target->clips.empty());
    ri->endPass();

    const SRECT rect{2, 6, 3, 7};
    ASSERT_TRUE(ri->beginStagePass(*target, &rect, 1, 0xFFFF0000));
    EXPECT_TRUE(ri->isInPass());
    EXPECT_EQ(context->gpuLock().lastUserTag, DisplayGPULock::kTagStageUpdate);
    ASSERT_EQ(ri->dirtyRectCount(), 1u);
    // Flipped into GL's orientation.
    EXPECT_EQ(ri->dirtyRects()[0].ymin, kTargetSize - 7);
    EXPECT_EQ(ri->dirtyRects()[0].ymax, kTargetSize - 3);
    ri->endPass();
    EXPECT_FALSE(ri->isInPass());
    EXPECT_EQ(target->begins, 2);
    EXPECT_EQ(target->ends, 2);

    const struct {
        int32_t x, y;
        std::array<uint8_t, 4> rgba;
    } probes[] = {{2, 3, {255, 0, 0, 255}}, {5, 6, {255, 0, 0, 255}}, {6, 6, {0, 0, 0, 255}},
                  {5, 7, {0, 0, 0, 255}},   {1, 3, {0, 0, 0, 255}},   {2, 2, {0, 0, 0, 255}}};
    for (const auto& probe : probes)
        EXPECT_EQ(pixelAt(probe.x, probe.y), probe.rgba) << probe.x << ", " << probe.y;
}

TEST_F(GLRenderInterfaceTest, SeveralDirtyRectanglesAreClearedThroughTheStencilAndKeepThePassInside) {
    const SRECT whole{0, kTargetSize, 0, kTargetSize};
    ASSERT_TRUE(ri->beginStagePass(*target, &whole, 1, 0xFF000000));
    ri->endPass();

    const SRECT rects[3] = {{0, 2, 0, 2}, SRECT::empty(), {4, 6, 4, 6}};
    ASSERT_TRUE(ri->beginStagePass(*target, rects, 3, 0xFF0000FF));
    EXPECT_EQ(ri->dirtyRectCount(), 2u);
    EXPECT_EQ(ri->maskNesting(), 1u);
    // Drawn over everything, the green shows only inside the rectangles.
    ri->fillSolidRect(SRECT{0, kTargetSize, 0, 5}, 0xFF00FF00);
    ri->endPass();
    EXPECT_EQ(ri->maskNesting(), 0u);
    EXPECT_EQ(context->gpuLock().lastUserTag, DisplayGPULock::kTagStageUpdate);

    const struct {
        int32_t x, y;
        std::array<uint8_t, 4> rgba;
    } probes[] = {{0, 0, {0, 255, 0, 255}}, {1, 1, {0, 255, 0, 255}}, {4, 4, {0, 255, 0, 255}},
                  {5, 5, {0, 0, 255, 255}}, {2, 2, {0, 0, 0, 255}},   {3, 0, {0, 0, 0, 255}},
                  {6, 6, {0, 0, 0, 255}}};
    for (const auto& probe : probes)
        EXPECT_EQ(pixelAt(probe.x, probe.y), probe.rgba) << probe.x << ", " << probe.y;
}

TEST_F(GLRenderInterfaceTest, SolidFillsArePremultipliedAndBlendOverTheTarget) {
    const SRECT whole{0, kTargetSize, 0, kTargetSize};
    ASSERT_TRUE(ri->beginStagePass(*target, &whole, 1, 0xFF000000));
    SolidColorFill fill;
    fill.setColour(0x80FF0000);
    EXPECT_TRUE(fill.transparent());
    GpuDrawState state{};
    state.matrix.setIdentity(MatrixForm::Float);
    ASSERT_TRUE(ri->setupFill(state, nullptr, 0, fill, nullptr, 0, nullptr));
    GLfloat solid[4] = {};
    const GLuint name = ri->currentProgram()->programName();
    glGetUniformfv(name, glGetUniformLocation(name, "u_solidColor"), solid);
    EXPECT_NEAR(solid[0], 0.50196f, 1e-5);
    EXPECT_EQ(solid[1], 0.0f);
    EXPECT_EQ(solid[2], 0.0f);
    EXPECT_NEAR(solid[3], 0.50196f, 1e-5);
    ri->fillRect(0, 0, 8, 8);
    ri->endPass();
    EXPECT_EQ(pixelAt(7, 7), (std::array<uint8_t, 4>{128, 0, 0, 255}));
    EXPECT_EQ(pixelAt(8, 8), (std::array<uint8_t, 4>{0, 0, 0, 255}));
}

TEST_F(GLRenderInterfaceTest, LinearGradientsSampleTheirRampAcrossTheShape) {
    const SRECT whole{0, kTargetSize, 0, kTargetSize};
    ASSERT_TRUE(ri->beginStagePass(*target, &whole, 1, 0xFF000000));
    GradientFill gradient(0);
    const uint32_t colours[] = {0xFF000000, 0xFFFFFFFF};
    const uint8_t ratios[] = {0, 255};
    gradient.setColors(2, colours, ratios);
    // The unit square over the target's 16 pixels.
    MATRIX square{};
    square.a.fixed = 32;
    square.d.fixed = 32;
    square.tx = 8;
    square.ty = 8;
    gradient.setMatrixFixed(square);
    GpuDrawState state{};
    state.matrix.setIdentity(MatrixForm::Float);
    ASSERT_TRUE(ri->setupFill(state, nullptr, 0, gradient, nullptr, 1, nullptr));
    ri->fillRect(0, 0, kTargetSize, kTargetSize);
    ri->endPass();
    const int left = pixelAt(0, 5)[0];
    const int centre = pixelAt(8, 5)[0];
    const int right = pixelAt(15, 5)[0];
    EXPECT_LT(left, 20);
    EXPECT_NEAR(centre, 128, 12);
    EXPECT_GT(right, 235);
    EXPECT_EQ(pixelAt(8, 12)[0], centre);
}

// A texture core showing a frame held elsewhere: the frame's format flags
// pick the video program, its offset and its colour standard's matrix.
TEST_F(GLRenderInterfaceTest, AVideoTextureSetsTheOffsetAndMatrixOfItsStandardAndRange) {
    const SRECT whole{0, kTargetSize, 0, kTargetSize};
    ASSERT_TRUE(ri->beginStagePass(*target, &whole, 1, 0xFF000000));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 4, 4, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, nullptr);
    const struct {
        int32_t flags;
        float luma, offset, crToRed, cbToBlue;
    } cases[] = {
        {GPUTextureSource::kLumaVideo, 1.164383f, -0.0625f, 1.596027f, 2.01723f},
        // Full-range chroma: the video range's terms by 224 / 255.
        {GPUTextureSource::kLumaVideo | GPUTextureSource::kFullRangeVideo, 1.0f, 0.0f,
         1.596027f * (224.0f / 255.0f), 2.01723f * (224.0f / 255.0f)},
        {GPUTextureSource::kLumaAlphaVideo | GPUTextureSource::kStandardBT709, 1.164383f, -0.0625f, 1.792741f,
         2.112402f},
        {GPUTextureSource::kLumaVideo | GPUTextureSource::kStandardSMPTE240M, 1.164383f, -0.0625f, 1.794107f,
         2.078705f},
        {GPUTextureSource::kLumaVideo | GPUTextureSource::kStandardFCC, 1.164383f, -0.0625f, 1.59375f,
         2.026339f},
    };
    for (const auto& c : cases) {
        GLTextureHandle frame(texture, 4, 4, c.flags);
        SBitmapCore core;
        ASSERT_TRUE(core.setup(bmTexture, 4, 4, nullptr, false, false));
        core.setTexture(&frame);
        BitmapFill fill;
        fill.setBitmap(&core, false);
        const float pixels[6] = {20, 0, 0, 20, 0, 0};
        fill.setMatrix(pixels);
        GpuDrawState state{};
        state.matrix.setIdentity(MatrixForm::Float);
        ASSERT_TRUE(ri->setupFill(state, nullptr, 0, fill, nullptr, 0, nullptr)) << c.flags;
        const GLuint name = ri->currentProgram()->programName();
        GLfloat offset[3] = {}, matrix[9] = {};
        glGetUniformfv(name, glGetUniformLocation(name, "u_yuvoffset"), offset);
        glGetUniformfv(name, glGetUniformLocation(name, "u_yuvtorgb"), matrix);
        EXPECT_EQ(offset[0], c.offset) << c.flags;
        EXPECT_EQ(offset[1], -0.5f) << c.flags;
        // Columns for red, green and blue over luma, Cb, Cr.
        EXPECT_EQ(matrix[0], c.luma) << c.flags;
        EXPECT_EQ(matrix[2], c.crToRed) << c.flags;
        EXPECT_EQ(matrix[7], c.cbToBlue) << c.flags;
        EXPECT_EQ(matrix[8], 0.0f) << c.flags;
    }
    ri->endPass();
    glDeleteTextures(1, &texture);
}

TEST_F(GLRenderInterfaceTest, InvisibleFillsAndThickStrokesInMasksSetUpNothing) {
    const SRECT whole{0, kTargetSize, 0, kTargetSize};
    ASSERT_TRUE(ri->beginTargetPass(*target, whole, false));
    GpuDrawState state{};
    state.matrix.setIdentity(MatrixForm::Float);
    SolidColorFill clear;
    clear.setColour(0x00FF0000);
    EXPECT_FALSE(ri->setupFill(state, nullptr, 0, clear, nullptr, 1, nullptr));
    SolidColorFill red;
    red.setColour(0xFFFF0000);
    state.colorTransform.flags = 1;
    state.colorTransform.alpha = {0, 0};
    EXPECT_FALSE(ri->setupFill(state, nullptr, 0, red, nullptr, 1, nullptr));
    state.colorTransform.alpha = {0, 1};
    EXPECT_TRUE(ri->setupFill(state, nullptr, 0, red, nullptr, 1, nullptr)) << "an alpha offset of 1 still shows";
    state.colorTransform = GpuColorTransform{};
    ri->beginMask(whole);
    GpuLineStyle line;
    line.width = 4;
    EXPECT_FALSE(ri->setupFill(state, nullptr, 3, red, &line, 1, nullptr));
    EXPECT_TRUE(ri->setupFill(state, nullptr, 0, red, nullptr, 1, nullptr));
    ri->endMaskContent();
    ri->popMask();
    ri->endPass();
}

TEST_F(GLRenderInterfaceTest, UnflippedRectanglesStayAsGiven) {
    ri->setFlipY(false);
    const SRECT rect{1, 5, 2, 4};
    ASSERT_TRUE(ri->beginTargetPass(*target, rect, true));
    EXPECT_EQ(ri->dirtyRects()[0].ymin, 2);
    EXPECT_EQ(ri->dirtyRects()[0].ymax, 4);
    ASSERT_EQ(target->clips.size(), 1u);
    std::array<GLint, 4> box{};
    glGetIntegerv(GL_SCISSOR_BOX, box.data());
    EXPECT_EQ(box, (std::array<GLint, 4>{1, 2, 4, 2}));
    ri->endPass();
}

TEST_F(GLRenderInterfaceTest, NestedMasksTakeOneStencilBitEachUpToSeven) {
    const SRECT whole{0, kTargetSize, 0, kTargetSize};
    ASSERT_TRUE(ri->beginTargetPass(*target, whole, false));
    const uint32_t expectedBits[] = {0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0};
    uint32_t tested = 0;
    for (const uint32_t bit : expectedBits) {
        ri->beginMask(whole);
        EXPECT_TRUE(ri->isDrawingMask());
        EXPECT_EQ(target->maskBit, bit);
        EXPECT_EQ(glInteger(GL_STENCIL_WRITEMASK) & 0xFF, GLint(bit));
        ri->endMaskContent();
        tested |= bit;
        EXPECT_EQ(target->maskTestBits, tested);
    }
    EXPECT_EQ(glInteger(GL_STENCIL_VALUE_MASK), 0x7F);
    EXPECT_EQ(ri->maskNesting(), 8u);
    for (uint32_t open = 8; open > 0; --open)
        EXPECT_EQ(ri->popMask(), open > 1 ? 1u << (open - 2) : 0u);
    EXPECT_EQ(target->maskTestBits, 0u);
    EXPECT_EQ(target->maskDepth, 0u);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    ri->endPass();
}

TEST_F(GLRenderInterfaceTest, StencilFillStepsWriteThenTestTheFreeBits) {
    const SRECT whole{0, kTargetSize, 0, kTargetSize};
    ASSERT_TRUE(ri->beginTargetPass(*target, whole, false));
    ri->beginMask(whole);
    ri->endMaskContent();
    ri->beginStencilClear(true);
    EXPECT_EQ(target->fillWriteBits, 0xBFu);
    EXPECT_EQ(glInteger(GL_STENCIL_PASS_DEPTH_PASS), GL_ZERO);
    ri->beginStencilWinding();
    EXPECT_EQ(glInteger(GL_STENCIL_PASS_DEPTH_PASS), GL_INVERT);
    ri->beginStencilCover();
    EXPECT_EQ(glInteger(GL_STENCIL_FUNC), GL_LESS);
    EXPECT_EQ(glInteger(GL_STENCIL_VALUE_MASK), 0xFF);
    ri->endStencilFill();
    EXPECT_EQ(glInteger(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(ri->stencilMode(), 0u);
    ri->popMask();
    ri->endPass();
}

TEST_F(GLRenderInterfaceTest, AntialiasScaleGivesShiftAndSampleLevel) {
    const int32_t maxLevel = context->platformContext()->caps().maxAntialiasLevel;
    const struct {
        int32_t scale, shift, level;
    } cases[] = {{1, 0, 0}, {2, 1, 1}, {3, 1, 2}, {4, 2, 2}, {7, 2, 2}, {8, 3, 2}, {16, 4, 2}};
    for (const auto& each : cases) {
        EXPECT_EQ(ri->setAntialiasScale(each.scale), each.shift) << each.scale;
        EXPECT_EQ(ri->sampleLevel(), std::min(each.level, maxLevel)) << each.scale;
        EXPECT_EQ(ri->antialiasScale(), each.scale);
    }
}

TEST_F(GLRenderInterfaceTest, DepthLayersStepDownAndRestartAboveMinusOne) {
    const SRECT whole{0, kTargetSize, 0, kTargetSize};
    ASSERT_TRUE(ri->beginTargetPass(*target, whole, false));
    ri->beginDepthLayer();
    EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GL_NOTEQUAL);
    EXPECT_TRUE(target->needed & GLRenderTarget::kClearDepth);
    ri->endDepthLayer();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    target->depthValue = -0.9995f;
    ri->beginDepthLayer();
    EXPECT_FLOAT_EQ(target->depthValue, 1.0f - 2.0f * 0.001f);
    ri->endDepthLayer();
    ri->endPass();
}

TEST_F(GLRenderInterfaceTest, BlendModesSendFactorsOnlyWhenTheyChange) {
    const struct {
        int32_t mode;
        bool enabled;
        GLint sourceColour, destinationColour, colourEquation;
    } cases[] = {
        {1, true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD},
        {3, true, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD},
        {9, true, GL_ONE, GL_ONE, GL_FUNC_REVERSE_SUBTRACT},
        {7, true, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_FUNC_ADD},
        {11, true, GL_ZERO, GL_SRC_ALPHA, GL_FUNC_ADD},
        {0, false, GL_ZERO, GL_SRC_ALPHA, GL_FUNC_ADD},
    };
    const SRECT whole{0, kTargetSize, 0, kTargetSize};
    ASSERT_TRUE(ri->beginTargetPass(*target, whole, false));
    for (const auto& each : cases) {
        ri->applyBlendMode(each.mode);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, each.enabled) << each.mode;
        EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), each.sourceColour) << each.mode;
        EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), each.destinationColour) << each.mode;
        EXPECT_EQ(glInteger(GL_BLEND_EQUATION_RGB), each.colourEquation) << each.mode;
    }
    // Mode 15 blends nothing and makes the next mode send its factors again.
    ri->applyBlendMode(11);
    ri->applyBlendMode(15);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(ri->blendState(), 0);
    glBlendFunc(GL_ONE, GL_ONE);
    ri->applyBlendMode(11);
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_ZERO);
    ri->endPass();
}

TEST(BlendModes, EffectiveModeAndDepthLayers) {
    // Levels: ids and modes from level 1 up.
    const auto stackOf = [](std::vector<std::pair<uint16_t, uint8_t>> levels) {
        BlendModeStack stack;
        stack.depth = uint8_t(levels.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            stack.layerIds[i + 1] = levels[i].first;
            stack.modes[i + 1] = levels[i].second;
        }
        return stack;
    };
    const struct {
        BlendModeStack stack;
        int32_t defaultMode;
        int32_t effective;
    } cases[] = {
        {stackOf({}), 1, 1},
        {stackOf({{0, 3}}), 1, 3},
        {stackOf({{5, 3}, {0, 4}}), 1, 4},
        {stackOf({{5, 3}, {7, 4}, {7, 1}}), 1, 1},
        {stackOf({{5, 3}, {7, 4}, {7, 1}}), 2, 2},
        {stackOf({{5, 1}, {6, 1}, {6, 1}}), 0, 1},
    };
    for (const auto& each : cases)
        EXPECT_EQ(effectiveBlendMode(&each.stack, each.defaultMode), each.effective)
            << int(each.stack.depth) << " " << each.defaultMode;
    EXPECT_EQ(effectiveBlendMode(nullptr, 5), 5);

    for (int32_t mode = 0; mode <= 14; ++mode) {
        const bool layered = (mode >= 3 && mode <= 10) || mode == 13 || mode == 14;
        EXPECT_EQ(needsDepthLayer(nullptr, mode, false), layered) << mode;
        EXPECT_TRUE(needsDepthLayer(nullptr, mode, true)) << mode;
    }
}

}  // namespace
