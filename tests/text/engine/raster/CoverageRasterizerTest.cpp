// The outline rasterizer: exact-area coverage of squares and bars, non-zero
// overlap, curve flattening and what it does at its depth bound, the size
// bounds, and the sub-pixel filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "text/engine/raster/CoverageRasterizer.h"

namespace {

constexpr int32_t kPx = 65536;

struct RasterFixture : ::testing::Test {
    FontError err = 0;
    CoveragePathSink sink;
    std::vector<uint8_t> pixels;
    BitmapRecord bitmap{};

    void SetUp() override { initCoveragePathSink(&sink, mallocFontAllocator(), &err); }
    void TearDown() override { freeCoveragePathSink(&sink); }

    void rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        sink.moveTo(&sink, x0, y0);
        sink.lineTo(&sink, x1, y0);
        sink.lineTo(&sink, x1, y1);
        sink.lineTo(&sink, x0, y1);
    }
    // Rasterizes into a 4 x 4 mask at the origin.
    void render(int32_t size = 4) {
        finishCoveragePath(&sink);
        pixels.assign(size_t(size * size), 0xEE);
        bitmap = {size, size, 0, 0, 0, 0, size, uint32_t(pixels.size()), pixels.data()};
        rasterizeCoverage(&sink, &bitmap);
    }
    uint8_t at(int32_t x, int32_t y) const { return pixels[size_t(y * bitmap.width + x)]; }
};

TEST_F(RasterFixture, UnitSquareCoversOnePixel) {
    rect(1 * kPx, 1 * kPx, 2 * kPx, 2 * kPx);
    finishCoveragePath(&sink);
    EXPECT_EQ(sink.left, 1);
    EXPECT_EQ(sink.right, 2);
    EXPECT_EQ(coverageByteCount(&sink), 1u);
    render();
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(at(x, y), x == 1 && y == 1 ? 255 : 0) << x << "," << y;
    EXPECT_EQ(err, 0u);
}

TEST_F(RasterFixture, HalfPixelBarGives128) {
    rect(1 * kPx, 0, 1 * kPx + kPx / 2, 3 * kPx);
    render();
    for (int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(at(1, y), 128);
        EXPECT_EQ(at(0, y), 0);
        EXPECT_EQ(at(2, y), 0);
    }
}

TEST_F(RasterFixture, OverlapOfOneWindingStaysFull) {
    rect(0, 0, 3 * kPx, 3 * kPx);
    rect(1 * kPx, 1 * kPx, 4 * kPx, 4 * kPx);
    render();
    EXPECT_EQ(at(1, 1), 255);
    EXPECT_EQ(at(2, 2), 255);
    EXPECT_EQ(at(3, 0), 0);
    EXPECT_EQ(at(0, 3), 0);
}

TEST_F(RasterFixture, CubicAlongItsChordIsOneLine) {
    sink.moveTo(&sink, 0, 0);
    sink.cubicTo(&sink, 1 * kPx, 2 * kPx, 2 * kPx, 4 * kPx, 3 * kPx, 6 * kPx);
    EXPECT_EQ(sink.lines.count, 4u);
    EXPECT_EQ(err, 0u);
}

// A quadratic is cut into 2^k equal pieces, k the least that makes each
// piece flat, whose ends are the curve's own points; its bounds are the
// raised cubic's.
TEST_F(RasterFixture, QuadraticBecomesEqualPiecesOnTheCurve) {
    struct Case {
        int32_t cx;              // control point (cx, 2 px), ends (0, 0) and (0, 4 px)
        uint32_t pieces;
        int32_t firstX, firstY;  // end of the first piece
    };
    const Case cases[] = {
        {kPx / 8, 1, 0, 4 * kPx},        // bend 1/4 px: flat
        {kPx, 2, kPx / 2, 2 * kPx},      // bend 2 px: halves
        {4 * kPx, 4, 3 * kPx / 2, kPx},  // bend 8 px: quarters
        {-4 * kPx, 4, -3 * kPx / 2, kPx},
    };
    for (const Case& c : cases) {
        resetCoveragePathSink(&sink);
        sink.moveTo(&sink, 0, 0);
        sink.quadTo(&sink, c.cx, 2 * kPx, 0, 4 * kPx);
        ASSERT_EQ(sink.lines.count, 4 * c.pieces) << c.cx;
        const auto* edges = reinterpret_cast<const int32_t*>(sink.lines.data);
        EXPECT_EQ(edges[2], c.firstX) << c.cx;
        EXPECT_EQ(edges[3], c.firstY) << c.cx;
        EXPECT_EQ(edges[4 * c.pieces - 2], 0) << c.cx;
        EXPECT_EQ(edges[4 * c.pieces - 1], 4 * kPx) << c.cx;
        // Two thirds of the way to the control point, rounded.
        const int32_t raised = int32_t((2 * int64_t(c.cx) + (c.cx >= 0 ? 1 : -1)) / 3);
        EXPECT_EQ(c.cx >= 0 ? sink.xMax : sink.xMin, raised) << c.cx;
    }
    EXPECT_EQ(err, 0u);
}

