#include "text/engine/script/GlyphBatch.h"

#include "text/engine/font/FontSource.h"
#include "text/engine/font/SfntFont.h"

namespace PlayerScript {

GlyphBatch::GlyphBatch(Pass pass, size_t count, Flush flush)
    : m_pass(pass), m_capacity(count > kInlineRecords ? count : kInlineRecords), m_flush(std::move(flush)) {
    if (count > kInlineRecords)
        m_heap.reset(new GlyphRecord[count]);
    m_records = m_heap ? m_heap.get() : m_inline;
}

bool GlyphBatch::takes(const SfntFont* font) const {
    if (m_pass == kAllGlyphs)
        return true;
    const bool device = font != nullptr && fontSourceKind(font) == kFontSourceSystem;
    return m_pass == kDeviceGlyphs ? device : !device;
}

void GlyphBatch::flush() {
    if (m_count > 0)
        m_flush(m_run, m_records, m_count);
    m_count = 0;
}

// Runs nest in the items already resolved (each glyph carries the origin
// and rotation of the run it stands in), so an end of a nested run cannot
// misplace the glyphs after it.
void GlyphBatch::replay(const std::vector<LineItem>& items) {
    for (const LineItem& item : items) {
        if (item.kind != LineItem::kGlyph)
            continue;
        const GlyphRunAttributes run{item.font,
                                     item.size,
                                     item.record.colour,
                                     item.record.cffHinting,
                                     item.record.renderingMode,
                                     item.rotation};
        if (m_count == 0 || !(run == m_run)) {
            flush();
            m_run = run;
            m_included = takes(item.font);
        }
        if (!m_included || m_count >= m_capacity)
            continue;
        m_records[m_count++] = {item.lineX, item.lineY, item.glyph};
    }
    flush();
}

}  // namespace PlayerScript
