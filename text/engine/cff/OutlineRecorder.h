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
// from each end towards the control point.
void elevateQuadratic(int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x2, int32_t y2, int32_t out[4]);
// Line segments a cubic is flattened into (1 to 15).
int32_t cubicFlatteningSteps(const int32_t points[8]);

// The segment's words when they fit the caller's buffer; else (and for
// the error and segment limit) the out-of-line path below. Inline: a glyph
// records hundreds of segments.
void outlineRecordSegmentSlow(OutlineRecorder* r, int32_t type, const int32_t* points, int32_t pointCount);
// Raises quadratics for the recording modes that keep no quadratics.
void outlineQuadToRaised(OutlineRecorder* r, int32_t cx, int32_t cy, int32_t x, int32_t y);

inline void outlineRecordSegment(OutlineRecorder* r, int32_t type, const int32_t* points, int32_t pointCount) {
    const uint32_t words = uint32_t(1 + 2 * pointCount);
    if (*r->err || r->overflow || r->segments >= kMaxOutlineSegments || r->end - r->write < 8 ||
        r->end - r->write < words) {
        outlineRecordSegmentSlow(r, type, points, pointCount);
        return;
    }
    ++r->segments;
    OutlineRecord* o = r->record;
    switch (type) {
    case kSegmentMove: ++o->moves; break;
    case kSegmentLine: ++o->lines; break;
    case kSegmentQuadratic: ++o->quadratics; break;
    default: ++o->cubics; break;
    }
    for (int32_t i = 0; i < pointCount; ++i) {
        const int32_t px = points[2 * i], py = points[2 * i + 1];
        if (px < o->xMin) o->xMin = px;
        if (py < o->yMin) o->yMin = py;
        if (px > o->xMax) o->xMax = px;
        if (py > o->yMax) o->yMax = py;
    }
    const int32_t ex = points[2 * pointCount - 2], ey = points[2 * pointCount - 1];
    if (type != kSegmentMove)
        r->area += (int64_t(r->x) * ey - int64_t(ex) * r->y) >> 16;
    r->x = ex, r->y = ey;
    int32_t* out = o->buffer + r->write;
    out[0] = type;
    for (int32_t i = 0; i < 2 * pointCount; ++i)
        out[1 + i] = points[i];
    r->write += words;
}

inline void outlineMoveTo(OutlineRecorder* r, int32_t x, int32_t y) {
    const int32_t p[2] = {x, y};
    outlineRecordSegment(r, kSegmentMove, p, 1);
}

inline void outlineLineTo(OutlineRecorder* r, int32_t x, int32_t y) {
    const int32_t p[2] = {x, y};
    outlineRecordSegment(r, kSegmentLine, p, 1);
}

inline void outlineQuadTo(OutlineRecorder* r, int32_t cx, int32_t cy, int32_t x, int32_t y) {
    if (r->mode == kRecordCubics || r->mode == kRecordRasterizerLines) {
        outlineQuadToRaised(r, cx, cy, x, y);
        return;
    }
    const int32_t p[4] = {cx, cy, x, y};
    outlineRecordSegment(r, kSegmentQuadratic, p, 2);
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
