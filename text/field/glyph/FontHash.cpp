#include "text/field/glyph/FontHash.h"

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"

namespace {

uint32_t get16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

void flagFontContent(FontCharacter& font) {
    if (font.movie() != nullptr && font.movie()->player() != nullptr)
        font.movie()->player()->setContentError();
}

// The bytes of an SWF font's glyph shapes: from after the code-table offset
// entry up to the code table. False when the data cannot say.
bool glyphShapeSection(FontCharacter& font, const uint8_t** start, size_t* length) {
    const uint8_t* data = font.data();
    const int64_t dataLength = font.dataLength();
    const int64_t table = font.headerSize();
    const bool wide = (font.fontFlags() & FontCharacter::kWideOffsets) != 0;
    const int64_t entrySize = wide ? 4 : 2;
    const int64_t entry = table + int64_t(font.glyphCount()) * entrySize;
    if (data == nullptr || entry + entrySize > dataLength)
        return false;
    const uint8_t* p = data + entry;
    const uint32_t offset = wide ? get16(p) | get16(p + 2) << 16 : get16(p);
    if (wide && (offset & 0x80000000u))
        return false;
    const int64_t shapesStart = entry + entrySize;
    const int64_t codeTable = table + int64_t(offset);
    if (codeTable < shapesStart || codeTable > dataLength)
        return false;
    *start = data + shapesStart;
    *length = size_t(codeTable - shapesStart);
    return true;
}

}  // namespace

uint32_t superFastHash(const uint8_t* data, size_t length) {
    uint32_t hash = uint32_t(length);
    if (length == 0 || data == nullptr)
        return 0;
    const size_t rem = length & 3;
    for (size_t blocks = length >> 2; blocks > 0; blocks--) {
        hash += get16(data);
        const uint32_t tmp = (get16(data + 2) << 11) ^ hash;
        hash = (hash << 16) ^ tmp;
        data += 4;
        hash += hash >> 11;
    }
    switch (rem) {
        case 3:
            hash += get16(data);
            hash ^= hash << 16;
            hash ^= uint32_t(data[2]) << 18;
            hash += hash >> 11;
            break;
        case 2:
            hash += get16(data);
            hash ^= hash << 11;
            hash += hash >> 17;
            break;
        case 1:
            hash += data[0];
            hash ^= hash << 10;
            hash += hash >> 1;
            break;
        default:
            break;
    }
    hash ^= hash << 3;
    hash += hash >> 5;
    hash ^= hash << 2;
    hash += hash >> 15;
    hash ^= hash << 10;
    return hash;
}

uint32_t fontHash(FontCharacter& font) {
    if (font.fontHash() != 0)
        return font.fontHash();
    uint32_t hash = 0;
    if (font.tagCode() == FontCharacter::kDefineFont4) {
        hash = superFastHash(font.fontEngineData(), size_t(font.fontEngineDataLength()));
    } else {
        const uint8_t* start = nullptr;
        size_t length = 0;
        if (!glyphShapeSection(font, &start, &length)) {
            flagFontContent(font);
            return 0;
        }
        hash = superFastHash(start, length);
    }
    font.setFontHash(hash);
    return hash;
}
