#include "text/field/script/FontGlyphs.h"

#include "content/FontCharacter.h"

namespace PlayerScript {

namespace {

uint32_t readLittleEndian(const uint8_t* at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; i--)
        value = value << 8 | at[i];
    return value;
}

// The code table of a DefineFont, DefineFont2 or DefineFont3 font: the
// entry after the glyph offsets gives its start. It is used only when
// every one of its glyph-count entries lies inside the font's data, so a
// damaged offset never sends the search past the data.
bool codeTableHasGlyph(const FontCharacter& font, uint16_t unit) {
    const uint32_t count = font.glyphCount();
    const uint8_t* data = font.data();
    if (count == 0 || data == nullptr)
        return false;
    const int64_t available = int64_t(font.dataLength()) - font.headerSize();
    const uint8_t* table = data + font.headerSize();
    const int offsetWidth = (font.fontFlags() & FontCharacter::kWideOffsets) != 0 ? 4 : 2;
    const int64_t entry = int64_t(count) * offsetWidth;
    if (available < entry + offsetWidth)
        return false;
    const uint32_t start = readLittleEndian(table + entry, offsetWidth);
    if (offsetWidth == 4 && (start & 0x80000000u) != 0)
        return false;
    const int codeWidth = (font.fontFlags() & FontCharacter::kWideCodes) != 0 ? 2 : 1;
    if (int64_t(start) + int64_t(count) * codeWidth > available)
        return false;
    const uint8_t* codes = table + start;
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const uint32_t code = readLittleEndian(codes + middle * codeWidth, codeWidth);
        if (code == unit)
            return true;
        if (code < unit)
            low = middle + 1;
        else
            high = middle;
    }
    return false;
}

}  // namespace

bool fontHasGlyph(FontCharacter& font, uint16_t unit) {
    if (font.tagCode() == FontCharacter::kDefineFont4)
        return font.glyphForChar(unit) != FontCharacter::kNoGlyph;
    return codeTableHasGlyph(font, unit);
}

}  // namespace PlayerScript
