// The temporary surfaces a filter chain draws through when it runs over a
// display object's cached bitmap: plain canvases in memory of their own,
// deleted by the chain after use.
#pragma once

#include <cstdint>

class Canvas;

// A new canvas of the size and format, or null when it cannot be had.
Canvas* makeFilterSurface(int32_t width, int32_t height, int32_t pixelFormat, uint32_t flags);
