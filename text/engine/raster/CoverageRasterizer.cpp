// Coverage by exact area: each edge deposits, per pixel row, the signed
// area it leaves to its right in the pixels it crosses and the rest in the
// pixel after; a running sum along the row then gives every pixel's
// winding-weighted coverage, which non-zero filling clamps to one.
#include "text/engine/raster/CoverageRasterizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/engine/cff/Fixed30.h"

namespace {

enum RasterSite : uint32_t {
    kSiteRange = 2,
    kSiteTooMany = 3,
    kSiteMaskSize = 4,
    kSiteBuffer = 5,
    kSiteMemory = 6,
};

constexpr int32_t kMaxCoordinate = 0x7FFF0000;
// A curve piece is flat when its control points lie within 150/256 pixel
// of the chord's thirds; for a quadratic that bounds its second
// difference, in 16.16.
constexpr uint64_t kFlatQuadraticBend = 150 << 8;

bool failed(const CoveragePathSink* s) { return *s->status != 0; }

void fail(CoveragePathSink* s, uint32_t kind, uint32_t site) { setStatus(s->status, kind, kFontModuleRasterizer, site); }

void extend(CoveragePathSink* s, int32_t x, int32_t y) {
    s->xMin = std::min(s->xMin, x), s->yMin = std::min(s->yMin, y);
    s->xMax = std::max(s->xMax, x), s->yMax = std::max(s->yMax, y);
}

void addEdge(CoveragePathSink* s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (y0 == y1 || failed(s))
        return;
    if (std::abs(int64_t(x0)) > kMaxCoordinate || std::abs(int64_t(x1)) > kMaxCoordinate ||
        std::abs(int64_t(y0)) > kMaxCoordinate || std::abs(int64_t(y1)) > kMaxCoordinate) {
        fail(s, kFontKindOutOfRange, kSiteRange);
        return;
    }
    // Grid lines the edge crosses, counted before anything is stored.
    uint64_t crossings = uint64_t(std::abs((int64_t(y1) >> 16) - (int64_t(y0) >> 16))) +
                         uint64_t(std::abs((int64_t(x1) >> 16) - (int64_t(x0) >> 16))) + 1;
    if (++s->segments > kMaxRasterSegments || s->crossings + crossings > kMaxRasterCrossings) {
        fail(s, kFontKindTooComplex, kSiteTooMany);
        return;
    }
    s->crossings += uint32_t(crossings);
    // The list doubles rather than growing by the array's small step: a
    // glyph has hundreds of edges.
    uint32_t at = s->lines.count;
    if (at + 4 > s->lines.capacity &&
        (!growArrayReserve(&s->lines, std::max<uint32_t>(256, 2 * s->lines.capacity)) ||
         !growArraySetCount(&s->lines, at + 4)))
        return;
    s->lines.count = at + 4;
    const int32_t edge[4] = {x0, y0, x1, y1};
    std::memcpy(s->lines.data + size_t(at) * sizeof(int32_t), edge, sizeof edge);
}

void closeContour(CoveragePathSink* s) {
    if (s->contourOpen && (s->x != s->startX || s->y != s->startY))
        addEdge(s, s->x, s->y, s->startX, s->startY);
    s->contourOpen = false;
}

void sinkMoveTo(CoveragePathSink* s, int32_t x, int32_t y) {
    if (failed(s))
        return;
    closeContour(s);
    extend(s, x, y);
    s->x = s->startX = x;
    s->y = s->startY = y;
    s->contourOpen = true;
}

void sinkLineTo(CoveragePathSink* s, int32_t x, int32_t y) {
    if (failed(s))
        return;
    extend(s, x, y);
    addEdge(s, s->x, s->y, x, y);
    s->x = x, s->y = y;
    s->contourOpen = true;
}

// Flat when, per axis, the points are monotone and the control points lie
// within 150/256 pixel of the chord's thirds.
bool flatEnough(const int32_t* p) {
    for (int32_t axis = 0; axis < 2; ++axis) {
        int32_t a = p[axis] >> 8, b = p[2 + axis] >> 8, c = p[4 + axis] >> 8, d = p[6 + axis] >> 8;
        bool monotone = (a <= b && b <= c && c <= d) || (a >= b && b >= c && c >= d);
        int32_t d1 = b - a, d2 = c - a, d3 = d - a;
        if (!monotone || std::abs(d3 - 3 * d1) > 150 || std::abs(2 * d3 - 3 * d2) > 150)
            return false;
    }
    return true;
}

void splitCubic(const int32_t* p, int32_t* left, int32_t* right) {
    for (int32_t axis = 0; axis < 2; ++axis) {
        int64_t p0 = p[axis], p1 = p[2 + axis], p2 = p[4 + axis], p3 = p[6 + axis];
        int64_t a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
        int64_t ab = (a + b) / 2, bc = (b + c) / 2, mid = (ab + bc) / 2;
        left[axis] = int32_t(p0), left[2 + axis] = int32_t(a), left[4 + axis] = int32_t(ab), left[6 + axis] = int32_t(mid);
        right[axis] = int32_t(mid), right[2 + axis] = int32_t(bc), right[4 + axis] = int32_t(c), right[6 + axis] = int32_t(p3);
    }
}

// The cubic halved, depth first, left half first, until each piece is
// flat or as deep as the bound; each piece's end goes to `line`. A
// template over the line's taker, so that the rasterizer's own edges are
// added without a call through a pointer per piece; a stack of pieces
// instead of recursion.
//
// A piece at the bound is drawn as its chord: it spans 1/1024 of the
// curve, and what keeps it from passing the flatness test is most often
// not its bend but an extremum inside it, where the halved control points
// (rounded in 16.16, measured in 1/256 pixel) straddle a unit and never
// look monotone however often it is halved. Such a curve of a large glyph
// was once refused, and the glyph drawn blank.
template <typename Line>
void subdivide(const int32_t* p, Line& line, FontError* status) {
    struct Piece {
        int32_t points[8];
        int32_t depth;
    };
    // Each split replaces one piece by two one level deeper, and a piece
    // at the bound is never split: one piece per level, and the last two.
    Piece stack[kMaxCurveSubdivision + 2];
    int32_t top = 0;
    std::memcpy(stack[0].points, p, sizeof stack[0].points);
    stack[0].depth = 0;
    while (top >= 0) {
        if (*status)
            return;
        Piece& piece = stack[top];
        if (piece.depth == kMaxCurveSubdivision || flatEnough(piece.points)) {
            line(piece.points[6], piece.points[7]);
            --top;
            continue;
        }
        // Split in place: the right half replaces the piece (each axis's
        // four values are read before its halves are written), the left
        // half goes on top.
        const int32_t depth = piece.depth + 1;
        splitCubic(piece.points, stack[top + 1].points, piece.points);
        piece.depth = depth;
        stack[top + 1].depth = depth;
        ++top;
    }
}

void sinkCubicTo(CoveragePathSink* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    if (failed(s))
        return;
    const int32_t p[8] = {s->x, s->y, x1, y1, x2, y2, x3, y3};
    extend(s, x1, y1);
    extend(s, x2, y2);
    auto line = [s](int32_t x, int32_t y) { sinkLineTo(s, x, y); };
    subdivide(p, line, s->status);
}

// A quadratic goes straight to lines, never raised to a cubic: its second
// difference is the same all along, so each of 2^k equal pieces bends by
// the whole curve's bend over 4^k, and the least k that leaves every
// piece as flat as a cubic's piece must be (150/256 pixel) gives the
// pieces a halving would. Their ends are the curve's own points, rounded
// half up from exact integers: the same bytes on every machine.
void sinkQuadTo(CoveragePathSink* s, int32_t cx, int32_t cy, int32_t x, int32_t y) {
    if (failed(s))
        return;
    const int64_t x0 = s->x, y0 = s->y;
    // The bounds take the raised cubic's control points, as for a cubic;
    // they lie between the ends and the control point, so they only count
    // when the control point is outside the bounds so far.
    extend(s, x, y);
    if (cx < s->xMin || cx > s->xMax || cy < s->yMin || cy > s->yMax) {
        int32_t c[4];
        elevateQuadratic(int32_t(x0), int32_t(y0), cx, cy, x, y, c);
        extend(s, c[0], c[1]);
        extend(s, c[2], c[3]);
    }
    const int64_t ax = x0 - 2 * int64_t(cx) + x, ay = y0 - 2 * int64_t(cy) + y;
    uint64_t bend = uint64_t(std::max(ax < 0 ? -ax : ax, ay < 0 ? -ay : ay));
    int32_t k = 0;
    for (; bend > kFlatQuadraticBend; bend >>= 2)
        ++k;
    if (k == 0) {
        addEdge(s, s->x, s->y, x, y);
        s->x = x, s->y = y;
        s->contourOpen = true;
        return;
    }
    // Point i of n is p0 + (b i n + a i^2) / n^2 with b = 2 (c - p0): the
    // numerator steps by b n + a (2 i + 1).
    const int32_t n = 1 << k, shift = 2 * k;
    const int64_t half = int64_t(1) << (shift - 1);
    const int64_t bx = 2 * (int64_t(cx) - x0), by = 2 * (int64_t(cy) - y0);
    int64_t stepX = bx * n + ax, stepY = by * n + ay;
    int64_t sumX = 0, sumY = 0;
    int32_t px = s->x, py = s->y;
    for (int32_t i = 1; i < n; ++i) {
        sumX += stepX, sumY += stepY;
        stepX += 2 * ax, stepY += 2 * ay;
        const int32_t qx = int32_t(x0 + ((sumX + half) >> shift)), qy = int32_t(y0 + ((sumY + half) >> shift));
        addEdge(s, px, py, qx, qy);
        px = qx, py = qy;
    }
    addEdge(s, px, py, x, y);
    s->x = x, s->y = y;
    s->contourOpen = true;
}

// Floor and ceiling of a coordinate of the mask (well within 32 bits),
// without the library's general rounding.
int32_t floorToInt(double v) {
    const int32_t t = int32_t(v);
    return t - (double(t) > v ? 1 : 0);
}
int32_t ceilToInt(double v) {
    const int32_t t = int32_t(v);
    return t + (double(t) < v ? 1 : 0);
}

// The cells of two rows lie side by side, column by column (row 2k's
// cell c at 2c, row 2k + 1's at 2c + 1, pairs one after the other), so
// that a pair is summed in one 128-bit lane. The cells of `row`:
double* rowCells(double* acc, int32_t stride, int32_t row) {
    return acc + size_t(row >> 1) * 2 * size_t(stride) + size_t(row & 1);
}

// Deposits one edge's area into the accumulation rows (coordinates in
// pixels relative to the mask, y down).
void depositEdge(double* acc, int32_t width, int32_t height, double x0, double y0, double x1, double y1) {
    double dir = 1.0;
    if (y0 > y1) {
        std::swap(x0, x1), std::swap(y0, y1);
        dir = -1.0;
    }
    double dxdy = (x1 - x0) / (y1 - y0);
    // Rows above the mask take nothing.
    int32_t row = std::max(0, floorToInt(y0));
    int32_t last = std::min(height, ceilToInt(y1));
    const int32_t stride = width + 2;
    if (x0 == x1) {
        // A vertical edge (a stem's side): the same two cells in every
        // row, with the very values the general rows below would give (its
        // x is x0 in each, whole or not).
        const int32_t loCell = floorToInt(x0);
        const double middle = 0.5 * (x0 + x0) - loCell;
        const size_t left = size_t(std::clamp(loCell + 1, 0, width + 1));
        const size_t right = size_t(std::clamp(loCell + 2, 0, width + 1));
        for (; row < last; ++row) {
            const double top = std::max(double(row), y0), bottom = std::min(double(row + 1), y1);
            const double d = (bottom - top) * dir;
            double* line = rowCells(acc, stride, row);
            line[2 * left] += d * (1.0 - middle);
            line[2 * right] += d * middle;
        }
        return;
    }
    for (; row < last; ++row) {
        double top = std::max(double(row), y0), bottom = std::min(double(row + 1), y1);
        double dy = bottom - top;
        double xa = x0 + (top - y0) * dxdy, xb = x0 + (bottom - y0) * dxdy;
        double d = dy * dir;
        double lo = std::min(xa, xb), hi = std::max(xa, xb);
        double* line = rowCells(acc, stride, row);
        // Pixel c is cell c + 1; cell 0 gathers what lies left of the mask.
        auto add = [&](int32_t column, double value) { line[2 * std::clamp(column + 1, 0, width + 1)] += value; };
        int32_t loCell = floorToInt(lo);
        int32_t hiCell = ceilToInt(hi);
        if (hiCell <= loCell + 1) {
            double middle = 0.5 * (xa + xb) - loCell;
            add(loCell, d * (1.0 - middle));
            add(loCell + 1, d * middle);
        } else {
            double s = 1.0 / (hi - lo);
            double loFraction = lo - loCell;
            double a0 = 0.5 * s * (1.0 - loFraction) * (1.0 - loFraction);
            double hiFraction = hi - hiCell + 1.0;
            double am = 0.5 * s * hiFraction * hiFraction;
            add(loCell, d * a0);
            if (hiCell == loCell + 2) {
                add(loCell + 1, d * (1.0 - a0 - am));
            } else {
                double a1 = s * (1.5 - loFraction);
                add(loCell + 1, d * (a1 - a0));
                for (int32_t c = loCell + 2; c < hiCell - 1; ++c)
                    add(c, d * s);
                double a2 = a1 + (hiCell - loCell - 3) * s;
                add(hiCell - 1, d * (1.0 - a2 - am));
            }
            add(hiCell, d * am);
        }
    }
}

// A pixel's byte from its winding-weighted area: the area, at most 1,
// in 16.16 rounded (it is not negative: truncation after adding the half,
// clamped before it, which gives the same value); the sum stays far below
// 2^47 (at most the edge count).
uint8_t coverageByte(double sum) {
    const int32_t value = int32_t(std::min(std::fabs(sum) * 65536.0 + 0.5, 65536.0));
    // No branch for empty pixels: 0 maps to 0 as it is.
    return uint8_t((value - (value >> 8) + 128) >> 8);
}

// One pair of rows summed along into coverage bytes (the second row's
// bytes only when `both`), the cells cleared behind for the next mask:
// the portable loop.
void coverPairPortable(double* cells, int32_t width, uint8_t* first, uint8_t* second, bool both) {
    double sum0 = cells[0], sum1 = cells[1];  // area left of the mask
    cells[0] = cells[1] = 0.0;
    for (int32_t column = 0; column < width; ++column) {
        double* cell = cells + 2 * (column + 1);
        sum0 += cell[0], sum1 += cell[1];
        cell[0] = cell[1] = 0.0;
        first[column] = coverageByte(sum0);
        if (both)
            second[column] = coverageByte(sum1);
    }
    // Right of the mask: deposited, never read.
    cells[2 * (width + 1)] = cells[2 * (width + 1) + 1] = 0.0;
}

#if defined(__SSE2__)
// The same with both rows' running sums in one lane: every step the same
// operations as coverageByte's, two at a time.
void coverPairWide(double* cells, int32_t width, uint8_t* first, uint8_t* second, bool both) {
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d scale = _mm_set1_pd(65536.0), half = _mm_set1_pd(0.5), full = _mm_set1_pd(65536.0);
    const __m128i rounding = _mm_set1_epi32(128);
    const __m128d zero = _mm_setzero_pd();
    __m128d sum = _mm_loadu_pd(cells);
    _mm_storeu_pd(cells, zero);
    for (int32_t column = 0; column < width; ++column) {
        double* cell = cells + 2 * (column + 1);
        sum = _mm_add_pd(sum, _mm_loadu_pd(cell));
        _mm_storeu_pd(cell, zero);
        const __m128d area = _mm_min_pd(_mm_add_pd(_mm_mul_pd(_mm_and_pd(sum, magnitude), scale), half), full);
        const __m128i value = _mm_cvttpd_epi32(area);
        const __m128i bytes = _mm_srai_epi32(_mm_add_epi32(_mm_sub_epi32(value, _mm_srai_epi32(value, 8)), rounding), 8);
        first[column] = uint8_t(_mm_cvtsi128_si32(bytes));
        if (both)
            second[column] = uint8_t(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)));
    }
    _mm_storeu_pd(cells + 2 * (width + 1), zero);
}
#endif

