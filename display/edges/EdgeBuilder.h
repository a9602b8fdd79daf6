// EdgeBuilder: turns the outline segments of a shape, morph shape, glyph or
// drawing into the rasterizer's edges: each monotonic in y, no taller than
// the rasterizer steps (256 rows), tagged with the fills on its two sides.
// It lives on the stack of its user and pushes every edge on the front of
// the user's list; the records come from the player's edge allocator.
#pragma once

#include <cstdint>

#include "render/software/REdge.h"

class RColor;
class RenderHost;

class EdgeBuilder {
public:
    // Subdivision deeper than this drops the pieces.
    static constexpr int32_t kMaxDepth = 16;
    // Edges are stepped through reciprocal tables of 512 entries, two steps
    // a row.
    static constexpr int32_t kMaxCurveSize = 256;
    // Content before SWF 13 keeps coordinates in 16 bits.
    static constexpr int32_t kShortRange = 32767;
    static constexpr int32_t kShortLimitLow = -32640;
    static constexpr int32_t kShortLimitHigh = 32639;
    static constexpr int32_t kMaxShortLineSize = 0x8000;
    // While outlines are captured, a stroke's centre-line edges carry this
    // bit in their tag with the stroke's width below it.
    static constexpr uint32_t kStrokeCentreTag = 0x80000000u;

    // Content version and outline capture from the player; no fills,
    // depth 0.
    EdgeBuilder(RenderHost& player, REdge** edgeList);

    // Adds one segment (a line has its control at the middle and isLine
    // set), split and clamped as its size and the content version need.
    void addCurve(const SCURVE& curve);

    int32_t version;
    RColor* fill0 = nullptr;  // to the left of the next edges
    RColor* fill1 = nullptr;  // to the right
    uint8_t fillRule = kRuleEvenOdd;
    uint32_t tag = 0;
    REdge** edgeList;  // the head link of the list receiving edges
    int32_t depth = 0;
    // Segments go to the list as they come, for tracing rather than
    // rasterizing.
    const bool keepWhole;

private:
    void addHalves(const SCURVE& first, const SCURVE& second);
    // A curve outside the 16-bit range of older content: kept, moved to
    // the range's border, split or dropped. False when nothing is left to
    // store for this curve.
    bool fitShortRange(SCURVE& curve, bool upward);
    void pushEdge(const SCURVE& curve, int16_t direction);

    RenderHost& m_player;
};
