// Hinted and darkened glyph paths. Offsets are chosen in design space,
// where the direction of a segment says which side is outside; joins are
// made in output space, after the hint maps have moved the points, so that
// a hint mask changing the maps mid-contour is bridged by the join.
#include "text/engine/cff/HintedPathBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "text/engine/layout/FixedPoint.h"

namespace {

int32_t clampToWord(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }

HintedPathBuilder* builderOf(CharstringSink* s) { return static_cast<HintedPathBuilder*>(s->object); }

// A 16.16 product rounded as fixMul16 rounds it, left unsaturated: the
// sums below saturate once. Inline, for it runs for every point.
int64_t product16(int32_t a, int32_t b) { return (int64_t(a) * b + 0x8000) >> 16; }

void mapDesignPoint(const HintedPathBuilder* b, int32_t x, int32_t y, int32_t* ox, int32_t* oy) {
    const int32_t* m = b->prepared->matrix;
    if (!b->hinting) {
        *ox = clampToWord(product16(x, m[0]) + product16(y, m[2]) + b->originX);
        *oy = clampToWord(product16(x, m[1]) + product16(y, m[3]) + b->originY);
        return;
    }
    // The hint maps give pixels along each axis of the combined matrix;
    // each axis keeps its direction.
    int32_t hx = mapHintedCoordinate(b->currentX, x), hy = mapHintedCoordinate(b->currentY, y);
    *ox = clampToWord(product16(hx, b->axisX[0]) + product16(hy, b->axisY[0]) + b->originX);
    *oy = clampToWord(product16(hx, b->axisX[1]) + product16(hy, b->axisY[1]) + b->originY);
}

// The offset of a segment heading (dx, dy) in design space: outward is to
// its right for counter-clockwise outer contours (left on the second
// pass). The outline grows up and right only, by twice the per-side
// amount, so that the baseline and the left side bearing stay: along the
// normal's axis the offset is 0 or twice the amount, across it the
// amount, and on diagonals (octants between) 0.3 or 1.7 times it.
void segmentOffset(const HintedPathBuilder* b, int64_t dx, int64_t dy, int32_t* ox, int32_t* oy) {
    int64_t nx = dy, ny = -dx;
    if (b->reversed)
        nx = -nx, ny = -ny;
    int32_t fx = 10, fy = 10;  // tenths of the per-side amount
    int64_t ax = nx < 0 ? -nx : nx, ay = ny < 0 ? -ny : ny;
    if (ax == 0 && ay == 0) {
    } else if (ay * 10000 <= ax * 4142) {  // within 22.5 degrees of the x axis
        fx = nx > 0 ? 20 : 0;
    } else if (ax * 10000 <= ay * 4142) {
        fy = ny > 0 ? 20 : 0;
    } else {
        fx = nx > 0 ? 17 : 3;
        fy = ny > 0 ? 17 : 3;
    }
    *ox = clampToWord(int64_t(b->prepared->darkenX) * fx / 10);
    *oy = clampToWord(int64_t(b->prepared->darkenY) * fy / 10);
}

void startTangent(const PendingSegment& s, int64_t* dx, int64_t* dy) {
    const int32_t* p = s.p;
    for (int32_t k = s.curve ? 1 : 3; k <= 3; ++k) {
        *dx = int64_t(p[2 * k]) - p[0], *dy = int64_t(p[2 * k + 1]) - p[1];
        if (*dx || *dy)
            return;
    }
}

void endTangent(const PendingSegment& s, int64_t* dx, int64_t* dy) {
    const int32_t* p = s.p;
    for (int32_t k = s.curve ? 2 : 0; k >= 0; --k) {
        *dx = int64_t(p[6]) - p[2 * k], *dy = int64_t(p[7]) - p[2 * k + 1];
        if (*dx || *dy)
            return;
    }
}

// Moves the end of `a` and the start of `s` to where their offset lines
// meet, unless the lines are parallel or meet too far from the corner.
void joinSegments(const HintedPathBuilder* b, PendingSegment* a, PendingSegment* s) {
    int64_t ax = 0, ay = 0, sx = 0, sy = 0;
    endTangent(*a, &ax, &ay);
    startTangent(*s, &sx, &sy);
    double cross = double(ax) * double(sy) - double(ay) * double(sx);
    double lengths = std::hypot(double(ax), double(ay)) * std::hypot(double(sx), double(sy));
    if (lengths == 0 || std::fabs(cross) <= lengths * 1e-3)
        return;
    double qx = double(s->p[0]) - a->p[6], qy = double(s->p[1]) - a->p[7];
    double t = (qx * double(sy) - qy * double(sx)) / cross;
    double ix = a->p[6] + t * double(ax), iy = a->p[7] + t * double(ay);
    double mx = (double(a->to[0]) + s->from[0]) / 2, my = (double(a->to[1]) + s->from[1]) / 2;
    if (std::hypot(ix - mx, iy - my) > b->joinLimit)
        return;
    int32_t jx = clampToWord(std::llround(ix)), jy = clampToWord(std::llround(iy));
    for (int32_t original : {a->to[0], s->from[0]})
        if (std::abs(int64_t(jx) - original) <= kJoinSnapTolerance)
            jx = original;
    for (int32_t original : {a->to[1], s->from[1]})
        if (std::abs(int64_t(jy) - original) <= kJoinSnapTolerance)
            jy = original;
    a->p[6] = s->p[0] = jx;
    a->p[7] = s->p[1] = jy;
}

void emitSegment(HintedPathBuilder* b, const PendingSegment& s) {
    if (b->penX != s.p[0] || b->penY != s.p[1])
        b->out->lineTo(b->out, s.p[0], s.p[1]);
    if (s.curve)
        b->out->cubicTo(b->out, s.p[2], s.p[3], s.p[4], s.p[5], s.p[6], s.p[7]);
    else
        b->out->lineTo(b->out, s.p[6], s.p[7]);
    b->penX = s.p[6], b->penY = s.p[7];
}

// A darkened segment arrives: it joins the one before, which can then go
// out; the contour's first one waits for the last.
void addDarkened(HintedPathBuilder* b, PendingSegment& s) {
    if (b->segmentCount == 0) {
        b->first = s;
    } else {
        PendingSegment* before = b->segmentCount == 1 ? &b->first : &b->previous;
        joinSegments(b, before, &s);
        if (b->segmentCount == 1) {
            b->out->moveTo(b->out, b->first.p[6], b->first.p[7]);
            b->penX = b->first.p[6], b->penY = b->first.p[7];
        } else {
            emitSegment(b, b->previous);
        }
        b->previous = s;
    }
    ++b->segmentCount;
}

void addArea(HintedPathBuilder* b, int32_t x, int32_t y) {
    b->area += (int64_t(b->x) * y - int64_t(x) * b->y) >> 16;
    b->x = x, b->y = y;
}

void lineSegment(HintedPathBuilder* b, int32_t x, int32_t y) {
    int32_t x0 = b->x, y0 = b->y;
    addArea(b, x, y);
    if (!b->prepared->darkening) {
        int32_t px, py;
        mapDesignPoint(b, x, y, &px, &py);
        b->out->lineTo(b->out, px, py);
        return;
    }
    if (x == x0 && y == y0)
        return;
    int32_t ox, oy;
    segmentOffset(b, int64_t(x) - x0, int64_t(y) - y0, &ox, &oy);
    PendingSegment s{};
    s.curve = false;
    mapDesignPoint(b, x0, y0, &s.from[0], &s.from[1]);
    mapDesignPoint(b, x, y, &s.to[0], &s.to[1]);
    mapDesignPoint(b, clampToWord(int64_t(x0) + ox), clampToWord(int64_t(y0) + oy), &s.p[0], &s.p[1]);
    mapDesignPoint(b, clampToWord(int64_t(x) + ox), clampToWord(int64_t(y) + oy), &s.p[6], &s.p[7]);
    addDarkened(b, s);
}

void builderMove(CharstringSink* sink, int32_t x, int32_t y) {
    HintedPathBuilder* b = builderOf(sink);
    b->startX = b->x = x;
    b->startY = b->y = y;
    b->contourOpen = true;
    b->segmentCount = 0;
    if (!b->prepared->darkening) {
        int32_t px, py;
        mapDesignPoint(b, x, y, &px, &py);
        b->out->moveTo(b->out, px, py);
    }
}

void builderLine(CharstringSink* sink, int32_t x, int32_t y) { lineSegment(builderOf(sink), x, y); }

void builderCurve(CharstringSink* sink, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    HintedPathBuilder* b = builderOf(sink);
    int32_t x0 = b->x, y0 = b->y;
    addArea(b, x3, y3);
    if (!b->prepared->darkening) {
        int32_t p[6];
        mapDesignPoint(b, x1, y1, &p[0], &p[1]);
        mapDesignPoint(b, x2, y2, &p[2], &p[3]);
        mapDesignPoint(b, x3, y3, &p[4], &p[5]);
        b->out->cubicTo(b->out, p[0], p[1], p[2], p[3], p[4], p[5]);
        return;
    }
    const int32_t design[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
    PendingSegment tangents{true, {x0, y0, x1, y1, x2, y2, x3, y3}, {}, {}};
    int64_t dx = 0, dy = 0;
    startTangent(tangents, &dx, &dy);
    if (!dx && !dy)
        return;  // a curve of one point
    int32_t startOffset[2], endOffset[2];
    segmentOffset(b, dx, dy, &startOffset[0], &startOffset[1]);
    endTangent(tangents, &dx, &dy);
    segmentOffset(b, dx, dy, &endOffset[0], &endOffset[1]);
    PendingSegment s{};
    s.curve = true;
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t* offset = k < 2 ? startOffset : endOffset;
        mapDesignPoint(b, clampToWord(int64_t(design[2 * k]) + offset[0]),
                       clampToWord(int64_t(design[2 * k + 1]) + offset[1]),
                       &s.p[2 * k], &s.p[2 * k + 1]);
    }
    mapDesignPoint(b, x0, y0, &s.from[0], &s.from[1]);
    mapDesignPoint(b, x3, y3, &s.to[0], &s.to[1]);
    addDarkened(b, s);
}

void builderClose(CharstringSink* sink) {
    HintedPathBuilder* b = builderOf(sink);
    if (!b->contourOpen)
        return;
    b->contourOpen = false;
    if (!b->prepared->darkening) {
        addArea(b, b->startX, b->startY);  // the targets close contours themselves
        return;
    }
    if (b->x != b->startX || b->y != b->startY)
        lineSegment(b, b->startX, b->startY);
    if (b->segmentCount == 0)
        return;
    if (b->segmentCount == 1) {
        b->out->moveTo(b->out, b->first.p[0], b->first.p[1]);
        b->penX = b->first.p[0], b->penY = b->first.p[1];
    } else {
        joinSegments(b, &b->previous, &b->first);
        emitSegment(b, b->previous);
    }
    emitSegment(b, b->first);
}

// A hint mask replaces both maps from the next point on; counter masks
// leave them as they are.
void builderHintMask(CharstringSink* sink, const StemList* horizontal, const StemList* vertical, const uint8_t* mask,
                     bool counter) {
    HintedPathBuilder* b = builderOf(sink);
    if (counter || !b->hinting)
        return;
    const CFFGlyphPreparation* p = b->prepared;
    buildHintMap(b->pendingY, horizontal, mask, 0, &p->zones, p->scaleY, p->darkenY);
    buildHintMap(b->pendingX, vertical, mask, horizontal->count, nullptr, p->scaleX, p->darkenX);
    std::swap(b->currentX, b->pendingX);
    std::swap(b->currentY, b->pendingY);
}

}  // namespace