// A point of the cubic at t, in pixels.
std::pair<double, double> cubicAt(const int32_t* p, double t) {
    double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {(a * p[0] + b * p[2] + c * p[4] + d * p[6]) / kPx,
            (a * p[1] + b * p[3] + c * p[5] + d * p[7]) / kPx};
}

// Arches over the top of a glyph (font units of a 1000-unit em at 100 px,
// y flipped to grow downward from the baseline), each with its extremum
// inside: at the tenth level the piece holding the extremum still did not
// look monotone, and the glyph was refused. Closed by the chord, each
// covers the area between its curve and its chord.
TEST_F(RasterFixture, ArchWhoseExtremumNeverLooksMonotoneIsDrawn) {
    const int32_t arches[][8] = {{6, 294, 77, 766, 288, 768, 573, 294},
                                 {50, 216, 678, 812, 867, 385, 987, 155},
                                 {357, 254, 421, 917, 423, 333, 558, 129}};
    for (const auto& units : arches) {
        int32_t p[8];
        for (int32_t k = 0; k < 8; ++k)
            p[k] = int32_t(int64_t(k % 2 ? -units[k] : units[k]) * 100 * kPx / 1000);
        resetCoveragePathSink(&sink);
        sink.moveTo(&sink, p[0], p[1]);
        sink.cubicTo(&sink, p[2], p[3], p[4], p[5], p[6], p[7]);
        ASSERT_EQ(err, 0u) << units[0];
        finishCoveragePath(&sink);
        int32_t width = sink.right - sink.left, height = sink.bottom - sink.top;
        pixels.assign(size_t(width * height), 0);
        bitmap = {width, height, sink.left, sink.top, 0, 0, width, uint32_t(pixels.size()), pixels.data()};
        rasterizeCoverage(&sink, &bitmap);
        ASSERT_EQ(err, 0u) << units[0];
        double covered = 0;
        for (uint8_t v : pixels)
            covered += v / 255.0;
        double area = 0;
        std::pair<double, double> last = cubicAt(p, 0);
        for (int32_t k = 1; k <= 4096; ++k) {
            std::pair<double, double> next = cubicAt(p, k / 4096.0);
            area += last.first * next.second - next.first * last.second;
            last = next;
        }
        area += last.first * p[1] / double(kPx) - p[0] / double(kPx) * last.second;
        EXPECT_NEAR(covered, std::abs(area) / 2, std::abs(area) / 2 * 0.005) << units[0];
    }
}

// A curve far too bent for ten levels ends as the chords of its pieces at
// the tenth: at most 1024 lines, the last at the curve's end.
TEST_F(RasterFixture, CurvePastTheSubdivisionBoundEndsInChords) {
    const int32_t p[8] = {0, 0, 30000 * kPx, 30000 * kPx, -30000 * kPx, 30000 * kPx, 10 * kPx, 0};
    std::vector<std::pair<int32_t, int32_t>> ends;
    subdivideCubic(
        p,
        [](void* object, int32_t x, int32_t y) {
            static_cast<std::vector<std::pair<int32_t, int32_t>>*>(object)->push_back({x, y});
        },
        &ends, &err);
    EXPECT_EQ(err, 0u);
    ASSERT_FALSE(ends.empty());
    EXPECT_LE(ends.size(), size_t(1) << kMaxCurveSubdivision);
    EXPECT_EQ(ends.back(), std::make_pair(10 * kPx, 0));
}

TEST_F(RasterFixture, MaskPastSixteenMebibytesFailsBeforeAllocating) {
    rect(0, 0, 5000 * kPx, 5000 * kPx);
    finishCoveragePath(&sink);
    EXPECT_EQ(coverageByteCount(&sink), 0u);
    bitmap = {5000, 5000, 0, 0, 0, 0, 5000, 0xFFFFFFFF, nullptr};
    rasterizeCoverage(&sink, &bitmap);
    EXPECT_EQ(fontErrorKind(err), 15u);
}

TEST_F(RasterFixture, SubpixelFilters) {
    std::vector<uint8_t> row{0, 0, 0, 255, 0, 0, 0};
    BitmapRecord b{7, 1, 0, 0, 0, 0, 7, 7, row.data()};
    filterSubpixels5(&sink, &b);
    EXPECT_EQ(row, (std::vector<uint8_t>{0, 7, 78, 85, 78, 7, 0}));
    row = {0, 0, 0, 255, 0, 0, 0};
    filterSubpixels3(&sink, &b);
    EXPECT_EQ(row, (std::vector<uint8_t>{0, 0, 85, 85, 85, 0, 0}));
    CoverageRect r;
    rect(4 * kPx, 0, 7 * kPx, kPx);
    finishCoveragePath(&sink);
    coverageBounds(&sink, 2, 0, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 9);
}

}  // namespace