void coverPair(double* cells, int32_t width, uint8_t* first, uint8_t* second, bool both, bool wide) {
#if defined(__SSE2__)
    if (wide) {
        coverPairWide(cells, width, first, second, both);
        return;
    }
#endif
    (void)wide;
    coverPairPortable(cells, width, first, second, both);
}

}  // namespace

void initCoveragePathSink(CoveragePathSink* s, FontAllocator* allocator, FontError* status) {
    std::memset(s, 0, sizeof *s);
    s->moveTo = sinkMoveTo;
    s->lineTo = sinkLineTo;
    s->quadTo = sinkQuadTo;
    s->cubicTo = sinkCubicTo;
    s->allocator = allocator;
    s->status = status;
    growArrayInit(&s->lines, allocator, status, sizeof(int32_t));
    resetCoveragePathSink(s);
}

void subdivideCubic(const int32_t p[8], void (*line)(void* object, int32_t x, int32_t y), void* object,
                    FontError* status) {
    auto taker = [line, object](int32_t x, int32_t y) { line(object, x, y); };
    subdivide(p, taker, status);
}

void resetCoveragePathSink(CoveragePathSink* s) {
    growArrayClear(&s->lines);
    s->xMin = s->yMin = INT_MAX;
    s->xMax = s->yMax = INT_MIN;
    s->left = s->top = s->right = s->bottom = 0;
    s->contourOpen = false;
    s->segments = s->crossings = 0;
}

