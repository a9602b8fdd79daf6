// The inverse matrix of a bitmap fill drawn over a node: destination pixels
// (16.16) to bitmap pixels (16.16). The forward map is the bitmap's own
// matrix (bitmap pixels to twips), then the node's (twips to sub-pixels),
// then the anti-aliasing factor's reduction to pixels.
#pragma once

#include <cstdint>

struct MATRIX;

// `out` becomes the inverse of bitmapMatrix, then objectMatrix, then a
// scale by 1 / aa, in fixed form with its translation in 16.16 too.
// Content before SWF 8 (contentVersion below 8; 0 when there is no player)
// composes in fixed point as that content always did; later content in
// double precision, where a singular map or one whose inverse leaves the
// 32-bit range gives the identity.
void bitmapFillMatrix(const MATRIX& objectMatrix, const MATRIX& bitmapMatrix, int32_t aa, MATRIX& out,
                      int32_t contentVersion);
