#include "text/field/device/EDevice.h"

#include <cstdlib>

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "text/field/EChar.h"
#include "text/field/RichEdit.h"
#include "text/field/device/DeviceFont.h"
#include "text/field/device/TwipSnapping.h"

using namespace text_twips;

namespace {

constexpr uint16_t kDefineFont4 = 91;

}  // namespace

void EDevice::begin() {
    if (m_beginCount++ == 0)
        m_mode = m_owner->usesEmbeddedFonts() ? kEmbeddedFonts : kDeviceFonts;
}

bool EDevice::endLevel() {
    if (m_beginCount > 0)
        m_beginCount--;
    return m_beginCount == 0;
}

void EDevice::endDrawing() {
    if (endLevel())
        clear();
}

void EDevice::clear() {
    m_formatSelected = false;
    m_mode = kIdle;
}

void EDevice::selectFormat(const ECharFormat& format, int swfVersion) {
    // Runs of one format are measured one after another: a format that
    // looks the same needs no new copy.
    if (m_formatSelected && swfVersion == m_swfVersion && format.sameAppearance(m_format))
        return;
    if (!m_fontKnown || swfVersion != m_swfVersion || !format.font().namesEqual(m_format.font()) ||
        (format.flags & FontCharacter::kStyleBits) != (m_format.flags & FontCharacter::kStyleBits)) {
        m_fontKnown = false;
        m_font = nullptr;
    }
    m_format = format;
    m_swfVersion = swfVersion;
    m_formatSelected = true;
    m_deviceFontKnown = false;
}

FontCharacter* EDevice::currentFont() {
    if (!m_fontKnown) {
        m_font = embeddedFontFor(m_format);
        m_fontKnown = true;
    }
    return m_font;
}

FontCharacter* EDevice::embeddedFontFor(const ECharFormat& format) {
    const int swfVersion = m_owner->swfVersion();
    const char* name = format.font().nameForVersion(swfVersion);
    const uint8_t style = format.flags & FontCharacter::kStyleBits;
    ScriptPlayer* own = m_owner->owningContent();
    FontCharacter* font = nullptr;
    if (own != nullptr) {
        font = FontCharacter::from(own->findExportedCharacter(name));
        if (font == nullptr)
            font = own->findFontCharacter(name, style, true);
    }
    CorePlayer* player = m_owner->player();
    for (ScriptPlayer* movie = player->rootPlayer(); font == nullptr && movie != nullptr;
         movie = movie->nextLevel()) {
        if (movie != own)
            font = movie->findFontCharacter(name, style, true);
    }
    if (font == nullptr || font->tagCode() == kDefineFont4 ||
        !(font->fontFlags() & FontCharacter::kHasLayout))
        return nullptr;
    if (!font->hasLayout()) {
        player->setContentError();
        return nullptr;
    }
    return font;
}

double EDevice::measureRun(const EChar* chars, uint16_t nextChar, int32_t count, int32_t* lastKerning,
                           int32_t x, double* ends) {
    if (lastKerning != nullptr)
        *lastKerning = 0;
    if (m_mode == kDeviceFonts)
        return deviceGlyphRun(chars, count, ends, x, nullptr);
    FontCharacter* font = m_mode == kEmbeddedFonts ? currentFont() : nullptr;
    if (font == nullptr || count <= 0) {
        for (int32_t i = 0; ends != nullptr && i < count; i++)
            ends[i] = x;
        return 0;
    }
    const RunSpacing spacing = runSpacing(*font);
    int64_t width = spacing.smallText ? snapToPixel(x) - x : 0;
    for (int32_t i = 0; i < count; i++) {
        width += glyphStep(*font, spacing, font->glyphIndex(chars[i].code), chars, i, count, nextChar);
        if (ends != nullptr)
            ends[i] = double(x) + double(width);
    }
    int32_t adjustment;
    if (lastKerning != nullptr && spacing.kerning && font->kerning(chars[count - 1].code, nextChar, &adjustment))
        *lastKerning = int32_t(-scaleFontUnits(adjustment, spacing.size, spacing.em));
    return double(width);
}

EDevice::RunSpacing EDevice::runSpacing(FontCharacter& font) {
    RunSpacing spacing;
    spacing.size = std::abs(m_format.height);
    spacing.em = font.emSize();
    spacing.kerning = kerningEnabled() && m_swfVersion >= 8 && font.hasKerning();
    spacing.letterSpacing = m_swfVersion >= 8 ? m_owner->toDevice(m_format.letterSpacing, false) : 0;
    // Small-text fonts sit on whole pixels: a run starts on one and each
    // advance is rounded up to one.
    spacing.smallText = (font.fontFlags() & FontCharacter::kSmallText) && m_swfVersion >= 7;
    return spacing;
}

int64_t EDevice::glyphStep(FontCharacter& font, const RunSpacing& spacing, uint16_t glyph, const EChar* chars,
                           int32_t i, int32_t count, uint16_t nextChar) {
    if (glyph == FontCharacter::kNoGlyph)
        return 0;
    int32_t advance = font.advance(glyph);
    int32_t adjustment;
    const uint16_t following = i + 1 < count ? chars[i + 1].code : nextChar;
    if (spacing.kerning && font.kerning(chars[i].code, following, &adjustment))
        advance += adjustment;
    const int64_t step = scaleFontUnits(advance, spacing.size, spacing.em) + spacing.letterSpacing;
    return spacing.smallText ? roundUpToPixel(step) : step;
}

void EDevice::fontMetrics(int32_t* ascent, int32_t* descent, int32_t* tabUnit) {
    if (m_mode == kDeviceFonts) {
        // In device pixels; nothing without a font (no font is installed),
        // as for an embedded font that is missing.
        DeviceFont* font = deviceFont();
        if (font == nullptr) {
            *ascent = *descent = *tabUnit = 0;
            return;
        }
        const double scale = double(m_fontSize) / double(font->unitsPerEm());
        *ascent = int32_t(double(font->ascender()) * scale);
        *descent = int32_t(double(font->descender()) * scale);
        *tabUnit = int32_t(m_fontSize);
        return;
    }
    FontCharacter* font = m_mode == kEmbeddedFonts ? currentFont() : nullptr;
    if (font == nullptr) {
        *ascent = *descent = *tabUnit = 0;
        return;
    }
    const int32_t size = std::abs(m_format.height);
    *ascent = int32_t(scaleFontUnits(font->ascent(), size, font->emSize()));
    *descent = int32_t(scaleFontUnits(font->descent(), size, font->emSize()));
    *tabUnit = (*ascent + *descent) / 2;
}