void freeCoveragePathSink(CoveragePathSink* s) {
    growArrayFree(&s->lines);
    if (s->cells)
        s->allocator->free(s->allocator, s->cells);
    s->cells = nullptr;
    s->cellCapacity = 0;
}

void trimCoveragePathSink(CoveragePathSink* s, size_t bytes) {
    if (s->lines.byteSize > bytes)
        growArrayFree(&s->lines);
    if (s->cellCapacity * sizeof(double) > bytes) {
        s->allocator->free(s->allocator, s->cells);
        s->cells = nullptr;
        s->cellCapacity = 0;
    }
}

void finishCoveragePath(CoveragePathSink* s) {
    if (failed(s))
        return;
    closeContour(s);
    if (s->xMax < s->xMin) {
        s->left = s->top = s->right = s->bottom = 0;
        return;
    }
    s->left = s->xMin >> 16;
    s->top = s->yMin >> 16;
    s->right = int32_t((int64_t(s->xMax) + 0xFFFF) >> 16);
    s->bottom = int32_t((int64_t(s->yMax) + 0xFFFF) >> 16);
}

void coverageBounds(const CoveragePathSink* s, int32_t renderMode, uint32_t options, CoverageRect* out) {
    *out = {s->left, s->top, s->right, s->bottom};
    if (renderMode == 2 && out->right > out->left) {
        int32_t widen = (options & 8) ? 1 : 2;
        out->left = floorTo3(out->left - widen);
        out->right = ceilTo3(out->right + widen);
    }
}

