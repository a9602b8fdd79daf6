// TouchSearch: the nearest-target search of a touch. A finger often lands
// beside a small target, so while the exact hit test walks the tree every
// node also offers the point of its outline nearest to the touch; the
// search keeps the nearest one within the radius. TouchCandidate is one
// node's share of that: its nearest point so far.
//
// The searches live on the stack for one walk; the node pointers they hold
// are seen by the collector's stack scan.
#pragma once

#include <cstdint>

#include "display/geometry/Point.h"
#include "display/geometry/Rect.h"

class SObject;
struct MATRIX;
struct REdge;

struct TouchCandidate {
    SPOINT point{};
    int32_t radius = 0;
    SPOINT bestPoint{};
    int32_t bestDistance = 0;

    TouchCandidate(SPOINT at, int32_t searchRadius)
        : point(at), radius(searchRadius), bestDistance(searchRadius) {}
    // Keeps the point when it is nearer than the best so far; a point whose
    // offset on either axis reaches the best distance is ignored at once.
    void offerPoint(SPOINT candidate);
    bool found() const { return bestDistance < radius; }
};

struct TouchSearch {
    SPOINT point{};
    int32_t radiusX = 0;
    int32_t radiusY = 0;
    // The area a found point must lie in (the stage surface).
    SRECT area = SRECT::empty();
    int32_t radius = 0;
    SObject* firstTarget = nullptr;
    SObject* bestNode = nullptr;
    SPOINT bestPoint{};
    int32_t bestDistance = 0;
    // How many nodes offered a point within the radius: a crowded box
    // keeps the exact hit.
    int32_t candidates = 0;

    void init(SPOINT at, int32_t rx, int32_t ry, const SRECT& within);
    // Forgets what was found; the point, radii and area stay.
    void clear();
    // The node becomes the best when its candidate is nearer and inside the
    // area.
    void offer(SObject* node, const TouchCandidate& candidate);
    // Takes what a private copy of this search found when it is not
    // farther.
    void merge(const TouchSearch& other);
};

// The point clamped into the rectangle.
SPOINT nearestPoint(const SRECT& rect, SPOINT point);
// The lengths of the matrix's two axes, 16.16.
void axisLengths(const MATRIX& matrix, int32_t out[2]);
// Whether the local point lies in the rectangle grown so that it is at least
// two radii wide on each axis (the radius is in device units, taken into
// local units by the inverse matrix's axis lengths).
bool touchTargetContains(const MATRIX& inverse, int32_t radius, SPOINT point, const SRECT& rect);
// Of the edges' end points, the one nearest the point but not on it; false
// when there is none.
bool nearestEdgeEndpoint(const REdge* edges, SPOINT point, SPOINT& out);