void initHintedPathBuilder(HintedPathBuilder* b, const CFFGlyphPreparation* prepared, HintedPathOutput* out,
                           int32_t originX, int32_t originY, bool hinting, bool reversed) {
    b->sink = {builderMove, builderLine, builderCurve, builderClose, builderHintMask, b};
    b->out = out;
    b->prepared = prepared;
    b->originX = originX, b->originY = originY;
    b->hinting = hinting && prepared->scaleX > 0 && prepared->scaleY > 0;
    b->reversed = reversed;
    b->currentX = &b->maps[0], b->currentY = &b->maps[1];
    b->pendingX = &b->maps[2], b->pendingY = &b->maps[3];
    if (b->hinting) {
        const int32_t* m = prepared->matrix;
        b->axisX[0] = fixDiv16(m[0], prepared->scaleX), b->axisX[1] = fixDiv16(m[1], prepared->scaleX);
        b->axisY[0] = fixDiv16(m[2], prepared->scaleY), b->axisY[1] = fixDiv16(m[3], prepared->scaleY);
        // Until the glyph's hints arrive only the zones apply.
        static const StemList kNoStems{};
        buildHintMap(b->currentY, &kNoStems, nullptr, 0, &prepared->zones, prepared->scaleY, prepared->darkenY);
        buildHintMap(b->currentX, &kNoStems, nullptr, 0, nullptr, prepared->scaleX, prepared->darkenX);
    }
    int64_t reach = 2 * std::max(std::llabs(int64_t(fixMul16(prepared->darkenX, prepared->scaleX))),
                                 std::llabs(int64_t(fixMul16(prepared->darkenY, prepared->scaleY))));
    b->joinLimit = clampToWord(2 * reach);
    b->startX = b->startY = b->x = b->y = 0;
    b->contourOpen = false;
    b->segmentCount = 0;
    b->penX = b->penY = 0;
    b->area = 0;
}

void finishHintedPath(HintedPathBuilder* b) { builderClose(&b->sink); }

bool hintedPathReversed(const HintedPathBuilder* b) { return b->area < 0; }
