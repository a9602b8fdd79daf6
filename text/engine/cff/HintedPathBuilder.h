// The path builder between the charstring interpreter and an outline or
// coverage target: design points moved by the hint maps of their axes
// (swapped mid-glyph by hint masks), mapped by the combined matrix, and,
// with stem darkening, every segment offset outward and joined to its
// neighbours so that the outline grows by the darkening amounts.
#pragma once

#include <cstdint>

#include "text/engine/cff/CFFGlyphSource.h"
#include "text/engine/cff/CFFHinting.h"
#include "text/engine/cff/Charstring.h"

// Where the built path goes, in output coordinates (16.16).
struct HintedPathOutput {
    void (*moveTo)(HintedPathOutput* out, int32_t x, int32_t y);
    void (*lineTo)(HintedPathOutput* out, int32_t x, int32_t y);
    void (*cubicTo)(HintedPathOutput* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    void* object;
};

// A segment whose ends may still move to meet its neighbours: output
// points, plus the ends before the darkening offset.
struct PendingSegment {
    bool curve;
    int32_t p[8];  // start, two control points (curves), end
    int32_t from[2], to[2];
};

constexpr int32_t kJoinSnapTolerance = 6554;  // 0.1

struct HintedPathBuilder {
    CharstringSink sink;  // what the interpreter draws into
    HintedPathOutput* out;
    const CFFGlyphPreparation* prepared;
    int32_t originX, originY;
    bool hinting;
    bool reversed;  // the second pass: offsets for the other winding
    // Hint maps by axis (x from vertical stems, y from horizontal stems and
    // the zones): the current pair and the pair a hint mask builds into.
    HintMap maps[4];
    HintMap *currentX, *currentY, *pendingX, *pendingY;
    int32_t axisX[2], axisY[2];  // the matrix's columns over their lengths: where a hinted pixel goes
    int32_t joinLimit;  // output units
    // The contour being built, in design units, and its held segments.
    int32_t startX, startY, x, y;
    bool contourOpen;
    int32_t segmentCount;
    PendingSegment first, previous;
    int32_t penX, penY;
    int64_t area;  // twice the signed area of the design path, >> 16
};

// Ready for one pass over a glyph prepared in `prepared`, drawn at the
// origin (16.16, output units).
void initHintedPathBuilder(HintedPathBuilder* builder, const CFFGlyphPreparation* prepared, HintedPathOutput* out,
                           int32_t originX, int32_t originY, bool hinting, bool reversed);
// Ends the last contour.
void finishHintedPath(HintedPathBuilder* builder);
// The design path winds the other way round from the one darkening offsets
// assume first: its outer contours clockwise.
bool hintedPathReversed(const HintedPathBuilder* builder);
