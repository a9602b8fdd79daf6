// The deblocking filter of decoded JPEG planes: smooths the edges of the
// 8 x 8 blocks, strongly where both sides are flat and gently elsewhere,
// by a threshold that grows with the image's quantisation.
#pragma once

#include <cstddef>
#include <cstdint>

// Filters one plane of `stride` bytes a row and `rows` rows (both multiples
// of 8, the image inset by 8 on the left and top) in place: the vertical
// edges into the scratch area (transposed, same size), then the horizontal
// ones back. Below threshold 4 only flat regions change.
void deblockPlane(uint8_t* plane, uint8_t* scratch, size_t stride, size_t rows, int32_t threshold);