namespace {

using Polygon = std::vector<std::pair<double, double>>;

// The area of a polygon clipped to one pixel (Sutherland-Hodgman on the
// four sides), signed by the polygon's winding.
double clippedArea(const Polygon& polygon, double left, double top) {
    Polygon p = polygon;
    auto clip = [&](auto inside, auto cross) {
        Polygon out;
        for (size_t i = 0; i < p.size(); ++i) {
            auto a = p[i], b = p[(i + 1) % p.size()];
            if (inside(b)) {
                if (!inside(a))
                    out.push_back(cross(a, b));
                out.push_back(b);
            } else if (inside(a)) {
                out.push_back(cross(a, b));
            }
        }
        p = out;
    };
    auto atX = [](double x) {
        return [x](auto a, auto b) { return std::make_pair(x, a.second + (b.second - a.second) * (x - a.first) / (b.first - a.first)); };
    };
    auto atY = [](double y) {
        return [y](auto a, auto b) { return std::make_pair(a.first + (b.first - a.first) * (y - a.second) / (b.second - a.second), y); };
    };
    clip([&](auto q) { return q.first >= left; }, atX(left));
    clip([&](auto q) { return q.first <= left + 1; }, atX(left + 1));
    clip([&](auto q) { return q.second >= top; }, atY(top));
    clip([&](auto q) { return q.second <= top + 1; }, atY(top + 1));
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        auto a = p[i], b = p[(i + 1) % p.size()];
        area += a.first * b.second - b.first * a.second;
    }
    return area / 2;
}

TEST_F(RasterFixture, NotdefShapeMatchesExactPolygonArea) {
    // A notdef box at 100 px: an outer frame and an inner counter of the
    // other winding, at fractional positions, plus a slanted notch.
    const Polygon outer{{5.3, 2.7}, {60.6, 2.7}, {60.6, 80.2}, {33.1, 90.45}, {5.3, 80.2}};
    const Polygon inner{{12.8, 10.15}, {12.8, 72.9}, {53.35, 72.9}, {53.35, 10.15}};
    for (const Polygon* polygon : {&outer, &inner}) {
        sink.moveTo(&sink, int32_t((*polygon)[0].first * kPx), int32_t((*polygon)[0].second * kPx));
        for (size_t i = 1; i < polygon->size(); ++i)
            sink.lineTo(&sink, int32_t((*polygon)[i].first * kPx), int32_t((*polygon)[i].second * kPx));
    }
    render(100);
    ASSERT_EQ(err, 0u);
    int32_t worst = 0;
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            double area = std::fabs(clippedArea(outer, x, y) + clippedArea(inner, x, y));
            int32_t a = int32_t(std::lround(std::min(1.0, area) * 65536));
            int32_t expected = a ? (a - (a >> 8) + 128) >> 8 : 0;
            worst = std::max(worst, std::abs(expected - int32_t(at(x, y))));
        }
    EXPECT_LE(worst, 1);
}

}  // namespace

namespace {

// Curves and stars of several windings, some past the mask's edges, in
// masks of odd and even heights: the 128-bit sums give the portable loop's
// bytes.
TEST_F(RasterFixture, WideAndPortableSumsGiveTheSameBytes) {
    for (int32_t size : {1, 6, 7, 33}) {
        std::vector<uint8_t> portable;
        for (bool wide : {false, true}) {
            resetCoveragePathSink(&sink);
            const int32_t s = size * kPx;
            sink.moveTo(&sink, s / 2, -s / 7);
            sink.lineTo(&sink, s + s / 5, s - s / 3);
            sink.lineTo(&sink, -s / 9, s / 3);
            sink.lineTo(&sink, s, s / 3 + 77);
            sink.lineTo(&sink, s / 5, s + 3);
            sink.moveTo(&sink, s / 3, s / 3);
            sink.quadTo(&sink, s, 0, s - s / 4, s - s / 5);
            sink.cubicTo(&sink, s / 2, s, 0, s / 2, s / 3 + 1234, s / 2);
            rect(s / 4, s / 4 + 999, s / 2 + 4321, s / 2);
            rect(s / 2, s / 2, s / 4 + 555, s / 4 + 99);  // the other winding
            finishCoveragePath(&sink);
            pixels.assign(size_t(size * size), 0xEE);
            bitmap = {size, size, 0, 0, 0, 0, size, uint32_t(pixels.size()), pixels.data()};
            rasterizeCoverage(&sink, &bitmap, wide);
            ASSERT_EQ(err, 0u);
            if (!wide)
                portable = pixels;
        }
        EXPECT_EQ(pixels, portable) << size;
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0), int64_t(pixels.size())) << size;
    }
}

}  // namespace
