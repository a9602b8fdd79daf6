#include <gtest/gtest.h>

#include <vector>

#include "content/parsing/ShapeParser.h"
#include "render/software/Canvas.h"
#include "render/software/GradientRamp.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/kernels/GradientSpans.h"
#include "tests/content/parsing/ShapeTestSupport.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

using namespace SwfGen;

// A linear gradient 2560 twips wide, centred 1280 twips right of the shape's
// origin, in a shape drawn at 20 twips a pixel on a grid of AA 4: its ramp
// runs over pixels 0 to 128.
TEST(FillMatrixTest, GradientInversesMapPixelsOntoTheRamp) {
    for (int32_t version : {23, 6}) {
        RenderHost host;
        PixelCanvas canvas(64, 4, kCanvasFormat8888);
        Rasterizer rasterizer(host);
        rasterizer.setup(&canvas, nullptr, 4);
        TestShapeContent content;
        content.version = version;
        std::vector<uint8_t> bytes =
            stylesThenEnd({FillStyle::gradient(kLinearGradient, fixedMatrix(5120, 0, 0, 5120, 1280, 0),
                                               {{0, 0xFF000000}, {255, 0xFF0000FF}})},
                          {});
        ShapeParser parser(content, bytes.data(), 0, int32_t(bytes.size()),
                           fixedMatrix(13107, 0, 0, 13107, 0, 0));  // 0.2: twips to sub-pixels
        parser.rasterizer = &rasterizer;
        ASSERT_EQ(parser.readStyles(), 1);
        RColor* fill = parser.fill(1);
        EXPECT_TRUE(fill->isPrepared());
        for (int32_t x : {0, 32, 64, 96, 127}) {
            EXPECT_NEAR(gradientIndexFixed(fill, x, 2), 2 * x, 1) << "x " << x << ", SWF " << version;
        }
    }
}

TEST(FillMatrixTest, WithoutARasterizerFillsAreNeitherComposedNorPrepared) {
    TestShapeContent content;
    std::vector<uint8_t> bytes = stylesThenEnd(
        {FillStyle::gradient(kRadialGradient, identityMatrix(), {{0, 0xFF000000}, {255, 0xFF0000FF}})}, {});
    ShapeParser parser(content, bytes.data(), 0, int32_t(bytes.size()), identityMatrix());
    ASSERT_EQ(parser.readStyles(), 1);
    EXPECT_FALSE(parser.fill(1)->isPrepared());
    EXPECT_TRUE(parser.fill(1)->gradient()->inverse.isIdentity());
}

}  // namespace
