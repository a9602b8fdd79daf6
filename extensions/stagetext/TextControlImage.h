// Draws a StageText's native control into pixels, as its layer renders into
// a bitmap context: the background colour, the text in the control's font
// and colour (one line centred vertically in a single-line field, lines
// from the top in a multi-line view, scrolled by its content offset, each
// aligned as the control says;
// bullets for secure entry), then the border inside the bounds. `scale` is
// pixels per point of the control; the pixels are 0xAARRGGBB words,
// premultiplied when `premultiplied`, and what the control leaves clear
// keeps the pixels under it.
// The glyph images a control's drawings keep between draws make a redraw
// of unchanged text cost little more than blending them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ioskit/TextControl.h"
#include "text/field/device/DeviceFont.h"

struct PixelRows {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    // In pixels; may be negative.
    int32_t rowStride;
    bool premultiplied;
};

// What one control's drawings keep: its font as last opened, and at that
// font's pixel size each character's glyph and advance and each glyph's
// coverage at each pen offset drawn (bounded: a full cache starts again).
class TextControlImageCache {
public:
    TextControlImageCache() = default;
    TextControlImageCache(const TextControlImageCache&) = delete;
    TextControlImageCache& operator=(const TextControlImageCache&) = delete;

    // The font of the name at the pixel size; what was kept for another
    // font or size is dropped.
    DeviceFont* font(const std::string& name, float pixelSize);
    struct Glyph {
        uint32_t index;
        int32_t advance;  // font units
    };
    Glyph glyph(char16_t unit);
    // A straight colour premultiplied at each coverage level, as words.
    using ColorLevels = std::array<uint32_t, 256>;
    const ColorLevels& colorLevels(const ioskit::TextControl::Color& color);
    // Null when the glyph has no image.
    const DeviceFont::Coverage* coverage(uint32_t glyph, int32_t offsetX64, int32_t offsetY64);

private:
    static constexpr size_t kMaxImages = 1024;

    std::shared_ptr<DeviceFont> m_font;
    std::string m_fontName;
    float m_pixelSize = 0;
    std::unordered_map<char16_t, Glyph> m_glyphs;
    ioskit::TextControl::Color m_levelsColor;
    bool m_hasColorLevels = false;
    ColorLevels m_colorLevels{};
    // Keyed by glyph and the two offsets (0..64 each).
    std::unordered_map<uint64_t, DeviceFont::Coverage> m_images;
};

// `caret`: while the control edits, a caret in the text colour marks
// where typing goes (when nothing is selected), as the window shows it.
void drawTextControl(const ioskit::TextControl& control, double scale, const PixelRows& target,
                     TextControlImageCache& cache, bool caret = false);
