#include "display/StaticTextRecords.h"

#include <algorithm>

#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/StaticText.h"

namespace {

constexpr uint16_t kTagDefineText2 = 33;
constexpr int kMaxFieldBits = 32;

}  // namespace

StaticTextRecords::StaticTextRecords(ScriptPlayer& movie, const SCharacter& text, bool swf8OrLater)
    : m_movie(movie), m_withAlpha(text.tagCode() == kTagDefineText2), m_swf8OrLater(swf8OrLater) {
    const SwfStreamParser& source = movie.parser();
    m_end = int32_t(std::min<int64_t>(int64_t(text.dataPosition()) + text.dataLength(), source.bufferLength()));
    m_in.attachShared(source, text.dataPosition(), m_end);
    m_scale.setFixedScale(0, 0);
}

bool StaticTextRecords::begin(const MATRIX& outer) {
    MATRIX textMatrix;
    m_in.getMatrix(textMatrix);
    m_glyphBits = m_in.getUI8();
    m_advanceBits = m_in.getUI8();
    if (m_in.overrun || m_in.position > m_end) {
        fail("its header runs past its data");
        return false;
    }
    if (m_glyphBits > kMaxFieldBits || m_advanceBits > kMaxFieldBits) {
        fail("its glyph or advance bits are above 32");
        return false;
    }
    MATRIX drawing = outer;
    MATRIX::concat(textMatrix, drawing, m_combined);
    return true;
}

StaticTextRecords::Step StaticTextRecords::next() {
    m_x += m_pendingAdvance;
    m_pendingAdvance = 0;
    if (m_remaining > 0) {
        m_glyphIndex = m_in.getBits(m_glyphBits);
        m_advance = m_in.getSBits(m_advanceBits);
        m_pendingAdvance = m_advance;
        m_remaining--;
        m_glyphNumber++;
        m_indexInRun++;
        return Step::kGlyph;
    }
    if (m_inGlyphs) {
        m_in.returnUnusedBitBytes();
        m_inGlyphs = false;
    }
    return readRecord();
}

StaticTextRecords::Step StaticTextRecords::readRecord() {
    const uint8_t flags = m_in.getUI8();
    if (m_in.overrun || m_in.position > m_end)
        return fail("its records run past its data");
    if (flags == 0)
        return Step::kEnd;
    m_recordFlags = flags;
    const uint16_t fontId = flags & kHasFont ? m_in.getUI16() : 0;
    if (flags & kHasColour) {
        const uint32_t red = m_in.getUI8(), green = m_in.getUI8(), blue = m_in.getUI8();
        const uint32_t alpha = m_withAlpha ? m_in.getUI8() : 255;
        m_colour = alpha << 24 | red << 16 | green << 8 | blue;
    }
    if (flags & kHasX)
        m_x = m_in.getSI16();
    if (flags & kHasY)
        m_y = m_in.getSI16();
    if (flags & kHasFont) {
        m_fontId = fontId;
        m_font = m_movie.fonts().findById(fontId);
        m_height = m_in.getUI16();
        StaticText::glyphScale(m_font != nullptr ? m_font->emSize() : 1024, m_height, m_swf8OrLater, m_scale);
    }
    m_recordGlyphs = m_in.getUI8();
    const int64_t bits = int64_t(m_recordGlyphs) * (m_glyphBits + m_advanceBits);
    if (m_in.overrun || m_in.position + (bits + 7) / 8 > m_end)
        return fail("its glyph entries run past its data");
    m_remaining = m_recordGlyphs;
    m_indexInRun = -1;
    m_in.initBits();
    m_inGlyphs = true;
    return Step::kRecord;
}

bool StaticTextRecords::glyphInFont() const {
    return m_font != nullptr && (m_font->glyphCount() == 0 || m_glyphIndex < m_font->glyphCount());
}

void StaticTextRecords::glyphMatrix(MATRIX& out) const {
    MATRIX placed = m_scale;
    placed.tx = m_x;
    placed.ty = m_y;
    MATRIX combined = m_combined;
    MATRIX::concat(placed, combined, out);
}