uint32_t coverageByteCount(const CoveragePathSink* s) {
    if (failed(s))
        return 0;
    int64_t bytes = int64_t(s->right - s->left) * int64_t(s->bottom - s->top);
    return bytes > kMaxCoverageBytes ? 0 : uint32_t(bytes);
}

void finishCoverageBitmap(CoveragePathSink* sink, int32_t renderMode, uint32_t options, BitmapRecord* bitmap,
                          const BufferAllocator* buffers, uint32_t module, uint32_t site, FontError* err,
                          CoverageRect* bounds) {
    finishCoveragePath(sink);
    coverageBounds(sink, renderMode, options, bounds);
    const int32_t width = bounds->right - bounds->left, height = bounds->bottom - bounds->top;
    const uint64_t needed = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0));
    if (!*err && needed > uint64_t(kMaxCoverageBytes))
        setStatus(err, kFontKindTooComplex, module, site);
    if (!*err && needed > bitmap->capacity) {
        void* grown = buffers ? buffers->grow(buffers->object, bitmap->buffer, size_t(needed)) : nullptr;
        if (!grown) {
            setStatus(err, kFontKindBufferGrowth, module, site);
        } else {
            bitmap->buffer = static_cast<uint8_t*>(grown);
            bitmap->capacity = uint32_t(needed);
        }
    }
}

