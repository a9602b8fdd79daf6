// Maps a 16.16 point through a fill's inverse matrix read as six signed
// 16.16 values: u = (tx·65536 + a·x + c·y) >> 16, v likewise, in 64 bits,
// each saturated to 32 bits.
#pragma once

#include <cstdint>

struct MATRIX;

void mapPointFixed(const MATRIX& inverse, int32_t x, int32_t y, int32_t& u, int32_t& v);
