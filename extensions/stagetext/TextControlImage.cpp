#include "extensions/stagetext/TextControlImage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ioskit/TextControl.h"
#include "text/field/device/DeviceFont.h"

namespace {

// A straight colour (channels 0..1) as a premultiplied word with alpha
// scaled by `coverage` (0..255).
struct Premultiplied {
    uint32_t a, r, g, b;
};

Premultiplied premultiplied(const ioskit::TextControl::Color& color, uint32_t coverage) {
    const auto channel = [](double value) { return uint32_t(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    const uint32_t alpha = (channel(color.alpha) * coverage + 127) / 255;
    return {alpha, (channel(color.red) * alpha + 127) / 255, (channel(color.green) * alpha + 127) / 255,
            (channel(color.blue) * alpha + 127) / 255};
}

// Source over the pixel.
void blend(uint32_t& pixel, const Premultiplied& source, bool premultipliedTarget) {
    if (source.a == 0)
        return;
    uint32_t a = pixel >> 24, r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    if (!premultipliedTarget) {
        r = (r * a + 127) / 255;
        g = (g * a + 127) / 255;
        b = (b * a + 127) / 255;
    }
    const uint32_t keep = 255 - source.a;
    a = source.a + (a * keep + 127) / 255;
    r = source.r + (r * keep + 127) / 255;
    g = source.g + (g * keep + 127) / 255;
    b = source.b + (b * keep + 127) / 255;
    if (!premultipliedTarget && a != 0) {
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
    }
    pixel = (a << 24) | (r << 16) | (g << 8) | b;
}

void fill(const PixelRows& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
          const Premultiplied& color) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target.width);
    bottom = std::min(bottom, target.height);
    for (int32_t y = top; y < bottom; y++) {
        uint32_t* row = target.pixels + int64_t(y) * target.rowStride;
        for (int32_t x = left; x < right; x++)
            blend(row[x], color, target.premultiplied);
    }
}

std::vector<std::u16string> linesOf(const ioskit::TextControl& control) {
    std::u16string text = control.text();
    if (control.secureTextEntry())
        text.assign(text.size(), u'\u2022');
    std::vector<std::u16string> lines;
    if (control.kind() == ioskit::TextControl::Kind::kSingleLine) {
        lines.push_back(text);
        return lines;
    }
    size_t start = 0;
    for (size_t end; (end = text.find(u'\n', start)) != std::u16string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

void drawText(const ioskit::TextControl& control, double scale, const PixelRows& target) {
    const std::shared_ptr<DeviceFont> font = DeviceFont::open(control.fontName(), 0);
    if (font == nullptr || control.text().empty())
        return;
    const float pixelSize = float(control.fontSize() * scale);
    const double unit = pixelSize / double(font->unitsPerEm());
    const double ascent = font->ascender() * unit;
    const double lineHeight = (font->ascender() + font->descender()) * unit;
    const std::vector<std::u16string> lines = linesOf(control);
    // A multi-line view draws its content scrolled by its content offset.
    const bool multiline = control.kind() == ioskit::TextControl::Kind::kMultiLine;
    const double originX = multiline ? -control.contentOffset().x * scale : 0;
    double top = multiline ? -control.contentOffset().y * scale : (target.height - lineHeight) / 2;
    const float linear[4] = {1, 0, 0, 1};
    for (const std::u16string& line : lines) {
        std::vector<uint32_t> glyphs;
        double width = 0;
        for (char16_t unitChar : line) {
            glyphs.push_back(font->glyphIndex(unitChar));
            width += font->advance(glyphs.back()) * unit;
        }
        // 0 left, 1 centre, 2 right.
        double pen = originX + (control.textAlignment() == 1   ? (target.width - width) / 2
                                : control.textAlignment() == 2 ? target.width - width
                                                               : 0);
        const double baseline = top + ascent;
        for (uint32_t glyph : glyphs) {
            const int32_t penX = int32_t(std::floor(pen));
            const int32_t penY = int32_t(std::floor(baseline));
            DeviceFont::Coverage coverage;
            if (font->render(glyph, pixelSize, linear, int32_t(std::lround((pen - penX) * 64)),
                             int32_t(std::lround((baseline - penY) * 64)), coverage)) {
                for (int32_t y = 0; y < coverage.height; y++) {
                    const int32_t py = penY + coverage.top + y;
                    if (py < 0 || py >= target.height)
                        continue;
                    uint32_t* row = target.pixels + int64_t(py) * target.rowStride;
                    for (int32_t x = 0; x < coverage.width; x++) {
                        const int32_t px = penX + coverage.left + x;
                        if (px >= 0 && px < target.width)
                            blend(row[px],
                                  premultiplied(control.textColor(), coverage.alpha[size_t(y) * coverage.width + x]),
                                  target.premultiplied);
                    }
                }
            }
            pen += font->advance(glyph) * unit;
        }
        top += lineHeight;
    }
}

}  // namespace

void drawTextControl(const ioskit::TextControl& control, double scale, const PixelRows& target) {
    fill(target, 0, 0, target.width, target.height, premultiplied(control.backgroundColor(), 255));
    drawText(control, scale, target);
    if (control.borderWidth() > 0) {
        const int32_t edge = std::max(1, int32_t(std::lround(control.borderWidth() * scale)));
        const Premultiplied color = premultiplied(control.borderColor(), 255);
        fill(target, 0, 0, target.width, edge, color);
        fill(target, 0, target.height - edge, target.width, target.height, color);
        fill(target, 0, edge, edge, target.height - edge, color);
        fill(target, target.width - edge, edge, target.width, target.height - edge, color);
    }
}