void rasterizeCoverage(CoveragePathSink* s, BitmapRecord* bitmap, bool wideSums) {
    if (failed(s))
        return;
    int32_t width = bitmap->width, height = bitmap->height;
    int64_t bytes = int64_t(width) * height;
    if (width < 0 || height < 0 || bytes > kMaxCoverageBytes) {
        fail(s, kFontKindTooComplex, kSiteMaskSize);
        return;
    }
    if (bytes > int64_t(bitmap->capacity)) {
        fail(s, kFontKindTooComplex, kSiteBuffer);
        return;
    }
    if (bytes == 0)
        return;
    // Rows go in pairs: an odd count has one more, never drawn.
    const size_t cells = size_t(width + 2) * size_t(height + (height & 1));
    if (cells > s->cellCapacity) {
        auto* grown = static_cast<double*>(s->allocator->alloc(s->allocator, cells * sizeof(double)));
        if (!grown) {
            fail(s, kFontKindOutOfMemory, kSiteMemory);
            return;
        }
        if (s->cells)
            s->allocator->free(s->allocator, s->cells);
        std::fill(grown, grown + cells, 0.0);
        s->cells = grown;
        s->cellCapacity = cells;
    }
    double* acc = s->cells;
    const int32_t* e = reinterpret_cast<const int32_t*>(s->lines.data);
    double ox = bitmap->left, oy = bitmap->top;
    for (uint32_t i = 0; i + 3 < s->lines.count; i += 4)
        depositEdge(acc, width, height, e[i] / 65536.0 - ox, e[i + 1] / 65536.0 - oy, e[i + 2] / 65536.0 - ox,
                    e[i + 3] / 65536.0 - oy);
    const int32_t stride = width + 2;
    for (int32_t row = 0; row < height; row += 2) {
        uint8_t* first = bitmap->buffer + size_t(row) * size_t(width);
        coverPair(rowCells(acc, stride, row), width, first, first + width, row + 1 < height, wideSums);
    }
    bitmap->rowBytes = width;
}

