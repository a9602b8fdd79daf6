// The alignment zones a DefineFontAlignZones tag gives a font's glyphs, and
// the tag's handler.
#include "content/FontCharacter.h"

#include <algorithm>

#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/HashTable.h"

bool FontCharacter::readAlignZones(SwfStreamParser& parser) {
    const int32_t end = std::min(parser.end, parser.bufferLength());
    m_csmHint = uint8_t(parser.getUI8() >> 6);
    if (m_alignZones != nullptr || m_glyphCount == 0)
        return true;
    const int32_t codeTableOffset = this->codeTableOffset();
    const int64_t codeTable = int64_t(m_headerSize) + codeTableOffset;
    if (codeTableOffset < 0 || codeTable >= m_dataLength)
        return false;
    const bool wide = m_flags & kWideCodes;
    auto zones = std::make_unique<std::unordered_map<uint16_t, AlignZone>>(m_glyphCount);
    for (uint32_t glyph = 0; glyph < m_glyphCount; glyph++) {
        const int64_t entry = codeTable + int64_t(glyph) * (wide ? 2 : 1);
        if (entry + (wide ? 2 : 1) > m_dataLength) {
            dropGlyphs();
            return false;
        }
        const uint16_t code = wide ? readU16(int32_t(entry)) : data()[entry];
        AlignZone zone;
        int32_t count = parser.getUI8();
        if (count > 1) {
            zone.first = parser.getUI32();
            zone.second = parser.getUI32();
            count -= 2;
        }
        parser.skipBytes(count * 4);
        zone.mask = parser.getUI8();
        if (parser.overrun || parser.position > end) {
            dropGlyphs();
            return false;
        }
        (*zones)[code] = zone;
    }
    m_alignZones = std::move(zones);
    return true;
}

const FontCharacter::AlignZone* FontCharacter::alignZone(uint16_t code) const {
    if (m_alignZones == nullptr)
        return nullptr;
    auto found = m_alignZones->find(code);
    return found != m_alignZones->end() ? &found->second : nullptr;
}

void FontCharacter::dropGlyphs() {
    m_alignZones.reset();
    m_glyphCount = 0;
    m_dataLength = 0;
    m_codeTable = m_metrics = m_advances = -1;
    TXgc::systemFree(m_bounds);
    m_bounds = nullptr;
    TXgc::systemFree(m_lowGlyphs);
    m_lowGlyphs = nullptr;
    delete m_kerning;
    m_kerning = nullptr;
}

void ScriptThread::defineFontAlignZones(SwfStreamParser& parser) {
    FontCharacter* font = scriptPlayer()->fonts().findById(parser.getUI16());
    if (font == nullptr)
        return;
    if (!font->readAlignZones(parser))
        player()->setContentError();
}
