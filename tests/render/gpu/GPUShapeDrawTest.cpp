// GPUShape's draws through the render interface on Mesa: fills and thick
// strokes in pixels, the level of detail, the 16-bit vertex limit, the
// degenerate matrix and the hairline test.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/shape/GPUShapeBuilder.h"
#include "render/gpu/vector/GpuFill.h"
#include "tests/render/gpu/support/GLContextFixture.h"
#include "tests/render/gpu/support/OffscreenTestTarget.h"

namespace {

constexpr int32_t kShapeTargetSize = 32;
constexpr int32_t kTwips = 20;

class GPUShapeDrawTest : public GLContextFixture<GLGPUDisplayContext> {
protected:
    void SetUp() override {
        GLContextFixture::SetUp();
        if (IsSkipped())
            return;
        makeContext(kShapeTargetSize, kShapeTargetSize);
        ri = std::make_unique<GLRenderInterface>(*context);
        ASSERT_TRUE(ri->setupTextureFormats());
        target = std::make_unique<OffscreenTestTarget>(*context, kShapeTargetSize);
    }
    void TearDown() override {
        target.reset();
        ri.reset();
        GLContextFixture::TearDown();
    }

    // A square (pixels) with fill 1, stroked with line 1 when width > 0.
    std::unique_ptr<GPUShape> square(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t fill,
                                     float lineWidth, uint32_t lineColour, int32_t scaleMode = 0) {
        GPUShapeBuilder& b = ri->shapeBuilder();
        b.begin(1, lineWidth > 0 ? 1 : 0);
        b.setFill0(1, true);
        if (lineWidth > 0)
            b.setLineStyle(1);
        b.moveTo(x0 * kTwips, y0 * kTwips);
        b.lineTo(x1 * kTwips, y0 * kTwips);
        b.lineTo(x1 * kTwips, y1 * kTwips);
        b.lineTo(x0 * kTwips, y1 * kTwips);
        b.lineTo(x0 * kTwips, y0 * kTwips);
        std::unique_ptr<GPUShape> shape = b.end();
        auto* solid = new SolidColorFill();
        solid->setColour(fill);
        shape->setFillStyle(1, solid);
        if (lineWidth > 0) {
            auto* line = new GpuLineStyle();
            line->width = lineWidth;
            line->scaleMode = scaleMode;
            auto lineFill = std::make_unique<SolidColorFill>();
            lineFill->setColour(lineColour);
            line->fill = std::move(lineFill);
            line->join = GpuStrokeParameters::kJoinMiter;
            shape->setLineStyle(1, line);
        }
        return shape;
    }
    static GpuDrawState scaled(float a, float b, float c, float d) {
        GpuDrawState state{};
        state.matrix.setIdentity(MatrixForm::Float);
        state.matrix.a.real = a;
        state.matrix.b.real = b;
        state.matrix.c.real = c;
        state.matrix.d.real = d;
        return state;
    }
    bool openPass() {
        const SRECT whole{0, kShapeTargetSize, 0, kShapeTargetSize};
        return ri->beginStagePass(*target, &whole, 1, 0xFF000000);
    }

