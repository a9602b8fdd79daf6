// ShapeParseContext: what the GPU shape readers read from: the stream over
// the character's tag data, and the content's answers the records need
// (its SWF version, the bitmap an id names), whether colours carry alpha,
// the fill rule and whether every bitmap fill smooths.
#pragma once

#include <cstdint>

#include "content/parsing/ShapeContent.h"
#include "content/parsing/SwfStreamParser.h"

struct ShapeParseContext {
    ShapeParseContext(SwfStreamParser& stream, ShapeContent& content) : stream(stream), content(content) {}

    // RGB (alpha 0xFF) or RGBA, as 0xAARRGGBB.
    uint32_t readColor() {
        const uint32_t r = stream.getUI8();
        const uint32_t g = stream.getUI8();
        const uint32_t b = stream.getUI8();
        const uint32_t a = withAlpha ? stream.getUI8() : 0xFF;
        return a << 24 | r << 16 | g << 8 | b;
    }

    SwfStreamParser& stream;
    ShapeContent& content;
    bool withAlpha = false;
    bool nonZeroWinding = false;
    bool smoothAllBitmaps = false;
};
