// Changing the formats of a range of text or of the text to come.
#include <algorithm>
#include <vector>

#include "text/field/ELine.h"
#include "text/field/RichEdit.h"

namespace {

constexpr int32_t kNotMapped = -1;

// Each table index in use edited once: old index to new.
template <class Format>
class FormatRemap {
public:
    explicit FormatRemap(FormatTable<Format>& table)
        : m_table(table), m_map(size_t(table.count()), kNotMapped) {}

    template <class Edit>
    uint16_t map(uint16_t index, Edit&& edit) {
        if (m_map[index] == kNotMapped) {
            Format copy = m_table.at(index);
            edit(copy);
            const int32_t interned = m_table.intern(copy);
            m_map[index] = interned >= 0 ? interned : index;
        }
        return uint16_t(m_map[index]);
    }

private:
    FormatTable<Format>& m_table;
    // Sized before any new entry: new entries are never looked up.
    std::vector<int32_t> m_map;
};

}  // namespace

void RichEdit::changeFormats(int32_t from, int32_t to, const FormatEdit& edit) {
    from = std::clamp(from, 0, m_textLength);
    to = std::clamp(to, from, m_textLength);
    if (from == to)
        return;
    const int32_t paraFrom = getFirstCharInParagraph(from);
    const int32_t paraTo = std::min(getParagraphEnd(to - 1) + 1, m_textLength);
    FormatRemap<ECharFormat> charMap(m_charFormats);
    FormatRemap<EParaFormat> paraMap(m_paraFormats);
    int32_t firstLine;
    int32_t offset;
    findLine(paraFrom, &firstLine, &offset);
    int32_t position = paraFrom - offset;
    for (int32_t index = firstLine; index < m_lineCount && position < paraTo; index++) {
        ELine& line = mutableLine(index);
        for (int32_t o = 0; o < line.length(); o++) {
            const int32_t at = position + o;
            if (at < paraFrom)
                continue;
            if (at >= paraTo)
                break;
            EChar& c = line.at(o);
            if (at >= from && at < to)
                c.format = charMap.map(c.format, [&](ECharFormat& f) { edit.editChar(f); });
            c.paraFormat = paraMap.map(c.paraFormat, [&](EParaFormat& f) { edit.editPara(f); });
        }
        line.invalidateMetrics();
        position += line.length();
    }
    dropLayoutCaches();
    rewrapFrom(std::max(firstLine - 1, 0), 0);
}

void RichEdit::changeCurrentFormats(const FormatEdit& edit) {
    edit.editChar(m_charFormat);
    edit.editPara(m_paraFormat);
    m_defaultCharFormat = m_charFormat;
    m_defaultParaFormat = m_paraFormat;
    m_formatsFollowCaret = false;
    dropLayoutCaches();
}
