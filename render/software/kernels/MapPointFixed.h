// Maps a 16.16 point through a fill's inverse matrix read as six signed
// 16.16 values: u = (tx·65536 + a·x + c·y) >> 16, v likewise, in 64 bits,
// each saturated to 32 bits. Inline: the span painters map a run's first
// pixel on every row.
#pragma once

#include <cstdint>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"

inline void mapPointFixed(const MATRIX& inverse, int32_t x, int32_t y, int32_t& u, int32_t& v) {
    int64_t mappedU =
        (int64_t(inverse.tx) * 65536 + int64_t(inverse.a.fixed) * x + int64_t(inverse.c.fixed) * y) >> 16;
    int64_t mappedV =
        (int64_t(inverse.ty) * 65536 + int64_t(inverse.b.fixed) * x + int64_t(inverse.d.fixed) * y) >> 16;
    u = saturateToInt32(mappedU);
    v = saturateToInt32(mappedV);
}
