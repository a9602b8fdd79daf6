// The convolution and colour matrix filters drawn: rounding, bias, edges,
// bounds, the alpha-only, fixed-point and floating-point paths and the
// offsets' colour.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/filters/ColorMatrixFilter.h"
#include "display/filters/ConvolutionFilter.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

Canvas* makeMatrixTestCanvas(int32_t width, int32_t height, int32_t format, uint32_t) {
    return new PixelCanvas(width, height, format);
}

// The filter over a whole canvas into a canvas of the output's size.
std::unique_ptr<PixelCanvas> filteredWhole(const DisplayFilter& filter, PixelCanvas& source) {
    const SRECT whole{0, source.width(), 0, source.height()};
    SRECT bounds;
    filter.calcBounds(whole, whole, bounds, 1, {});
    auto out = std::make_unique<PixelCanvas>(bounds.xmax - bounds.xmin, bounds.ymax - bounds.ymin,
                                             kCanvasFormat8888);
    FilterContext context;
    context.makeCanvas = makeMatrixTestCanvas;
    EXPECT_TRUE(filter.applyFilter(&source, whole, out.get(), bounds, whole, {}, context));
    return out;
}

std::unique_ptr<ConvolutionFilter> convolution(int32_t columns, int32_t rows,
                                               std::initializer_list<float> weights) {
    auto filter = std::make_unique<ConvolutionFilter>();
    filter->matrixX = columns;
    filter->matrixY = rows;
    filter->matrixCount = columns * rows;
    filter->matrix = std::make_unique<float[]>(size_t(filter->matrixCount));
    std::copy(weights.begin(), weights.end(), filter->matrix.get());
    return filter;
}

TEST(MatrixFilterDrawTest, ConvolutionRoundsBiasesAndTreatsTheEdges) {
    PixelCanvas uniform{6, 5, kCanvasFormat8888};
    uniform.fill32(0xFF336699);
    struct ConvolutionCase {
        const char* name;
        float divisor;
        float bias;
        uint8_t clamp;
        uint32_t inside;  // at (3, 2) of the source
        uint32_t corner;  // the output's top-left pixel
    };
    const ConvolutionCase cases[] = {
        {"ones over nine", 9, 0, 1, 0xFF336699, 0xFF336699},
        {"bias one", 9, 1, 1, 0xFF34679A, 0xFF34679A},
        {"bias one half", 9, 0.5f, 1, 0xFF336699, 0xFF336699},
        // Outside the object the transparent colour: the corner sees one
        // of nine samples, alpha 28 and colours (5, 11, 17) premultiplied.
        {"no clamp", 9, 0, 0, 0xFF336699, 0x1C010102},
    };
    for (const ConvolutionCase& c : cases) {
        auto owned = convolution(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1});
        ConvolutionFilter& filter = *owned;
        filter.divisor = c.divisor;
        filter.bias = c.bias;
        filter.clamp = c.clamp;
        filter.preserveAlpha = 0;
        const auto out = filteredWhole(filter, uniform);
        ASSERT_EQ(out->width(), 8) << c.name;
        EXPECT_EQ(out->pixel32(4, 3), c.inside) << c.name;
        EXPECT_EQ(out->pixel32(0, 0), c.corner) << c.name << " " << std::hex << out->pixel32(0, 0);
    }
}

TEST(MatrixFilterDrawTest, AFourByFourMatrixGrowsTheBoundsByTwoAndNeverReadsOffTheCanvas) {
    SRECT out;
    convolution(4, 4, {})->calcBounds({0, 10, 0, 10}, {0, 10, 0, 10}, out, 1, {});
    EXPECT_TRUE(srectNearlyEqual(out, {-2, 12, -2, 12}, 0));
    // An object larger than its canvas, and an empty one, clamp to the
    // canvas's pixels or read the colour.
    PixelCanvas small{3, 3, kCanvasFormat8888};
    small.fill32(0xFF102030);
    auto owned = convolution(3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    ConvolutionFilter& centre = *owned;
    centre.color = 0xFF000000;
    for (const SRECT object : {SRECT{0, 40, 0, 40}, SRECT{0, 0, 0, 0}}) {
        PixelCanvas dest{12, 12, kCanvasFormat8888};
        FilterContext context;
        EXPECT_TRUE(centre.applyFilter(&small, {0, 10, 0, 10}, &dest, {-1, 11, -1, 11}, object, {}, context));
        EXPECT_EQ(dest.pixel32(2, 2), object.xmax > 0 ? 0xFF102030u : 0xFF000000u);
    }
    // Without the clamp the transparent colour stands outside the object:
    // the edge pixel keeps its colour, the output beyond it is clear.
    centre.clamp = 0;
    centre.color = 0;
    centre.preserveAlpha = 0;
    PixelCanvas dest{5, 5, kCanvasFormat8888};
    EXPECT_TRUE(centre.applyFilter(&small, {0, 3, 0, 3}, &dest, {-1, 4, -1, 4}, SRECT{0, 3, 0, 3}, {},
                                   FilterContext{}));
    EXPECT_EQ(dest.pixel32(1, 1), 0xFF102030u);
    EXPECT_EQ(dest.pixel32(0, 0), 0u);
    EXPECT_EQ(dest.pixel32(4, 2), 0u);
}

TEST(MatrixFilterDrawTest, ColourMatrixPathsAndOffsets) {
    PixelCanvas source{3, 1, kCanvasFormat8888};
    source.setPixel32(0, 0, 0x80402010);
    source.setPixel32(1, 0, 0xFFC08040);
    source.setPixel32(2, 0, 0x00000000);
    struct MatrixCase {
        const char* name;
        std::vector<float> matrix;  // none: the default identity
        bool alphaOnly;
        bool fixed;
        uint32_t out[3];
    };
    const MatrixCase cases[] = {
        {"identity", {}, true, false, {0x80402010, 0xFFC08040, 0}},
        {"half alpha",
         {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5f, 0},
         true,
         false,
         {0x40201008, 0x7F604020, 0}},
        {"offsets",
         {1, 0, 0, 0, 10, 0, 1, 0, 0, 20, 0, 0, 1, 0, 30, 0, 0, 0, 1, 255},
         false,
         true,
         {0xFF89543E, 0xFFCA945E, 0xFF0A141E}},
        {"a row summing to sixteen",
         {8, 8, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0},
         false,
         false,
         {0x80802010, 0xFFFF8040, 0}},
        {"alpha beyond 255",
         {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1.5f, 0},
         false,
         true,
         {0xC0603018, 0xFFC08040, 0}},
    };
    for (const MatrixCase& c : cases) {
        ColorMatrixFilter filter;
        std::copy(c.matrix.begin(), c.matrix.end(), filter.matrix);
        filter.prepare();
        EXPECT_EQ(filter.alphaOnly, c.alphaOnly) << c.name;
        EXPECT_EQ(filter.fixedValid, c.fixed) << c.name;
        const auto out = filteredWhole(filter, source);
        for (int32_t x = 0; x < 3; x++)
            EXPECT_EQ(out->pixel32(x, 0), c.out[x])
                << c.name << " " << x << " " << std::hex << out->pixel32(x, 0);
    }
}

}  // namespace
