// Draws a StageText's native control into pixels, as its layer renders into
// a bitmap context: the background colour, the text in the control's font
// and colour (one line centred vertically in a single-line field, lines
// from the top in a multi-line view, scrolled by its content offset, each
// aligned as the control says;
// bullets for secure entry), then the border inside the bounds. `scale` is
// pixels per point of the control; the pixels are 0xAARRGGBB words,
// premultiplied when `premultiplied`, and what the control leaves clear
// keeps the pixels under it.
#pragma once

#include <cstdint>

namespace ioskit {
class TextControl;
}  // namespace ioskit

struct PixelRows {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    // In pixels; may be negative.
    int32_t rowStride;
    bool premultiplied;
};

void drawTextControl(const ioskit::TextControl& control, double scale, const PixelRows& target);
