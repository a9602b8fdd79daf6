#include "tools/swfgen/SwfTextWriter.h"

#include <algorithm>
#include <string>

#include "tools/swfgen/SwfBuffer.h"

namespace SwfGen {

namespace {

constexpr uint8_t kRecordHasFont = 0x08;
constexpr uint8_t kRecordHasColour = 0x04;
constexpr uint8_t kRecordHasY = 0x02;
constexpr uint8_t kRecordHasX = 0x01;
// Bit 7 marks a text record (the others end the text at 0).
constexpr uint8_t kTextRecordType = 0x80;

int unsignedBits(uint32_t value) {
    int bits = 0;
    while (bits < 32 && (value >> bits) != 0)
        bits++;
    return bits;
}

int signedBits(int32_t value) {
    return unsignedBits(uint32_t(value < 0 ? ~value : value)) + 1;
}

void checkOffset(int32_t value) {
    if (value < INT16_MIN || value > INT16_MAX)
        throw SwfWriteError("a text offset " + std::to_string(value) + " does not fit 16 bits");
}

}  // namespace

std::vector<uint8_t> textRecordsBody(const TextDefinition& text, TextTag tag) {
    int glyphBits = text.glyphBits;
    int advanceBits = text.advanceBits;
    for (const StaticTextRecord& record : text.records) {
        if (record.glyphs.size() > 255)
            throw SwfWriteError("a text record holds at most 255 glyphs");
        for (const TextGlyphEntry& glyph : record.glyphs) {
            glyphBits = std::max(glyphBits, unsignedBits(glyph.index));
            advanceBits = std::max(advanceBits, signedBits(glyph.advance));
        }
    }
    SwfBuffer body;
    body.matrix(text.matrix);
    body.ui8(uint32_t(glyphBits));
    body.ui8(uint32_t(advanceBits));
    for (const StaticTextRecord& record : text.records) {
        uint8_t flags = kTextRecordType;
        flags |= record.fontId ? kRecordHasFont : 0;
        flags |= record.argb ? kRecordHasColour : 0;
        flags |= record.x ? kRecordHasX : 0;
        flags |= record.y ? kRecordHasY : 0;
        body.ui8(flags);
        if (record.fontId)
            body.ui16(*record.fontId);
        if (record.argb)
            tag == TextTag::DefineText2 ? body.rgba(*record.argb) : body.rgb(*record.argb);
        if (record.x) {
            checkOffset(*record.x);
            body.si16(*record.x);
        }
        if (record.y) {
            checkOffset(*record.y);
            body.si16(*record.y);
        }
        if (record.fontId)
            body.ui16(record.height);
        body.ui8(uint32_t(record.glyphs.size()));
        for (const TextGlyphEntry& glyph : record.glyphs) {
            body.bits(glyph.index, glyphBits);
            body.sbits(glyph.advance, advanceBits);
        }
        body.alignBits();
    }
    body.ui8(0);
    return body.bytes();
}

void writeDefineText(SwfBuffer& out, const TextDefinition& text, TextTag tag) {
    SwfBuffer body;
    body.ui16(text.id);
    body.rect(text.bounds);
    body.append(textRecordsBody(text, tag));
    writeTag(out, uint32_t(tag), body);
}

}  // namespace SwfGen
