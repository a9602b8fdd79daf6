// markApartEdges in 256-bit registers, for x86-64 processors that have them
// (the caller asks wideKernelsAvailable() first; the build itself targets
// the baseline): sixteen sub-rows fit two registers, and the greater and
// lesser of lanes are one instruction each.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/software/RActiveEdge.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TILERUNNER_WIDE_APART_EDGES 1

// As markApartEdges, for 2 ≤ edges and 1 ≤ count ≤ 16.
void wideMarkApartEdges(const int32_t* rows, const CellEdgeRows* present, size_t edges, size_t stride,
                        int32_t count, int32_t* reach, uint8_t* apart);
#endif
