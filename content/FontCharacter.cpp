#include "content/FontCharacter.h"

#include <algorithm>
#include <cstring>

#include "content/parsing/RefCountedBuffer.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "memory/GCBase.h"
#include "memory/SystemMalloc.h"
#include "player/util/HashTable.h"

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
    RefCountedBuffer::release(m_buffer);
    TXgc::systemFree(m_name);
    TXgc::systemFree(m_bounds);
    TXgc::systemFree(m_lowGlyphs);
    delete m_kerning;
}

const uint8_t* FontCharacter::data() const {
    return m_buffer != nullptr ? m_buffer->data + m_dataStart : nullptr;
}

void FontCharacter::readDefinition(SwfStreamParser& parser, int swfVersion) {
    m_buffer = parser.buffer();
    if (m_buffer != nullptr)
        m_buffer->retain();
    const int32_t end = std::min(parser.end, parser.bufferLength());
    m_dataStart = parser.position;
    m_dataLength = std::max(0, end - parser.position);
    m_damaged = true;
    if (m_dataLength < 2)
        return;
    m_flags = parser.getUI8();
    m_language = parser.getUI8();
    // Content of SWF 5 and earlier has no language code: a Shift-JIS font
    // is Japanese.
    if (swfVersion <= 5)
        m_language = m_flags & kShiftJis ? 2 : 1;
    else if (m_language == 0)
        m_language = 1;
    if (!readName(parser))
        return;
    m_glyphCount = parser.getUI16();
    m_headerSize = parser.position - m_dataStart;
    if (parser.overrun || !parser.checkOffsetTable(m_glyphCount, m_flags))
        return;
    m_damaged = (m_flags & kHasLayout) != 0 && !readLayout(parser);
}

bool FontCharacter::readName(SwfStreamParser& parser) {
    const int32_t length = parser.getUI8();
    if (parser.overrun || parser.position + length > m_dataStart + m_dataLength)
        return false;
    m_name = static_cast<char*>(TXgc::systemMalloc(size_t(length) + 1));
    parser.getData(m_name, length);
    m_name[length] = 0;
    return true;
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