    std::unique_ptr<GLRenderInterface> ri;
    std::unique_ptr<OffscreenTestTarget> target;
};

using Rgba = std::array<uint8_t, 4>;

TEST_F(GPUShapeDrawTest, FillsAndThickStrokesReachTheirPixels) {
    std::unique_ptr<GPUShape> shape = square(8, 8, 24, 24, 0xFFFF0000, 4 * kTwips, 0xFF0000FF);
    ASSERT_TRUE(openPass());
    EXPECT_TRUE(shape->drawPlain(*ri, scaled(0.05f, 0, 0, 0.05f), nullptr));
    ri->endPass();
    const struct {
        int32_t x, y;
        Rgba rgba;
    } probes[] = {{16, 16, {255, 0, 0, 255}}, {11, 20, {255, 0, 0, 255}}, {8, 16, {0, 0, 255, 255}},
                  {16, 23, {0, 0, 255, 255}}, {6, 16, {0, 0, 255, 255}},  {3, 3, {0, 0, 0, 255}},
                  {28, 16, {0, 0, 0, 255}}};
    for (const auto& probe : probes)
        EXPECT_EQ(target->pixelAt(probe.x, probe.y), probe.rgba) << probe.x << ", " << probe.y;
}

TEST_F(GPUShapeDrawTest, VerticesAreReusedWhileTheToleranceStaysWithinAFactorOfFour) {
    std::unique_ptr<GPUShape> shape = square(2, 2, 30, 30, 0xFF00FF00, 0, 0);
    ASSERT_TRUE(openPass());
    // Magnified past 10 times the tolerance falls below a twip (0.25 at a
    // pixel a twip).
    const struct {
        float scale;
        float tolerance;
    } steps[] = {{0.0625f, 64}, {0.125f, 64}, {0.03125f, 64}, {0.25f, 4}, {1.0f, 0.25f}, {2.0f, 0.25f},
                 {0.015625f, 1024}};
    for (const auto& step : steps) {
        EXPECT_TRUE(shape->drawPlain(*ri, scaled(step.scale, 0, 0, step.scale), nullptr));
        EXPECT_EQ(shape->lastTolerance(), step.tolerance) << step.scale;
    }
    ri->endPass();
}

TEST_F(GPUShapeDrawTest, ADegenerateMatrixDrawsFillsButNoStrokes) {
    std::unique_ptr<GPUShape> shape = square(2, 2, 30, 30, 0xFF00FF00, 4 * kTwips, 0xFF0000FF);
    ASSERT_TRUE(openPass());
    EXPECT_TRUE(shape->drawPlain(*ri, scaled(0.05f, 0.05f, 0.05f, 0.05f), nullptr));
    const GPUStrokePath& stroke = *shape->strokePaths()[1];
    EXPECT_TRUE(stroke.triangles().empty());
    EXPECT_TRUE(stroke.hairlines().empty());
    EXPECT_FALSE(shape->fillPaths()[0]->triangles().empty());
    ri->endPass();
}

TEST_F(GPUShapeDrawTest, UnscaledLinesUpTo40TwipsAreHairlinesUnderAnyMatrix) {
    const struct {
        float width;
        float scale;
        bool hairline;
    } cases[] = {{40, 0.05f, true}, {40, 20.0f, true}, {41, 0.05f, false}, {41, 0.001f, false}};
    for (const auto& c : cases) {
        std::unique_ptr<GPUShape> shape =
            square(2, 2, 30, 30, 0xFF00FF00, c.width, 0xFF0000FF, GpuLineStyle::kScaleNone);
        ASSERT_TRUE(openPass());
        EXPECT_TRUE(shape->drawPlain(*ri, scaled(c.scale, 0, 0, c.scale), nullptr));
        ri->endPass();
        const GPUStrokePath& stroke = *shape->strokePaths()[1];
        EXPECT_EQ(!stroke.hairlines().empty(), c.hairline) << c.width << " at " << c.scale;
        EXPECT_EQ(!stroke.triangles().empty(), !c.hairline) << c.width << " at " << c.scale;
    }
}

TEST_F(GPUShapeDrawTest, AShapeOverTheVertexLimitIsNeverDrawn) {
    // Stroked straight edges take four vertices each.
    GPUShapeBuilder& b = ri->shapeBuilder();
    b.begin(0, 1);
    b.setLineStyle(1);
    b.moveTo(0, 0);
    for (int32_t i = 1; i <= 16500; ++i)
        b.lineTo(i * 10, (i & 1) * 10);
    std::unique_ptr<GPUShape> shape = b.end();
    auto* line = new GpuLineStyle();
    line->width = 20;
    line->fill = std::make_unique<SolidColorFill>();
    shape->setLineStyle(1, line);
    ASSERT_TRUE(openPass());
    EXPECT_FALSE(shape->drawPlain(*ri, scaled(0.05f, 0, 0, 0.05f), nullptr));
    EXPECT_TRUE(shape->failed());
    EXPECT_FALSE(shape->drawPlain(*ri, scaled(1.0f, 0, 0, 1.0f), nullptr));
    ri->endPass();
}

TEST_F(GPUShapeDrawTest, BitmapFillsSampleTheirCoreClampedOrRepeated) {
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bm32Bit, 2, 2, nullptr, false, false));
    const uint32_t pixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    core.lockBits(true);
    for (int32_t row = 0; row < 2; ++row)
        std::memcpy(core.bits() + row * core.rowBytes(), pixels + row * 2, 8);
    core.unlockBits();
    const struct {
        bool repeat;
        int32_t x, y;
        Rgba rgba;
    } probes[] = {{false, 4, 4, {255, 0, 0, 255}},     {false, 12, 4, {0, 255, 0, 255}},
                  {false, 4, 12, {0, 0, 255, 255}},    {false, 12, 12, {255, 255, 255, 255}},
                  {false, 28, 4, {0, 255, 0, 255}},    {true, 20, 4, {255, 0, 0, 255}},
                  {true, 28, 28, {255, 255, 255, 255}}};
    for (const auto& probe : probes) {
        std::unique_ptr<GPUShape> shape = square(0, 0, 32, 32, 0xFF000000, 0, 0);
        auto* bitmap = new BitmapFill();
        bitmap->setBitmap(&core, false);
        // A bitmap pixel is 8 pixels of the target.
        const float matrix[6] = {8.0f * kTwips, 0, 0, 8.0f * kTwips, 0, 0};
        bitmap->setMatrix(matrix);
        bitmap->repeat = probe.repeat;
        delete shape->fillStyle(1);
        shape->setFillStyle(1, bitmap);
        ASSERT_TRUE(openPass());
        EXPECT_TRUE(shape->drawPlain(*ri, scaled(0.05f, 0, 0, 0.05f), nullptr));
        ri->endPass();
        EXPECT_EQ(target->pixelAt(probe.x, probe.y), probe.rgba)
            << probe.x << ", " << probe.y << (probe.repeat ? " repeating" : " clamped");
    }
    // The core's texture goes before the interface that made it.
    core.releaseTextureBacking();
}

}  // namespace
