// RActiveEdge: an edge that crosses the row being painted, kept in a list
// sorted by x and stepped to the next row by differences.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The sub-rows [first, end) of a pixel row's walked ones that an active
// edge crosses.
struct CellEdgeRows {
    int32_t first;
    int32_t end;
};

// The active edges in x order, one after the other: the list, or an array
// that holds them in its place.
struct ActiveListCursor {
    RActiveEdge* at;
    RActiveEdge* get() const { return at; }
    void advance() { at = at->next; }
};
struct ActiveArrayCursor {
    RActiveEdge* const* at;
    RActiveEdge* const* end;
    RActiveEdge* get() const { return at != end ? *at : nullptr; }
    void advance() { ++at; }
};

// What a walk that goes through a row's edges in order keeps of each, as
// they are stepped (the edges are not read again): its count's delta for
// one fill (0 where it bounds another) and whether it ends by the next row.
struct SteppedEdgeNotes {
    int8_t* deltas;
    uint8_t* ending;
    const RColor* fill;
    bool winding;
    int64_t nextRow;

    void note(size_t e, const RActiveEdge* a) const {
        deltas[e] = a->colour1 != fill ? 0 : winding ? a->dir : 1;
        ending[e] = nextRow >= a->yEnd;
    }
};
