#include "extensions/stagetext/TextControlImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "extensions/stagetext/TextControlBlend.h"
#include "platform/ioskit/TextControl.h"
#include "text/field/device/DeviceFont.h"

namespace {

// A straight colour's channels (0..255).
struct Straight {
    uint32_t a, r, g, b;
};

Straight straightOf(const ioskit::TextControl::Color& color) {
    const auto channel = [](double value) { return uint32_t(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    return {channel(color.alpha), channel(color.red), channel(color.green), channel(color.blue)};
}

// The colour premultiplied, its alpha scaled by `coverage` (0..255).
Premultiplied premultiplied(const Straight& color, uint32_t coverage) {
    const uint32_t alpha = (color.a * coverage + 127) / 255;
    return {alpha, (color.r * alpha + 127) / 255, (color.g * alpha + 127) / 255, (color.b * alpha + 127) / 255};
}

void fill(const PixelRows& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
          const Premultiplied& color) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target.width);
    bottom = std::min(bottom, target.height);
    if (left >= right || top >= bottom)
        return;
    if (color.a != 255) {
        for (int32_t y = top; y < bottom; y++) {
            uint32_t* row = target.pixels + int64_t(y) * target.rowStride;
            for (int32_t x = left; x < right; x++)
                blendOver(row[x], color, target.premultiplied);
        }
        return;
    }
    // An opaque fill is one row copied to the others.
    uint32_t* first = target.pixels + int64_t(top) * target.rowStride + left;
    std::fill(first, first + (right - left), 0xFF000000u | (color.r << 16) | (color.g << 8) | color.b);
    for (int32_t y = top + 1; y < bottom; y++)
        std::memcpy(target.pixels + int64_t(y) * target.rowStride + left, first, size_t(right - left) * 4);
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

// The glyph's coverage blended at its pixel; `levels` holds the text
// colour premultiplied at each coverage level.
void blendCoverage(const DeviceFont::Coverage& coverage, int32_t penX, int32_t penY,
                   const TextControlImageCache::ColorLevels& colors, const PixelRows& target) {
    for (int32_t y = 0; y < coverage.height; y++) {
        const int32_t py = penY + coverage.top + y;
        if (py < 0 || py >= target.height)
            continue;
        uint32_t* row = target.pixels + int64_t(py) * target.rowStride + penX + coverage.left;
        const uint8_t* levels = coverage.alpha.data() + size_t(y) * size_t(coverage.width);
        const int32_t from = std::max(0, -(penX + coverage.left));
        const int32_t to = std::min(coverage.width, target.width - (penX + coverage.left));
        if (from < to)
            blendCoverageRow(levels + from, to - from, colors.data(), row + from, target.premultiplied);
    }
}

constexpr size_t kNoCaret = SIZE_MAX;

// The caret is drawn before the unit `caretUnit` of the text (kNoCaret:
// none).
void drawText(const ioskit::TextControl& control, double scale, const PixelRows& target,
              TextControlImageCache& cache, size_t caretUnit) {
    if (control.text().empty() && caretUnit == kNoCaret)
        return;
    const float pixelSize = float(control.fontSize() * scale);
    DeviceFont* font = cache.font(control.fontName(), pixelSize);
    if (font == nullptr)
        return;
    const double unit = pixelSize / double(font->unitsPerEm());
    const double ascent = font->ascender() * unit;
    const double lineHeight = (font->ascender() + font->descender()) * unit;
    const TextControlImageCache::ColorLevels& colors = cache.colorLevels(control.textColor());
    const std::vector<std::u16string> lines = linesOf(control);
    // A multi-line view draws its content scrolled by its content offset.
    const bool multiline = control.kind() == ioskit::TextControl::Kind::kMultiLine;
    const double originX = multiline ? -control.contentOffset().x * scale : 0;
    double top = multiline ? -control.contentOffset().y * scale : (target.height - lineHeight) / 2;
    std::vector<TextControlImageCache::Glyph> glyphs;
    size_t lineStart = 0;
    for (const std::u16string& line : lines) {
        glyphs.clear();
        double width = 0;
        for (char16_t unitChar : line) {
            glyphs.push_back(cache.glyph(unitChar));
            width += glyphs.back().advance * unit;
        }
        // 0 left, 1 centre, 2 right.
        double pen = originX + (control.textAlignment() == 1   ? (target.width - width) / 2
                                : control.textAlignment() == 2 ? target.width - width
                                                               : 0);
        const double baseline = top + ascent;
        for (const TextControlImageCache::Glyph& glyph : glyphs) {
            const int32_t penX = int32_t(std::floor(pen));
            const int32_t penY = int32_t(std::floor(baseline));
            if (const DeviceFont::Coverage* coverage =
                    cache.coverage(glyph.index, int32_t(std::lround((pen - penX) * 64)),
                                   int32_t(std::lround((baseline - penY) * 64))))
                blendCoverage(*coverage, penX, penY, colors, target);
            pen += glyph.advance * unit;
        }
        if (caretUnit != kNoCaret && caretUnit >= lineStart && caretUnit <= lineStart + line.size()) {
            double caretX = pen - width;
            for (size_t i = 0; i < caretUnit - lineStart; i++)
                caretX += glyphs[i].advance * unit;
            const int32_t x = std::clamp(int32_t(std::floor(caretX)), 0, std::max(0, target.width - 1));
            fill(target, x, int32_t(std::floor(top)), x + std::max(1, int32_t(std::lround(scale))),
                 int32_t(std::ceil(top + lineHeight)), premultiplied(straightOf(control.textColor()), 255));
            caretUnit = kNoCaret;
        }
        lineStart += line.size() + 1;
        top += lineHeight;
    }
}

}  // namespace

DeviceFont* TextControlImageCache::font(const std::string& name, float pixelSize) {
    if (m_font == nullptr || name != m_fontName) {
        m_font = DeviceFont::open(name, 0);
        m_fontName = name;
        m_glyphs.clear();
        m_images.clear();
    }
    if (pixelSize != m_pixelSize) {
        m_pixelSize = pixelSize;
        m_images.clear();
    }
    return m_font.get();
}

const TextControlImageCache::ColorLevels& TextControlImageCache::colorLevels(
    const ioskit::TextControl::Color& color) {
    if (!m_hasColorLevels || !(color == m_levelsColor)) {
        const Straight straight = straightOf(color);
        for (uint32_t level = 0; level < 256; level++) {
            const Premultiplied c = premultiplied(straight, level);
            m_colorLevels[level] = (c.a << 24) | (c.r << 16) | (c.g << 8) | c.b;
        }
        m_levelsColor = color;
        m_hasColorLevels = true;
    }
    return m_colorLevels;
}

TextControlImageCache::Glyph TextControlImageCache::glyph(char16_t unit) {
    const auto found = m_glyphs.find(unit);
    if (found != m_glyphs.end())
        return found->second;
    const uint32_t index = m_font->glyphIndex(unit);
    const Glyph glyph{index, m_font->advance(index)};
    m_glyphs.emplace(unit, glyph);
    return glyph;
}

const DeviceFont::Coverage* TextControlImageCache::coverage(uint32_t glyph, int32_t offsetX64,
                                                            int32_t offsetY64) {
    const uint64_t key = (uint64_t(glyph) << 16) | (uint64_t(offsetX64 & 0xFF) << 8) | uint64_t(offsetY64 & 0xFF);
    auto found = m_images.find(key);
    if (found == m_images.end()) {
        if (m_images.size() >= kMaxImages)
            m_images.clear();
        DeviceFont::Coverage image;
        const float linear[4] = {1, 0, 0, 1};
        if (!m_font->render(glyph, m_pixelSize, linear, offsetX64, offsetY64, image))
            image = {};
        found = m_images.emplace(key, std::move(image)).first;
    }
    return found->second.width > 0 && found->second.height > 0 ? &found->second : nullptr;
}

void drawTextControl(const ioskit::TextControl& control, double scale, const PixelRows& target,
                     TextControlImageCache& cache, bool caret) {
    fill(target, 0, 0, target.width, target.height, premultiplied(straightOf(control.backgroundColor()), 255));
    size_t caretUnit = kNoCaret;
    if (caret && control.isFirstResponder() && control.selectionStart() == control.selectionEnd())
        caretUnit = control.selectionStart();
    drawText(control, scale, target, cache, caretUnit);
    if (control.borderWidth() > 0) {
        const int32_t edge = std::max(1, int32_t(std::lround(control.borderWidth() * scale)));
        const Premultiplied color = premultiplied(straightOf(control.borderColor()), 255);
        fill(target, 0, 0, target.width, edge, color);
        fill(target, 0, target.height - edge, target.width, target.height, color);
        fill(target, 0, edge, edge, target.height - edge, color);
        fill(target, target.width - edge, edge, target.width, target.height - edge, color);
    }
}
