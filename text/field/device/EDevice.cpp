#include "text/field/device/EDevice.h"

#include <cstdlib>

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "text/field/EChar.h"
#include "text/field/RichEdit.h"
#include "vm/core/NotBuiltYet.h"

namespace {

constexpr int32_t kPixel = 20;
constexpr uint16_t kDefineFont4 = 91;

// The nearest multiple of 20 twips, halves up.
int64_t snapToPixel(int64_t x) {
    int64_t remainder = x % kPixel;
    if (remainder < 0)
        remainder += kPixel;
    return remainder < kPixel / 2 ? x - remainder : x - remainder + kPixel;
}

// The next multiple of 20 twips at or above the value.
int64_t roundUpToPixel(int64_t value) {
    const int64_t pixels = value / kPixel + (value % kPixel > 0 ? 1 : 0);
    return pixels * kPixel;
}

int64_t scaleFontUnits(int64_t units, int32_t size, int32_t em) {
    return units * size / em;
}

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
        Nerith::notBuiltYet("measuring text in device fonts (text fields without embedded fonts)");
    FontCharacter* font = m_mode == kEmbeddedFonts ? currentFont() : nullptr;
    if (font == nullptr || count <= 0) {
        for (int32_t i = 0; ends != nullptr && i < count; i++)
            ends[i] = x;
        return 0;
    }
    const int32_t size = std::abs(m_format.height);
    const int32_t em = font->emSize();
    const bool kerning = kerningEnabled() && m_swfVersion >= 8 && font->hasKerning();
    const int64_t letterSpacing = m_swfVersion >= 8 ? m_owner->toDevice(m_format.letterSpacing, false) : 0;
    // Small-text fonts sit on whole pixels: the run starts on one and each
    // advance is rounded up to one.
    const bool smallText = (font->fontFlags() & FontCharacter::kSmallText) && m_swfVersion >= 7;
    int64_t width = smallText ? snapToPixel(x) - x : 0;
    for (int32_t i = 0; i < count; i++) {
        const uint16_t glyph = font->glyphIndex(chars[i].code);
        if (glyph != FontCharacter::kNoGlyph) {
            int32_t advance = font->advance(glyph);
            int32_t adjustment;
            const uint16_t following = i + 1 < count ? chars[i + 1].code : nextChar;
            if (kerning && font->kerning(chars[i].code, following, &adjustment))
                advance += adjustment;
            const int64_t step = scaleFontUnits(advance, size, em) + letterSpacing;
            width += smallText ? roundUpToPixel(step) : step;
        }
        if (ends != nullptr)
            ends[i] = double(x) + double(width);
    }
    int32_t adjustment;
    if (lastKerning != nullptr && kerning && font->kerning(chars[count - 1].code, nextChar, &adjustment))
        *lastKerning = int32_t(-scaleFontUnits(adjustment, size, em));
    return double(width);
}

void EDevice::fontMetrics(int32_t* ascent, int32_t* descent, int32_t* tabUnit) {
    if (m_mode == kDeviceFonts)
        Nerith::notBuiltYet("the metrics of device fonts (text fields without embedded fonts)");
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
