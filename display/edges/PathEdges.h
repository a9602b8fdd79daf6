// The pieces of drawing path and triangle data as edges (PathDataStore's
// buildPathEdges and buildTriangleEdges live in PathEdges.cpp) and a
// triangle's outline.
#pragma once

#include <cstdint>

#include "display/geometry/Point.h"

struct PathBuilders;

// The triangle's three sides to the fill builders and as one closed stroke
// to the stroke builders; `mapped` (or null) is the scale-9 copy.
void drawTriangleOutline(const SPOINT points[3], const SPOINT* mapped, PathBuilders& builders);
