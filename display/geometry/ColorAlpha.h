// Premultiplication of 32-bit ARGB colours (0xAARRGGBB) by their alpha and
// back, and the table that turns a division by alpha into a multiplication.
#pragma once

#include <array>
#include <cstdint>

// Entry i is 65280 / i (truncated), entry 0 is 0: c · entry >> 8 gives
// c · 255 / alpha. Filled at compile time, so it is ready before any
// rasterizer starts.
extern const std::array<uint32_t, 256> gUnpremultiplyTable;

// Only the low 8 bits of alpha count. Each of the four channels becomes
// c · alpha / 255 rounded; alpha 0 gives 0 and 255 the colour unchanged.
uint32_t multiplyColorByAlpha(uint32_t argb, uint32_t alpha);

// The straight colour of a valid premultiplied one (each channel at most its
// alpha); 0 and opaque colours are returned unchanged. Nothing is clamped.
uint32_t unmultiplyColorByAlpha(uint32_t argb);
