// RowTarget: the row of the locked canvas that the rasterizer is painting,
// as the row routines, fills and span painters see it. Columns given to them
// are relative to xOffset.
#pragma once

#include <cstdint>

struct RowTarget {
    uint8_t* rowBits = nullptr;      // the current row of the locked canvas
    int32_t xOffset = 0;             // added to every column
    int32_t y = 0;                   // the current pixel row
    int32_t format = 0;              // the canvas pixel format
    bool dither = true;              // 16-bit writes dither
    bool opaqueDestination = false;  // a format-1 canvas reads back as opaque
};
