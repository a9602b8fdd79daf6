// The displacement map filter: the fetch moved by the map's channels in
// each mode, the maxima and bounds, a map smaller than the object, a source
// that is its destination (on one thread and in bands on four), an empty
// object, and equality.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/filters/DisplacementMapFilter.h"
#include "platform/ios/system/BackgroundThread.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/BackgroundRenderThreads.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

Canvas* displacementTestCanvas(int32_t width, int32_t height, int32_t format, uint32_t) {
    return new PixelCanvas(width, height, format);
}

// An opaque map of one colour.
std::unique_ptr<SBitmapCore> displacementMap(int32_t width, int32_t height, uint32_t argb) {
    auto core = std::make_unique<SBitmapCore>();
    EXPECT_TRUE(core->setup(bm32Bit, width, height, nullptr, false, false));
    for (int32_t y = 0; y < height; y++) {
        auto* row = reinterpret_cast<uint32_t*>(core->bits() + int64_t(y) * core->rowBytes());
        for (int32_t x = 0; x < width; x++) {
            row[x] = argb;
        }
    }
    core->setAlphaPresent(false);
    return core;
}

uint32_t displacementSourcePixel(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(20 * x) << 16 | uint32_t(20 * y) << 8;
}

// The filter over a w × h object at the origin, into a canvas of the
// output's size (or the source itself), row by row from the output's
// top-left.
std::vector<uint32_t> displaced(const DisplacementMapFilter& filter, int32_t w, int32_t h, bool inPlace = false,
                                RenderThreadPool* threads = nullptr) {
    PixelCanvas source(w, h, kCanvasFormat8888);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            source.setPixel32(x, y, displacementSourcePixel(x, y));
    const SRECT object{0, w, 0, h};
    SRECT out;
    filter.calcBounds(object, object, out, 1, {});
    PixelCanvas separate(out.xmax - out.xmin, out.ymax - out.ymin, kCanvasFormat8888);
    PixelCanvas& dest = inPlace ? source : separate;
    FilterContext context;
    context.makeCanvas = displacementTestCanvas;
    context.threads = threads;
    EXPECT_TRUE(filter.applyFilter(&source, object, &dest, out, object, {}, context));
    return dest.pixels32();
}

struct DisplacementModeCase {
    int32_t mode;
    uint32_t pixels[3];  // output columns 5, 6 and 7 of row 0
};

// Red 130 at scaleX 256: every pixel fetched from two columns right.
TEST(DisplacementMapFilter, EachModeFetchesPastTheObjectItsOwnWay) {
    auto map = displacementMap(8, 2, 0xFF828080u);
    const uint32_t colour = 0x80FF0000u;
    const DisplacementModeCase cases[] = {
        {DisplacementMapFilter::kWrap,
         {displacementSourcePixel(7, 0), displacementSourcePixel(0, 0), displacementSourcePixel(1, 0)}},
        {DisplacementMapFilter::kClamp,
         {displacementSourcePixel(7, 0), displacementSourcePixel(7, 0), displacementSourcePixel(7, 0)}},
        {DisplacementMapFilter::kIgnore,
         {displacementSourcePixel(7, 0), displacementSourcePixel(6, 0), displacementSourcePixel(7, 0)}},
        {DisplacementMapFilter::kColor, {displacementSourcePixel(7, 0), 0x80800000u, 0x80800000u}},
    };
    // The colour mode's output reaches two columns either side.
    auto column = [](const DisplacementModeCase& c, int32_t x) {
        return c.mode == DisplacementMapFilter::kColor ? size_t(x + 2) : size_t(x);
    };
    for (const DisplacementModeCase& c : cases) {
        DisplacementMapFilter filter;
        filter.setMap(map.get());
        filter.componentX = DisplacementMapFilter::kRed;
        filter.componentY = DisplacementMapFilter::kGreen;
        filter.scaleX = 256;
        filter.scaleY = 256;
        filter.mode = c.mode;
        filter.color = colour;
        const std::vector<uint32_t> out = displaced(filter, 8, 2);
        EXPECT_EQ(out[column(c, 0)], displacementSourcePixel(2, 0)) << c.mode;
        if (c.mode == DisplacementMapFilter::kColor) {
            // The uncovered border takes the colour.
            EXPECT_EQ(out[0], 0x80800000u);
            EXPECT_EQ(out[11], 0x80800000u);
        }
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(out[column(c, 5 + i)], c.pixels[i]) << "mode " << c.mode << " column " << 5 + i;
        }
    }
}

TEST(DisplacementMapFilter, MidGreyAndMixedComponentsMoveNothing) {
    auto grey = displacementMap(6, 6, 0xFF808080u);
    auto red = displacementMap(6, 6, 0xFFFF8080u);
    struct Case {
        SBitmapCore* map;
        int32_t componentX;
    } cases[] = {{grey.get(), DisplacementMapFilter::kRed}, {red.get(), 3}};
    for (const Case& c : cases) {
        DisplacementMapFilter filter;
        filter.setMap(c.map);
        filter.componentX = c.componentX;
        filter.scaleX = 1000;
        filter.mode = DisplacementMapFilter::kColor;
        const std::vector<uint32_t> out = displaced(filter, 6, 6);
        for (int32_t y = 0; y < 6; y++)
            for (int32_t x = 0; x < 6; x++)
                ASSERT_EQ(out[size_t(y * 6 + x)], displacementSourcePixel(x, y)) << x << "," << y;
    }
}

