#include "content/FontCharacter.h"

#include <algorithm>
#include <cstring>

#include "content/parsing/RefCountedBuffer.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "memory/GCBase.h"
#include "memory/SystemMalloc.h"
#include "player/util/HashTable.h"
#include "text/field/glyph/FontAlignment.h"

namespace {

uint32_t kerningKey(uint16_t first, uint16_t second) {
    return uint32_t(first) << 16 | second;
}

}  // namespace

FontCharacter* FontCharacter::create(ScriptPlayer* movie, uint16_t id, uint16_t tagCode) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(movie);
    return new (gc, TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize) FontCharacter(movie, id, tagCode);
}

FontCharacter::~FontCharacter() {
    forgetGlyphHandle(m_glyphHandle);
    // The engine's objects read the font program in the buffer: they go first.
    releaseFontEngineData();
    delete m_alignment;
    RefCountedBuffer::release(m_buffer);
    TXgc::systemFree(m_name);
    TXgc::systemFree(m_infoName);
    TXgc::systemFree(m_infoCodes);
    TXgc::systemFree(m_bounds);
    TXgc::systemFree(m_lowGlyphs);
    delete m_kerning;
}

void FontCharacter::setAlignmentTable(std::unique_ptr<FontAlignmentTable> table) {
    delete m_alignment;
    m_alignment = table.release();
}

const uint8_t* FontCharacter::data() const {
    return m_buffer != nullptr ? m_buffer->data + m_dataStart : nullptr;
}

void FontCharacter::takeBuffer(SwfStreamParser& parser) {
    m_buffer = parser.buffer();
    if (m_buffer != nullptr)
        m_buffer->retain();
    const int32_t end = std::min(parser.end, parser.bufferLength());
    m_dataStart = parser.position;
    m_dataLength = std::max(0, end - parser.position);
}

void FontCharacter::readDefinition(SwfStreamParser& parser, int swfVersion) {
    takeBuffer(parser);
    m_damaged = true;
    if (m_dataLength < 2)
        return;
    m_flags = parser.getUI8();
    m_style = m_flags & kStyleBits;
    m_language = parser.getUI8();
    // Content of SWF 5 and earlier has no language code: a Shift-JIS font
    // is Japanese.
    if (swfVersion <= 5)
        m_language = m_flags & kShiftJis ? 2 : 1;
    else if (m_language == 0)
        m_language = 1;
    m_name = readName(parser, m_dataStart + m_dataLength);
    if (m_name == nullptr)
        return;
    m_glyphCount = parser.getUI16();
    m_headerSize = parser.position - m_dataStart;
    if (parser.overrun || !parser.checkOffsetTable(m_glyphCount, m_flags))
        return;
    m_damaged = (m_flags & kHasLayout) != 0 && !readLayout(parser);
}

void FontCharacter::readGlyphTable(SwfStreamParser& parser) {
    takeBuffer(parser);
    // The glyph count is not in the tag: the table is checked only for
    // starting inside it, and each entry when a glyph is drawn.
    m_damaged = !parser.checkOffsetTable(0, 0);
}

bool FontCharacter::readInformation(SwfStreamParser& parser, uint16_t infoTagCode) {
    const int32_t end = std::min(parser.end, parser.bufferLength());
    char* name = readName(parser, end);
    if (name == nullptr)
        return false;
    const uint8_t flags = parser.getUI8();
    // Bold and italic move to bits 0 and 1; small text is the third flag.
    const uint8_t style = uint8_t((flags >> 1 & 3) | (flags & 0x20 ? kShiftJis : 0));
    const uint8_t language = infoTagCode == kDefineFontInfo2 ? parser.getUI8() : (flags & 0x40 ? 2 : 1);
    if (parser.overrun || parser.position > end) {
        TXgc::systemFree(name);
        return false;
    }
    if (m_infoTagCode == 0) {
        m_infoTagCode = infoTagCode;
        m_infoFlags = flags;
        m_language = language;
        m_infoCodesLength = end - parser.position;
        m_infoCodes = static_cast<uint8_t*>(TXgc::systemMalloc(size_t(std::max(m_infoCodesLength, 1))));
        parser.getData(m_infoCodes, m_infoCodesLength);
    }
    if (m_name == nullptr) {
        m_name = name;
        m_style = style;
    } else if (m_infoName == nullptr) {
        m_infoName = name;
        m_infoStyle = style;
    } else {
        TXgc::systemFree(name);
    }
    return true;
}

char* FontCharacter::readName(SwfStreamParser& parser, int32_t end) {
    const int32_t length = parser.getUI8();
    if (parser.overrun || length > end - parser.position)
        return nullptr;
    char* name = static_cast<char*>(TXgc::systemMalloc(size_t(length) + 1));
    parser.getData(name, length);
    name[length] = 0;
    return name;
}

bool FontCharacter::isNamed(const char* name, uint8_t style) const {
    return (m_name != nullptr && m_style == style && std::strcmp(m_name, name) == 0) ||
           (m_infoName != nullptr && m_infoStyle == style && std::strcmp(m_infoName, name) == 0);
}

bool FontCharacter::infoCode(uint32_t glyph, uint16_t* code) const {
    const bool wide = m_infoFlags & 1;
    const int64_t entry = int64_t(glyph) * (wide ? 2 : 1);
    if (m_infoCodes == nullptr || entry + (wide ? 2 : 1) > m_infoCodesLength)
        return false;
    const uint8_t* p = m_infoCodes + entry;
    *code = wide ? uint16_t(p[0] | p[1] << 8) : p[0];
    return true;
}

bool FontCharacter::hasWideCodes() const {
    return tagCode() == kDefineFont ? (m_infoFlags & 0x01) != 0 : (m_flags & kWideCodes) != 0;
}

