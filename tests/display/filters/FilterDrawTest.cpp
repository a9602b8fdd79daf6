// Filters drawn: the quality factor, the bands a large output is split
// into, and the blur filter's bounds and both of its drawing paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/filters/BlurFilter.h"
#include "display/filters/ColorMatrixFilter.h"
#include "display/filters/DropShadowFilter.h"
#include "display/filters/FilterChain.h"
#include "display/filters/FilterList.h"
#include "render/software/RenderThreadPool.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

TEST(FilterDrawTest, QualityFactorsFollowTheTableThenHalfTheQuality) {
    const std::pair<int32_t, float> cases[] = {{0, 0.0f},  {1, 1.0f},  {10, 4.6f},
                                               {11, 5.0f}, {15, 7.0f}, {31, 15.0f}};
    for (auto [quality, factor] : cases)
        EXPECT_EQ(filterQualityFactor(quality), factor) << quality;
}

// Idle threads that run each job at once on the calling thread, noting
// which thread it was given to.
struct InlineBandPool final : RenderThreadPool {
    explicit InlineBandPool(int idleThreads) : idle(idleThreads) {}
    int processorCount() const override { return idle + 1; }
    int acquireIdleThreads(int wanted) override { return std::min(wanted, idle); }
    int countIdleThreads() override { return idle; }
    void startJob(int thread, Job job, void* data) override {
        running = thread;
        job(data);
        running = -1;
    }
    void waitUntilIdle(int) override {}
    int idle;
    int running = -1;
};

struct DrawnBand {
    int thread;
    int32_t first;
    int32_t end;
    int32_t sourceFirst;
    bool operator==(const DrawnBand&) const = default;
};

// A filter that notes the bands it is asked to draw.
class BandNotingFilter final : public DisplayFilter {
public:
    explicit BandNotingFilter(InlineBandPool& pool) : m_pool(pool) {}
    int32_t filterType() const override { return kBlur; }
    const char* scriptClassName() const override { return "bands"; }
    DisplayFilter* clone() const override { return nullptr; }
    bool equals(const DisplayFilter&) const override { return false; }
    void calcBounds(const SRECT&, const SRECT& inRect, SRECT& outRect, int32_t, FilterScale) const override {
        outRect = inRect;
    }
    bool applyFilterToCanvas(Canvas*, const SRECT& sourceRect, Canvas*, const SRECT& destRect, const SRECT&,
                             FilterScale, Canvas*, const SRECT&) const override {
        bands.push_back({m_pool.running, destRect.ymin, destRect.ymax, sourceRect.ymin});
        return true;
    }
    mutable std::vector<DrawnBand> bands;

private:
    InlineBandPool& m_pool;
};

TEST(FilterDrawTest, LargeOutputsAreSplitIntoEqualBandsWithTheRestOnTheCaller) {
    struct BandCase {
        SRECT dest;
        std::vector<DrawnBand> bands;
    };
    const BandCase cases[] = {
        {{0, 400, 0, 10}, {{-1, 0, 10, 100}}},  // 4000 pixels: the caller alone
        {{0, 500, 0, 10}, {{0, 0, 2, 100}, {1, 2, 4, 102}, {2, 4, 6, 104}, {-1, 6, 10, 106}}},
        {{0, 4001, 0, 1}, {{0, 0, 0, 100}, {1, 0, 0, 100}, {2, 0, 0, 100}, {-1, 0, 1, 100}}},
    };
    PixelCanvas source{8, 8, kCanvasFormat8888}, dest{4001, 10, kCanvasFormat8888};
    for (const BandCase& c : cases) {
        InlineBandPool pool{3};
        BandNotingFilter filter{pool};
        FilterContext context;
        context.threads = &pool;
        const SRECT sourceRect{0, 8, 100, 100 + c.dest.ymax};
        ASSERT_TRUE(filter.applyFilter(&source, sourceRect, &dest, c.dest, sourceRect, {}, context));
        EXPECT_EQ(filter.bands, c.bands) << c.dest.xmax;
        EXPECT_EQ(dest.lockCount(), 0);
        EXPECT_EQ(source.lockCount(), 0);
    }
}

Canvas* makeTestCanvas(int32_t width, int32_t height, int32_t format, uint32_t) {
    return new PixelCanvas(width, height, format);
}

// The filter's output for the whole source, written to a canvas of
// (margin + output + margin) pixels square.
std::vector<uint32_t> blurredThroughCanvas(const BlurFilter& blur, PixelCanvas& source, int32_t margin) {
    const SRECT sourceRect{0, source.width(), 0, source.height()};
    SRECT out;
    blur.calcBounds(sourceRect, sourceRect, out, 1, {});
    PixelCanvas dest{out.xmax - out.xmin + 2 * margin, out.ymax - out.ymin + 2 * margin, kCanvasFormat8888};
    dest.fill32(0x12345678);
    FilterContext context;
    context.makeCanvas = makeTestCanvas;
    EXPECT_TRUE(blur.applyFilter(&source, sourceRect, &dest, srectMoved(out, margin, margin), sourceRect, {},
                                 context));
    std::vector<uint32_t> inside;
    for (int32_t y = margin; y < dest.height() - margin; y++)
        for (int32_t x = margin; x < dest.width() - margin; x++)
            inside.push_back(dest.pixel32(x, y));
    if (margin > 0) {
        EXPECT_EQ(dest.pixel32(margin - 1, margin - 1), 0x12345678u) << "outside the output";
    }
    return inside;
}

