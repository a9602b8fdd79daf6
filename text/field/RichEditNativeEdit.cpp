// Edits made in a native control laid over the field come back as the
// control's whole text. Only the differing middle is replaced, so a
// keystroke costs one pass over the text and the formats of the untouched
// parts stay.
#include <algorithm>
#include <string>

#include "text/field/EChar.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"

bool RichEdit::takeNativeEdit(const uint16_t* units, int32_t count) {
    count = std::max(count, 0);
    // The control shows a line break of either kind as a line feed.
    // Read line by line: finding each character's line would cost the
    // number of lines per character.
    std::u16string old;
    old.reserve(size_t(m_textLength));
    for (int32_t i = 0; i < m_lineCount; i++) {
        const ELine& l = line(i);
        for (int32_t k = 0; k < l.length(); k++) {
            const uint16_t code = l.at(k).code;
            old.push_back(code == kCarriageReturn ? u'\n' : char16_t(code));
        }
    }
    old.resize(size_t(m_textLength), u'\0');
    const int32_t oldLength = m_textLength;
    int32_t prefix = 0;
    const int32_t shorter = std::min(oldLength, count);
    while (prefix < shorter && uint16_t(old[prefix]) == units[prefix])
        prefix++;
    int32_t suffix = 0;
    while (suffix < shorter - prefix && uint16_t(old[oldLength - 1 - suffix]) == units[count - 1 - suffix])
        suffix++;
    if (prefix == oldLength && prefix == count)
        return false;
    setSelection(prefix, oldLength - suffix, true, false, false, true);
    if (oldLength - suffix > prefix)
        deleteSelection(false);
    insertChars(units + prefix, count - prefix - suffix, false, false);
    raiseChange();
    return true;
}