bool FontCharacter::hasDoubleByteCodes() const {
    return tagCode() == kDefineFont ? (m_infoFlags & 0x20) != 0 : (m_flags & kShiftJis) != 0;
}

bool FontCharacter::glyphCode(uint32_t glyph, uint16_t* code) const {
    if (tagCode() == kDefineFont)
        return infoCode(glyph, code);
    const int32_t offset = codeTableOffset();
    if (offset < 0)
        return false;
    const bool wide = m_flags & kWideCodes;
    const int64_t entry = int64_t(m_headerSize) + offset + int64_t(glyph) * (wide ? 2 : 1);
    if (entry + (wide ? 2 : 1) > m_dataLength)
        return false;
    *code = wide ? readU16(int32_t(entry)) : data()[entry];
    return true;
}

int64_t FontCharacter::glyphOutlineStart(uint32_t glyph) const {
    const uint8_t* data = this->data();
    const bool wide = m_flags & kWideOffsets;
    const int64_t entry = int64_t(m_headerSize) + int64_t(glyph) * (wide ? 4 : 2);
    if (data == nullptr || entry + (wide ? 4 : 2) > m_dataLength)
        return -1;
    const uint8_t* p = data + entry;
    uint32_t offset = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    if (wide) {
        offset |= uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        if (offset & 0x80000000u)
            return -1;
    }
    const int64_t start = int64_t(m_headerSize) + offset;
    return start < m_dataLength ? start : -1;
}

int32_t FontCharacter::codeTableOffset() const {
    const int32_t entrySize = m_flags & kWideOffsets ? 4 : 2;
    const int64_t entry = int64_t(m_headerSize) + int64_t(m_glyphCount) * entrySize;
    if (data() == nullptr || entry + entrySize > m_dataLength)
        return -1;
    const uint8_t* p = data() + entry;
    uint32_t offset = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    if (entrySize == 4)
        offset |= uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return offset > uint32_t(INT32_MAX) ? -1 : int32_t(offset);
}

bool FontCharacter::readLayout(SwfStreamParser& parser) {
    const int32_t codeTableOffset = this->codeTableOffset();
    if (codeTableOffset < 0)
        return false;
    const int64_t codeTable = int64_t(m_headerSize) + codeTableOffset;
    const int64_t metrics = codeTable + int64_t(m_glyphCount) * (m_flags & kWideCodes ? 2 : 1);
    const int64_t advances = metrics + 6;
    const int64_t boundsStart = advances + int64_t(m_glyphCount) * 2;
    if (boundsStart > m_dataLength)
        return false;

    const int32_t dataEnd = m_dataStart + m_dataLength;
    parser.position = m_dataStart + int32_t(boundsStart);
    m_bounds = static_cast<SRECT*>(TXgc::systemMalloc(sizeof(SRECT) * std::max<size_t>(m_glyphCount, 1)));
    for (int32_t glyph = 0; glyph < m_glyphCount; glyph++) {
        parser.getRect(m_bounds[glyph]);
        if (parser.overrun || parser.position > dataEnd)
            return false;
    }
    const int32_t kerningCount = parser.getUI16();
    const int32_t recordSize = m_flags & kWideCodes ? 6 : 4;
    if (parser.overrun || parser.position > dataEnd ||
        int64_t(parser.position) + int64_t(kerningCount) * recordSize > dataEnd)
        return false;
    if (kerningCount > 0) {
        m_kerning = new HashTable(kerningCount);
        for (int32_t record = 0; record < kerningCount; record++) {
            const bool wide = m_flags & kWideCodes;
            const uint16_t first = wide ? parser.getUI16() : parser.getUI8();
            const uint16_t second = wide ? parser.getUI16() : parser.getUI8();
            const uint16_t adjustment = parser.getUI16();
            m_kerning->insert(kerningKey(first, second), adjustment);
        }
    }
    m_codeTable = int32_t(codeTable);
    m_metrics = int32_t(metrics);
    m_advances = int32_t(advances);
    m_lowGlyphs = static_cast<uint16_t*>(TXgc::systemMalloc(sizeof(uint16_t) * 256));
    for (uint16_t code = 0; code < 256; code++)
        m_lowGlyphs[code] = searchCodeTable(code);
    return true;
}

uint16_t FontCharacter::readU16(int32_t offset) const {
    const uint8_t* p = data() + offset;
    return uint16_t(p[0] | p[1] << 8);
}

uint16_t FontCharacter::glyphIndex(uint16_t code) const {
    if (!hasLayout())
        return kNoGlyph;
    return code < 256 ? m_lowGlyphs[code] : searchCodeTable(code);
}

uint16_t FontCharacter::searchCodeTable(uint16_t code) const {
    const bool wide = m_flags & kWideCodes;
    int32_t low = 0;
    int32_t high = int32_t(m_glyphCount) - 1;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        const uint16_t entry = wide ? readU16(m_codeTable + middle * 2) : data()[m_codeTable + middle];
        if (entry == code)
            return uint16_t(middle);
        if (entry < code)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return kNoGlyph;
}

int32_t FontCharacter::advance(uint16_t glyph) const {
    return int16_t(readU16(m_advances + int32_t(glyph) * 2));
}

int32_t FontCharacter::ascent() const {
    return readU16(m_metrics);
}

int32_t FontCharacter::descent() const {
    return readU16(m_metrics + 2);
}

int32_t FontCharacter::leading() const {
    return int16_t(readU16(m_metrics + 4));
}

bool FontCharacter::kerning(uint16_t first, uint16_t second, int32_t* adjustment) const {
    uintptr_t value;
    if (m_kerning == nullptr || !m_kerning->lookup(kerningKey(first, second), &value))
        return false;
    *adjustment = int16_t(uint16_t(value));
    return true;
}
