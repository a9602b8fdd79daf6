// Recording outlines and packing monochrome bitmaps.
#include "text/engine/cff/OutlineRecorder.h"

#include <climits>
#include <cstring>

#include "text/engine/raster/CoverageRasterizer.h"

namespace {

enum RecorderSite : uint32_t {
    kSiteRecorderMode = 20,
    kSiteTooManySegments = 21,
    kSiteGrowBuffer = 22,
};

}  // namespace

// Words of a segment: the type word and its points.
void outlineRecordSegmentSlow(OutlineRecorder* r, int32_t type, const int32_t* points, int32_t pointCount) {
    if (*r->err)
        return;
    if (++r->segments > kMaxOutlineSegments) {
        setStatus(r->err, kFontKindTooComplex, kFontModuleCffGlyph, kSiteTooManySegments);
        return;
    }
    OutlineRecord* o = r->record;
    switch (type) {
    case kSegmentMove: ++o->moves; break;
    case kSegmentLine: ++o->lines; break;
    case kSegmentQuadratic: ++o->quadratics; break;
    default: ++o->cubics; break;
    }
    for (int32_t i = 0; i < pointCount; ++i) {
        int32_t px = points[2 * i], py = points[2 * i + 1];
        if (px < o->xMin) o->xMin = px;
        if (py < o->yMin) o->yMin = py;
        if (px > o->xMax) o->xMax = px;
        if (py > o->yMax) o->yMax = py;
    }
    int32_t ex = points[2 * pointCount - 2], ey = points[2 * pointCount - 1];
    if (type != kSegmentMove)
        r->area += (int64_t(r->x) * ey - int64_t(ex) * r->y) >> 16;
    r->x = ex, r->y = ey;
    int32_t words = 1 + 2 * pointCount;
    if (!r->overflow && r->end - r->write >= 8 && r->end - r->write >= uint32_t(words)) {
        o->buffer[r->write++] = type;
        std::memcpy(o->buffer + r->write, points, sizeof(int32_t) * size_t(2 * pointCount));
        r->write += uint32_t(2 * pointCount);
        return;
    }
    r->overflow = true;
    growArrayPush(&r->overflowWords, &type);
    for (int32_t i = 0; i < 2 * pointCount; ++i)
        growArrayPush(&r->overflowWords, &points[i]);
}

namespace {

int64_t absolute(int64_t v) { return v < 0 ? -v : v; }

// The point at k/n of a cubic, rounded.
int32_t bezierAt(const int32_t* p, int32_t axis, int64_t k, int64_t n) {
    int64_t a = n - k;
    __int128 sum = __int128(p[axis]) * (a * a * a) + __int128(p[2 + axis]) * (3 * k * a * a) +
                   __int128(p[4 + axis]) * (3 * k * k * a) + __int128(p[6 + axis]) * (k * k * k);
    __int128 d = n * n * n;
    __int128 q = sum >= 0 ? (sum + d / 2) / d : -((-sum + d / 2) / d);
    return int32_t(q);
}

}  // namespace

void beginOutline(OutlineRecorder* r, FontAllocator* allocator, FontError* err, OutlineRecord* record, int32_t mode) {
    std::memset(r, 0, sizeof *r);
    r->err = err;
    r->record = record;
    r->mode = mode;
    r->end = record->buffer ? record->capacity / 4 : 0;
    growArrayInit(&r->overflowWords, allocator, err, sizeof(int32_t));
    record->moves = record->lines = record->quadratics = record->cubics = 0;
    record->xMin = record->yMin = INT_MAX;
    record->xMax = record->yMax = INT_MIN;
    record->wordCount = 0;
    if (mode < kRecordAsGiven || mode > kRecordRasterizerLines)
        setStatus(err, kFontKindUnsupported, kFontModuleCffGlyph, kSiteRecorderMode);
}

void outlineQuadToRaised(OutlineRecorder* r, int32_t cx, int32_t cy, int32_t x, int32_t y) {
    int32_t c[4];
    elevateQuadratic(r->x, r->y, cx, cy, x, y, c);
    outlineCubicTo(r, c[0], c[1], c[2], c[3], x, y);
}

void outlineCubicTo(OutlineRecorder* r, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    if (r->mode == kRecordFlattened) {
        const int32_t c[8] = {r->x, r->y, x1, y1, x2, y2, x3, y3};
        int32_t n = cubicFlatteningSteps(c);
        for (int32_t k = 1; k <= n; ++k)
            outlineLineTo(r, bezierAt(c, 0, k, n), bezierAt(c, 1, k, n));
        return;
    }
    if (r->mode == kRecordRasterizerLines) {
        const int32_t c[8] = {r->x, r->y, x1, y1, x2, y2, x3, y3};
        subdivideCubic(
            c, [](void* object, int32_t x, int32_t y) { outlineLineTo(static_cast<OutlineRecorder*>(object), x, y); },
            r, r->err);
        return;
    }
    const int32_t p[6] = {x1, y1, x2, y2, x3, y3};
    outlineRecordSegment(r, kSegmentCubic, p, 3);
}

void finishOutline(OutlineRecorder* r, const BufferAllocator* allocator, OutlineRecord* record) {
    uint32_t extra = r->overflowWords.count;
    if (extra && !*r->err) {
        size_t bytes = (size_t(r->write) + extra) * sizeof(int32_t);
        void* grown = allocator ? allocator->grow(allocator->object, record->buffer, bytes) : nullptr;
        if (!grown) {
            setStatus(r->err, kFontKindBufferGrowth, kFontModuleCffGlyph, kSiteGrowBuffer);
        } else {
            record->buffer = static_cast<int32_t*>(grown);
            record->capacity = uint32_t(bytes);
            std::memcpy(record->buffer + r->write, r->overflowWords.data, extra * sizeof(int32_t));
            r->write += extra;
        }
    }
    record->wordCount = r->write;
    growArrayFree(&r->overflowWords);
}

int32_t cubicFlatteningSteps(const int32_t p[8]) {
    int64_t largest = 0;
    for (int32_t axis = 0; axis < 2; ++axis) {
        int64_t d1 = int64_t(p[axis]) - 2 * int64_t(p[2 + axis]) + p[4 + axis];
        int64_t d2 = int64_t(p[2 + axis]) - 2 * int64_t(p[4 + axis]) + p[6 + axis];
        largest = absolute(d1) > largest ? absolute(d1) : largest;
        largest = absolute(d2) > largest ? absolute(d2) : largest;
    }
    int64_t pixels = largest >> 16;
    if (pixels <= 1)
        return 1;
    for (int32_t n = 2; n < 15; ++n)
        if (10 * int64_t(n) * n * n >= pixels)
            return n;
    return 15;
}

void packMonoBitmap(uint32_t threshold, BitmapRecord* b) {
    int32_t packedRow = (b->width + 7) / 8;
    for (int32_t row = 0; row < b->height; ++row) {
        const uint8_t* source = b->buffer + size_t(row) * size_t(b->rowBytes);
        uint8_t* target = b->buffer + size_t(row) * size_t(packedRow);
        for (int32_t byte = 0; byte < packedRow; ++byte) {
            uint8_t bits = 0;
            for (int32_t bit = 0; bit < 8; ++bit) {
                int32_t x = byte * 8 + bit;
                if (x < b->width && source[x] >= threshold)
                    bits |= uint8_t(0x80 >> bit);
            }
            target[byte] = bits;  // never ahead of the source bytes still to read
        }
    }
    b->rowBytes = packedRow;
}
