// The outline recorder: glyph paths written into a caller's buffer as
// segment words (a type word, then 16.16 point pairs), spilling into an
// overflow array when the buffer fills and joined by `finishOutline`; with
// the segment counts, bounds and signed area. And the 1-bit packing of
// coverage bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/engine/cff/GrowArray.h"

enum OutlineSegmentType : int32_t {
    kSegmentMove = 1,
    kSegmentLine = 2,
    kSegmentQuadratic = 3,
    kSegmentCubic = 4,
};

// Modes: 0 every segment as given, 1 cubics flattened into lines, 2
// quadratics raised to cubics, 3 moves and lines only, curves (quadratics
// raised) cut into lines by the rasterizer's curve input.
enum OutlineRecordMode : int32_t {
    kRecordAsGiven = 0,
    kRecordFlattened = 1,
    kRecordCubics = 2,
    kRecordRasterizerLines = 3,
};

// A path longer than this fails with kind 15 before anything is allocated
// for it.
constexpr uint32_t kMaxOutlineSegments = 1048576;

struct OutlineRecord {
    uint32_t moves, lines, quadratics, cubics;
    int32_t xMin, yMin, xMax, yMax;
    int32_t advanceX, advanceY;
    uint32_t wordCount;
    uint32_t capacity;  // bytes
    int32_t* buffer;
};

// The caller's buffer allocator: a buffer of `size` bytes replacing `old`
// (whose words it keeps), or null.
struct BufferAllocator {
    void* (*grow)(void* object, void* old, size_t size);
    void* object;
};

struct OutlineRecorder {
    FontError* err;
    OutlineRecord* record;
    int32_t mode;
    uint32_t write;  // words written into the caller's buffer
    uint32_t end;    // its whole words
    bool overflow;
    GrowArray overflowWords;
    int64_t area;  // twice the signed area, 16.16 units
    int32_t x, y;  // the current point
    uint32_t segments;
};

void beginOutline(OutlineRecorder* recorder, FontAllocator* allocator, FontError* err, OutlineRecord* record,
                  int32_t mode);
