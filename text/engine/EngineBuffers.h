// The buffers the font engine writes for its callers, their blocks from the
// context's allocator.
#pragma once

#include <cstdint>

class FontEngineContext;

// A glyph outline as command words: {1, x, y} move, {2, x, y} line,
// {3, cx, cy, x, y} quadratic curve, coordinates 16.16 fixed point, y up;
// with the control box of every point and the counts.
struct EngineOutlineBuffer {
    int32_t* words = nullptr;
    uint32_t capacity = 0;
    uint32_t wordCount = 0;
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    uint32_t moves = 0, lines = 0, curves = 0;

    // Room for `count` words; false when memory runs out.
    bool reserve(FontEngineContext* context, uint32_t count);
    void release(FontEngineContext* context);
};

// A rendered glyph: rows of coverage bytes (three per pixel, red green
// blue, for sub-pixel rendering), top row first, placed at (left, top) in
// whole pixels with y up.
struct EngineBitmap {
    uint8_t* pixels = nullptr;
    uint32_t capacity = 0;
    int32_t width = 0, height = 0, pitch = 0;
    int32_t left = 0, top = 0;
    bool subpixel = false;

    bool reserve(FontEngineContext* context, uint32_t bytes);
    void release(FontEngineContext* context);
};