TEST(FilterDrawTest, AUnitBlurOrQualityZeroCopiesThePixels) {
    PixelCanvas source{12, 9, kCanvasFormat8888};
    uint32_t next = 0x80000000;
    source.fill32With([&] { return next += 0x00010203; });
    struct UnitCase {
        double size;
        int32_t quality;
        int32_t grown;
    };
    for (const UnitCase c : {UnitCase{1.0, 1, 1}, UnitCase{6.0, 0, 0}}) {
        BlurFilter blur;
        blur.blurX = blur.blurY = c.size;
        blur.quality = c.quality;
        const std::vector<uint32_t> out = blurredThroughCanvas(blur, source, 0);
        const int32_t width = 12 + 2 * c.grown;
        ASSERT_EQ(out.size(), size_t(width * (9 + 2 * c.grown)));
        for (int32_t y = 0; y < 9 + 2 * c.grown; y++) {
            for (int32_t x = 0; x < width; x++) {
                const bool inside = x >= c.grown && x < 12 + c.grown && y >= c.grown && y < 9 + c.grown;
                EXPECT_EQ(out[size_t(y * width + x)], inside ? source.pixel32(x - c.grown, y - c.grown) : 0u)
                    << c.size << " " << x << "," << y;
            }
        }
    }
}

TEST(FilterDrawTest, TheBlurInTheDestinationAndInATemporarySurfaceAgree) {
    PixelCanvas source{40, 30, kCanvasFormat8888};
    for (int32_t y = 12; y < 18; y++)
        for (int32_t x = 15; x < 25; x++)
            source.setPixel32(x, y, y < 15 ? 0xFFFF8000u : 0x80004020u);
    BlurFilter blur;
    blur.blurX = 5.5;
    blur.blurY = 3;
    blur.quality = 2;
    const std::vector<uint32_t> inPlace = blurredThroughCanvas(blur, source, 0);
    const std::vector<uint32_t> temporary = blurredThroughCanvas(blur, source, 7);
    EXPECT_EQ(inPlace, temporary);
    SRECT out;
    blur.calcBounds({}, {0, 40, 0, 30}, out, 1, {});
    const int32_t width = out.xmax - out.xmin;
    // The colours spread beyond the square and soften inside it.
    const uint32_t edge = inPlace[size_t((15 - out.ymin) * width + (13 - out.xmin))];
    const uint32_t middle = inPlace[size_t((14 - out.ymin) * width + (20 - out.xmin))];
    EXPECT_GT(edge >> 24, 0u);
    EXPECT_LT(edge >> 24, middle >> 24);
    EXPECT_LT(middle >> 24, 255u);
    EXPECT_EQ(inPlace.front(), 0u);
}

TEST(FilterDrawTest, AChainFeedsEachFilterThePreviousOutput) {
    PixelCanvas source{16, 12, kCanvasFormat8888};
    for (int32_t y = 3; y < 9; y++)
        for (int32_t x = 4; x < 12; x++)
            source.setPixel32(x, y, 0xFFC08040);
    FilterList list;
    auto* blur = new BlurFilter();
    blur->blurX = 3;
    blur->blurY = 2;
    auto* glow = new GlowFilter();
    auto* halve = new ColorMatrixFilter();
    halve->matrix[18] = 0.5f;
    halve->prepare();
    list.append(blur);
    list.append(glow);
    list.append(halve);

    // Step by step, each output a canvas of its own.
    PixelCanvas* current = &source;
    std::vector<std::unique_ptr<PixelCanvas>> steps;
    FilterContext context;
    context.makeCanvas = makeTestCanvas;
    for (const DisplayFilter* filter = list.head(); filter; filter = filter->nextFilter()) {
        const SRECT in{0, current->width(), 0, current->height()};
        SRECT out;
        filter->calcBounds(in, in, out, 1, {});
        steps.push_back(
            std::make_unique<PixelCanvas>(out.xmax - out.xmin, out.ymax - out.ymin, kCanvasFormat8888));
        ASSERT_TRUE(filter->applyFilter(current, in, steps.back().get(), out, in, {}, context));
        current = steps.back().get();
    }
    const SRECT bounds = filterChainBounds(list, {0, 16, 0, 12}, {0, 16, 0, 12}, 1, {});
    ASSERT_EQ(bounds.xmax - bounds.xmin, current->width());
    ASSERT_EQ(bounds.ymax - bounds.ymin, current->height());
    PixelCanvas final{current->width(), current->height(), kCanvasFormat8888};
    ASSERT_TRUE(applyFilterChain(list, source, 16, 12, final, {}, context));
    EXPECT_EQ(final.pixels32(), current->pixels32());
    EXPECT_EQ(final.pixel32(0, 0) >> 24, 0u);
}

}  // namespace
