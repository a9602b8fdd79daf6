// Where a bitmap lands on the sub-pixel grid: whether a node's matrix maps
// its bitmap one pixel to one pixel, and the pixel snapping that moves its
// translation onto whole pixels. Bitmap nodes drawn through the rasterizer
// and blitted straight into the canvas decide alike.
#pragma once

#include <cstdint>

struct MATRIX;

// Values of a bitmap's pixelSnapping setting; any other value never snaps.
enum BitmapPixelSnapping : uint32_t { kSnapAlways = 1, kSnapAuto = 2 };

// The matrix (twips to sub-pixels of factor aa) has positive scales only,
// each within 5/32768 of aa / 20: one bitmap pixel per canvas pixel.
bool mapsOneToOne(const MATRIX& matrix, int32_t aa);

// Rounds the translation to a multiple of aa (halves up) when aa is at least
// 2 and the setting asks for it: always, or automatically when the bitmap
// maps one to one. True when it was rounded.
bool snapToWholePixels(MATRIX& matrix, int32_t aa, uint32_t pixelSnapping, bool oneToOne);