inline void outlineMoveTo(OutlineRecorder* recorder, int32_t x, int32_t y);
inline void outlineLineTo(OutlineRecorder* recorder, int32_t x, int32_t y);
inline void outlineQuadTo(OutlineRecorder* recorder, int32_t cx, int32_t cy, int32_t x, int32_t y);
void outlineCubicTo(OutlineRecorder* recorder, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
// Grows the caller's buffer for what overflowed (kind 14 when it cannot),
// sets the word count and frees the recorder's own memory.
void finishOutline(OutlineRecorder* recorder, const BufferAllocator* allocator, OutlineRecord* record);

// Control points of the cubic equal to a quadratic: two thirds of the way
// from each end towards the control point (inline: the rasterizer raises
// every quadratic of a glyph).
inline void elevateQuadratic(int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x2, int32_t y2,
                             int32_t out[4]) {
    auto twoThirds = [](int64_t from, int64_t to) {
        int64_t d = 2 * (to - from);
        return int32_t(from + (d >= 0 ? (d + 1) / 3 : -((-d + 1) / 3)));
    };
    out[0] = twoThirds(x0, cx);
    out[1] = twoThirds(y0, cy);
    out[2] = twoThirds(x2, cx);
    out[3] = twoThirds(y2, cy);
}
// Line segments a cubic is flattened into (1 to 15).
int32_t cubicFlatteningSteps(const int32_t points[8]);

// The segment's words and its counts, bounds and area, whatever the
// buffer's room (out of line: the recorder's own path).
void outlineRecordSegmentSlow(OutlineRecorder* r, int32_t type, const int32_t* points, int32_t pointCount);
// Raises quadratics for the recording modes that keep no quadratics.
void outlineQuadToRaised(OutlineRecorder* r, int32_t cx, int32_t cy, int32_t x, int32_t y);

// A run of segments recorded with what each one changes (write position,
// counts, bounds, area, current point) held in the batch, so that these
// stay in registers while a glyph's hundreds of segments go by instead of
// being read and written through the record for each; a segment the
// buffer has no room for, or one after an error, goes through the
// recorder's own path. `flush` writes the fields back. Without
// `TrackBounds` the segments' points are left out of the bounds: the
// caller, who knows them (every point of a glyph zone), adds them with
// `includeBounds` before the flush; the bounds are the same either way.
// Without `TrackArea` the signed area is left as it was: for a caller that
// never reads it (a TrueType glyph's winding comes from its zone).
template <bool TrackBounds, bool TrackArea = true>
struct OutlineBatchOf {
    OutlineRecorder* r;
    int32_t* buffer;
    uint32_t write, end, segments;
    uint32_t moves, lines, quadratics, cubics;
    int32_t xMin, yMin, xMax, yMax;
    int32_t x, y;
    int64_t area;
    bool raiseQuadratics;  // the mode keeps no quadratics

    explicit OutlineBatchOf(OutlineRecorder* recorder) : r(recorder) { load(); }

    void load() {
        const OutlineRecord* o = r->record;
        buffer = o->buffer, write = r->write, end = r->end, segments = r->segments;
        moves = o->moves, lines = o->lines, quadratics = o->quadratics, cubics = o->cubics;
        xMin = o->xMin, yMin = o->yMin, xMax = o->xMax, yMax = o->yMax;
        x = r->x, y = r->y, area = r->area;
        raiseQuadratics = r->mode == kRecordCubics || r->mode == kRecordRasterizerLines;
        // After an error or an overflow no segment goes to the buffer
        // directly: no room is left for it.
        if (*r->err || r->overflow)
            end = write;
    }

    void flush() {
        OutlineRecord* o = r->record;
        r->write = write, r->segments = segments;
        o->moves = moves, o->lines = lines, o->quadratics = quadratics, o->cubics = cubics;
        o->xMin = xMin, o->yMin = yMin, o->xMax = xMax, o->yMax = yMax;
        r->x = x, r->y = y, r->area = area;
    }

    void segment(int32_t type, const int32_t* points, int32_t pointCount) {
        const uint32_t words = uint32_t(1 + 2 * pointCount);
        // The recorder leaves 8 words free, more than a segment takes.
        if (segments >= kMaxOutlineSegments || end - write < 8) {
            flush();
            outlineRecordSegmentSlow(r, type, points, pointCount);
            load();
            return;
        }
        ++segments;
        switch (type) {
        case kSegmentMove: ++moves; break;
        case kSegmentLine: ++lines; break;
        case kSegmentQuadratic: ++quadratics; break;
        default: ++cubics; break;
        }
        for (int32_t i = 0; TrackBounds && i < pointCount; ++i) {
            const int32_t px = points[2 * i], py = points[2 * i + 1];
            xMin = px < xMin ? px : xMin, yMin = py < yMin ? py : yMin;
            xMax = px > xMax ? px : xMax, yMax = py > yMax ? py : yMax;
        }
        const int32_t ex = points[2 * pointCount - 2], ey = points[2 * pointCount - 1];
        if (TrackArea && type != kSegmentMove)
            area += (int64_t(x) * ey - int64_t(ex) * y) >> 16;
        x = ex, y = ey;
        int32_t* out = buffer + write;
        out[0] = type;
        for (int32_t i = 0; i < 2 * pointCount; ++i)
            out[1 + i] = points[i];
        write += words;
    }

    void includeBounds(int32_t left, int32_t bottom, int32_t right, int32_t top) {
        xMin = left < xMin ? left : xMin, yMin = bottom < yMin ? bottom : yMin;
        xMax = right > xMax ? right : xMax, yMax = top > yMax ? top : yMax;
    }

    void moveTo(int32_t px, int32_t py) {
        const int32_t p[2] = {px, py};
        segment(kSegmentMove, p, 1);
    }
    void lineTo(int32_t px, int32_t py) {
        const int32_t p[2] = {px, py};
        segment(kSegmentLine, p, 1);
    }
    void quadTo(int32_t cx, int32_t cy, int32_t px, int32_t py) {
        if (raiseQuadratics) {
            flush();
            outlineQuadToRaised(r, cx, cy, px, py);
            load();
            return;
        }
        const int32_t p[4] = {cx, cy, px, py};
        segment(kSegmentQuadratic, p, 2);
    }
};

using OutlineBatch = OutlineBatchOf<true>;

inline void outlineRecordSegment(OutlineRecorder* r, int32_t type, const int32_t* points, int32_t pointCount) {
    OutlineBatch batch(r);
    batch.segment(type, points, pointCount);
    batch.flush();
}

inline void outlineMoveTo(OutlineRecorder* r, int32_t x, int32_t y) {
    OutlineBatch batch(r);
    batch.moveTo(x, y);
    batch.flush();
}

inline void outlineLineTo(OutlineRecorder* r, int32_t x, int32_t y) {
    OutlineBatch batch(r);
    batch.lineTo(x, y);
    batch.flush();
}

inline void outlineQuadTo(OutlineRecorder* r, int32_t cx, int32_t cy, int32_t x, int32_t y) {
    OutlineBatch batch(r);
    batch.quadTo(cx, cy, x, y);
    batch.flush();
}

struct BitmapRecord {
    int32_t width, height, left, top;
    int32_t advanceX, advanceY;  // 16.16
    int32_t rowBytes;
    uint32_t capacity;
    uint8_t* buffer;
};
// Coverage at or above `threshold` becomes a 1 bit, most significant first;
// rows shrink to (width + 7) / 8 bytes, in place.
void packMonoBitmap(uint32_t threshold, BitmapRecord* bitmap);
