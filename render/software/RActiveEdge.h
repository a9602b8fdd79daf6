// RActiveEdge: an edge that crosses the row being painted, kept in a list
// sorted by x and stepped to the next row by differences.
#pragma once

#include <cstdint>
#include <cstring>

class RColor;

enum ActiveEdgeKind : uint8_t {
    kEdgeVertical = 0,    // does not move
    kEdgeLine = 1,        // 16.16 slope
    kEdgeCurve = 2,       // 16.16 forward differences, x at the first step point of a row
    kEdgeCurveExact = 3,  // the same, x interpolated at the row (anti-aliasing factor 1)
    kEdgeFloatLine = 4,   // float slope, re-evaluated per row
    kEdgeFloatCurve = 5,  // float forward differences
    kEdgeFloatCurveExact = 6,
};

struct RActiveEdge {
    RActiveEdge* next;
    RActiveEdge* prev;
    int32_t x;     // where the edge crosses the current row
    int32_t yEnd;  // the row the edge ends at
    uint8_t kind;
    uint8_t rule;
    uint8_t edgeClass;  // 0, 1 or 2: the fast path's view of the edge
    int8_t dir;
    int32_t yStart;  // the row the edge starts at
    RColor* colour1;
    RColor* colour2;

    // Lines: the 16.16 position and slope, or the float start and slope.
    // Curves: the position, first and second differences (16.16 scaled by
    // 2^8 in the fixed kinds) and the steps left.
    union {
        struct {
            int64_t position;
            int64_t slope;
        } line;
        struct {
            float x0;
            float slope;
            int32_t y0;
        } floatLine;
        struct {
            int64_t x, y;
            int64_t dx, dy;
            int64_t ddx, ddy;
            int64_t previousX, previousY;
            int32_t steps;
        } curve;
        struct {
            float x, y;
            float dx, dy;
            float ddx, ddy;
            float previousX, previousY;
            int32_t steps;
        } floatCurve;
    };
};

// What stepping an edge changes, kept to put it back: its x, a curve's
// steps left, and the position and first differences of its kind, all in
// the first 32 bytes of its values (the rest of those bytes stepping does
// not change).
struct RActiveEdgeSteps {
    int32_t x;
    int32_t steps;
    unsigned char values[32];

    void save(const RActiveEdge& edge) {
        x = edge.x;
        std::memcpy(values, &edge.line, sizeof values);
        if (edge.kind == kEdgeFloatCurve || edge.kind == kEdgeFloatCurveExact) {
            steps = edge.floatCurve.steps;
        } else if (edge.kind == kEdgeCurve || edge.kind == kEdgeCurveExact) {
            steps = edge.curve.steps;
        }
    }

    void restore(RActiveEdge& edge) const {
        edge.x = x;
        std::memcpy(&edge.line, values, sizeof values);
        if (edge.kind == kEdgeFloatCurve || edge.kind == kEdgeFloatCurveExact) {
            edge.floatCurve.steps = steps;
        } else if (edge.kind == kEdgeCurve || edge.kind == kEdgeCurveExact) {
            edge.curve.steps = steps;
        }
    }
};