namespace {

// Each row in place, left to right, with the original samples of the
// window kept aside.
template <int Taps>
void filterRows(BitmapRecord* b) {
    for (int32_t row = 0; row < b->height; ++row) {
        uint8_t* line = b->buffer + size_t(row) * size_t(b->rowBytes);
        int32_t window[5] = {0, 0, 0, 0, 0};  // s[i-2] .. s[i+2]
        for (int32_t k = 0; k < 2; ++k)
            window[3 + k] = k < b->width ? line[k] : 0;
        for (int32_t i = 0; i < b->width; ++i) {
            for (int32_t k = 0; k < 4; ++k)
                window[k] = window[k + 1];
            window[4] = i + 2 < b->width ? line[i + 2] : 0;
            if (Taps == 5) {
                line[i] = uint8_t((window[0] + 11 * window[1] + 12 * window[2] + 11 * window[3] + window[4] + 18) / 36);
            } else {
                int32_t sum = window[1] + window[2] + window[3];
                line[i] = uint8_t((2 * sum + 3) / 6);
            }
        }
    }
}

}  // namespace

void filterSubpixels5(CoveragePathSink* s, BitmapRecord* bitmap) {
    if (!failed(s))
        filterRows<5>(bitmap);
}

void filterSubpixels3(CoveragePathSink* s, BitmapRecord* bitmap) {
    if (!failed(s))
        filterRows<3>(bitmap);
}
