// The shader filter's display side: its bounds, the coordinates its program
// sees, the transparent border its input is sampled in, and what a filter
// without a program draws.
#include "display/filters/ShaderFilter.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "tests/render/shader/support/ShaderProgramBuilder.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

Canvas* makeShaderTestCanvas(int32_t width, int32_t height, int32_t format, uint32_t) {
    return new PixelCanvas(width, height, format);
}

CompiledShaderRef programOf(const ShaderProgramBuilder& builder) {
    auto shader = std::make_shared<CompiledShader>();
    shader->program = builder.build();
    return shader;
}

// Draws `filter` over a w x h object into a new surface of the bounds.
struct FilterRun {
    std::unique_ptr<PixelCanvas> canvas;
    bool drawn = false;
    PixelCanvas& out() { return *canvas; }
};
FilterRun drawFilter(const ShaderFilter& filter, PixelCanvas& object, bool flipped = false) {
    const SRECT whole{0, object.width(), 0, object.height()};
    SRECT bounds;
    filter.calcBounds(whole, whole, bounds, 1, {});
    FilterRun run;
    run.canvas = std::make_unique<PixelCanvas>(bounds.xmax - bounds.xmin, bounds.ymax - bounds.ymin,
                                               kCanvasFormat8888, flipped);
    run.out().fill32(0x11111111);
    FilterContext context;
    context.makeCanvas = makeShaderTestCanvas;
    run.drawn = filter.applyFilter(&object, whole, &run.out(), bounds, whole, {}, context);
    return run;
}

TEST(ShaderFilterBounds, ExtensionsGrowTheInputSaturated) {
    struct {
        int32_t left, right, top, bottom, unit;
        SRECT in, expected;
    } cases[] = {
        {10, 0, 5, 0, 1, {0, 20, 0, 10}, {-10, 20, -5, 10}},
        {1, 2, 3, 4, 20, {0, 20, 0, 10}, {-20, 60, -60, 90}},
        {INT_MAX, INT_MAX, 0, 0, 20, {-5, 5, 0, 1}, {INT_MIN, INT_MAX, 0, 1}},
    };
    for (const auto& c : cases) {
        ShaderFilter filter;
        filter.leftExtension = c.left;
        filter.rightExtension = c.right;
        filter.topExtension = c.top;
        filter.bottomExtension = c.bottom;
        SRECT out;
        filter.calcBounds(c.in, c.in, out, c.unit, {});
        EXPECT_EQ(out.xmin, c.expected.xmin);
        EXPECT_EQ(out.xmax, c.expected.xmax);
        EXPECT_EQ(out.ymin, c.expected.ymin);
        EXPECT_EQ(out.ymax, c.expected.ymax);
    }
}

// red = x + 10.5, green = y + 5.5: 1 at the pixel centre (-9.5, -4.5).
TEST(ShaderFilterDraw, TheProgramSeesPixelCentresOfTheUnextendedObject) {
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped);
        ShaderProgramBuilder b;
        b.coordX(0, 0).coordY(1, 0).constant(2, 10.5f).constant(3, 5.5f).constant(8, 1.0f / 255.0f);
        b.binary(kShaderAdd, 4, 0, 2).binary(kShaderAdd, 5, 1, 3).binary(kShaderMul, 4, 4, 8).binary(kShaderMul, 5, 5, 8);
        b.constant(6, 0.0f).constant(7, 1.0f).store(4).endGroup();
        ShaderFilter filter;
        filter.leftExtension = 10;
        filter.topExtension = 5;
        filter.setShader(nullptr, programOf(b));
        PixelCanvas object(7, 3, kCanvasFormat8888);
        object.fill32(0);
        FilterRun run = drawFilter(filter, object, flipped);
        ASSERT_TRUE(run.drawn);
        ASSERT_EQ(run.out().width(), 17);
        ASSERT_EQ(run.out().height(), 8);
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 17; x++)
                // A flipped canvas stores its rows bottom-up.
                ASSERT_EQ(run.out().pixel32(x, flipped ? 7 - y : y), 0xFF000000u | uint32_t(x + 1) << 16 | uint32_t(y + 1) << 8)
                    << x << "," << y;
    }
}

// Each output pixel samples the input half a pixel to its right,
// bilinearly: the last object pixel mixes with the transparent border, and
// beyond it nothing is read.
TEST(ShaderFilterDraw, BilinearSamplingAtTheEdgeMixesInOnlyTheTransparentBorder) {
    ShaderProgramBuilder b;
    b.coordX(0, 0).coordY(1, 0).constant(2, 0.5f).binary(kShaderAdd, 0, 0, 2).sample(4, 1, 0, 1, true).store(4).endGroup();
    ShaderFilter filter;
    filter.rightExtension = 2;
    filter.setShader(nullptr, programOf(b));
    PixelCanvas object(2, 1, kCanvasFormat8888);
    object.fill32(0xFFFFFFFF);
    FilterRun run = drawFilter(filter, object);
    ASSERT_TRUE(run.drawn);
    const uint32_t expected[4] = {0xFFFFFFFF, 0x80808080, 0, 0};
    for (int32_t x = 0; x < 4; x++)
        EXPECT_EQ(run.out().pixel32(x, 0), expected[x]) << x;
}

TEST(ShaderFilterDraw, WithoutAProgramNothingIsDrawnAndCopiesLoseTheirProgram) {
    ShaderProgramBuilder b;
    b.constant(7, 1.0f).store(4).endGroup();
    ShaderFilter filter;
    filter.leftExtension = 3;
    // A Shader named outside any player: held, never followed.
    alignas(16) char shaderIdentity[16] = {};
    filter.setShader(std::make_shared<HeldShader>(nullptr, reinterpret_cast<Nerith::ScriptInstance*>(shaderIdentity)),
                     programOf(b));
    std::unique_ptr<DisplayFilter> copy(filter.clone());
    auto& copied = static_cast<ShaderFilter&>(*copy);
    EXPECT_TRUE(copied.equals(filter));
    EXPECT_EQ(copied.shader(), filter.shader());
    EXPECT_FALSE(ShaderFilter().equals(filter));
    EXPECT_EQ(copied.leftExtension, 3);
    EXPECT_FALSE(copied.hasProgram());
    PixelCanvas object(5, 5, kCanvasFormat8888);
    object.fill32(0xFFFFFFFF);
    FilterRun run = drawFilter(copied, object);
    EXPECT_FALSE(run.drawn);
    EXPECT_EQ(run.out().pixel32(4, 4), 0x11111111u);
    EXPECT_TRUE(drawFilter(filter, object).drawn);
}

}  // namespace
