// Which edges of a pixel row keep their order through its sub-rows: the
// walks that go through the sub-rows together (CellWalk.cpp,
// OneFillRows.cpp) walk those edges once and only the others sub-row by
// sub-row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/software/RActiveEdge.h"

// Values `reach` keeps an edge: one per sub-row of a pixel row.
constexpr size_t kApartReach = 16;

// Edges past a row's last whose x, sub-rows and delta may be read (and
// left out by a delta of 0): small clusters are walked as if they had the
// most edges of their size, with no branch on how many they have.
constexpr size_t kEdgesReadPast = 15;

// apart[i] (0 < i < edges) is 1 where, on each of the sub-rows 0 to
// count − 1, no edge before edge i lies right of an edge from it on, of
// the edges that cross that sub-row: edge e's x on sub-row k at
// rows[e * stride + k], read four sub-rows at a time; reach holds
// kApartReach values an edge.
void markApartEdges(const int32_t* rows, const CellEdgeRows* present, size_t edges, size_t stride,
                    int32_t count, int32_t* reach, uint8_t* apart);