TEST(DisplacementMapFilter, OnlyTheColourModeGrowsTheBounds) {
    auto map = displacementMap(4, 4, 0xFFFF8080u);  // red 255: 127 from the middle
    DisplacementMapFilter filter;
    filter.setMap(map.get());
    filter.componentX = DisplacementMapFilter::kRed;
    filter.scaleX = 256;
    const SRECT object{0, 40, 0, 40};
    const SRECT part{10, 20, 10, 20};
    SRECT out;
    filter.mode = DisplacementMapFilter::kColor;
    filter.calcBounds(object, object, out, 1, {});
    EXPECT_EQ(out.xmin, -127);
    EXPECT_EQ(out.xmax, 40 + 127);
    EXPECT_EQ(out.ymin, 0);
    filter.mode = DisplacementMapFilter::kWrap;
    filter.calcBounds(object, part, out, 1, {});
    EXPECT_EQ(out.xmin, 0);
    EXPECT_EQ(out.xmax, 40);
    filter.calcBounds(object, object, out, 1, {});
    EXPECT_EQ(out.xmax, 40);
}

TEST(DisplacementMapFilter, WhereTheMapDoesNotReachTheObjectShowsUndisplaced) {
    auto map = displacementMap(3, 2, 0xFF818080u);  // one pixel right
    DisplacementMapFilter filter;
    filter.setMap(map.get());
    filter.componentX = DisplacementMapFilter::kRed;
    filter.scaleX = 256;
    filter.mapPointX = 2;
    const std::vector<uint32_t> out = displaced(filter, 8, 2);
    EXPECT_EQ(out[1], displacementSourcePixel(1, 0));
    EXPECT_EQ(out[2], displacementSourcePixel(3, 0));
    EXPECT_EQ(out[4], displacementSourcePixel(5, 0));
    EXPECT_EQ(out[5], displacementSourcePixel(5, 0));
}

// Every pixel reads its right neighbour's old value: no band reads what
// another wrote, in place and in bands on four threads alike.
TEST(DisplacementMapFilter, ASourceThatIsItsDestinationIsReadFromACopy) {
    auto map = displacementMap(96, 64, 0xFF818180u);
    DisplacementMapFilter filter;
    filter.setMap(map.get());
    filter.componentX = DisplacementMapFilter::kRed;
    filter.componentY = DisplacementMapFilter::kGreen;
    filter.scaleX = filter.scaleY = 256;
    filter.mode = DisplacementMapFilter::kClamp;
    const std::vector<uint32_t> separate = displaced(filter, 96, 64);
    EXPECT_EQ(separate[0], displacementSourcePixel(1, 1));
    EXPECT_EQ(displaced(filter, 96, 64, true), separate);
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
    EXPECT_EQ(displaced(filter, 96, 64, true, &pool), separate);
}

TEST(DisplacementMapFilter, WrappingAnEmptyObjectReadsNothing) {
    auto map = displacementMap(4, 4, 0xFFFF8080u);
    DisplacementMapFilter filter;
    filter.setMap(map.get());
    filter.componentX = DisplacementMapFilter::kRed;
    filter.scaleX = 256;
    PixelCanvas source(4, 4, kCanvasFormat8888), dest(4, 4, kCanvasFormat8888);
    dest.fill32(0x11223344u);
    const SRECT empty{0, 0, 0, 4};
    ASSERT_TRUE(source.lock(nullptr, 0));
    ASSERT_TRUE(dest.lock(nullptr, 0));
    EXPECT_TRUE(filter.applyFilterToCanvas(&source, {0, 4, 0, 4}, &dest, {0, 4, 0, 4}, empty, {}, &source,
                                           {0, 4, 0, 4}));
    dest.unlock(0);
    source.unlock(0);
    EXPECT_EQ(dest.pixel32(0, 0), 0u);
}

TEST(DisplacementMapFilter, FiltersDifferingOnlyInScaleYAreNotEqual) {
    DisplacementMapFilter a, b;
    a.scaleY = 1;
    b.scaleY = 2;
    EXPECT_FALSE(a.equals(b));
    b.scaleY = 1;
    EXPECT_TRUE(a.equals(b));
    std::unique_ptr<DisplayFilter> copy(a.clone());
    EXPECT_TRUE(copy->equals(a));
    EXPECT_STREQ(DisplacementMapFilter::modeName(7), "unknown");
    EXPECT_EQ(DisplacementMapFilter::modeFromText("CoLoR"), DisplacementMapFilter::kColor);
    EXPECT_EQ(DisplacementMapFilter::modeFromText("wraps"), DisplacementMapFilter::kWrap);
}

}  // namespace
