// The field's text as strings: HTML, plain 8-bit and UTF-16 text, and the
// runs of equal formats.
#include <algorithm>

#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"
#include "text/field/HtmlTextWriter.h"
#include "text/field/RichEdit.h"
#include "text/field/TextCursor.h"
#include "text/field/TextUnits.h"

ZarvoString RichEdit::getHtmlRange(int32_t from, int32_t to) {
    return HtmlTextWriter(*this).write(from, to);
}

ZarvoString RichEdit::getHtmlText() {
    if (m_flags & kHtml)
        return getHtmlRange(0, m_textLength);
    return getTextRange(0, m_textLength, "\r");
}

ZarvoString RichEdit::getTextRange(int32_t from, int32_t to, const char* separator) {
    if (separator == nullptr)
        separator = "\r";
    const int version = swfVersion();
    ZarvoString out(std::max(to - from, 0) + 2);
    out.assign("");
    for (TextCursor cursor(*this, from, to); !cursor.atEnd(); cursor.advance()) {
        const uint16_t code = cursor.current().code;
        if (code == kCarriageReturn)
            continue;
        if (code == kLineFeed)
            out.append(separator);
        else if (appendTextUnit(out, code, cursor.nextCode(), version))
            cursor.advance();
    }
    return out;
}

char16_t* RichEdit::getTextRange16(int32_t from, int32_t to, uint16_t lineFeedReplacement) {
    const int32_t count = std::max(std::min(to, m_textLength) - std::max(from, 0), 0);
    auto* units = static_cast<char16_t*>(TXgc::systemMalloc(sizeof(char16_t) * (size_t(count) + 1)));
    int32_t length = 0;
    for (TextCursor cursor(*this, from, to); !cursor.atEnd(); cursor.advance()) {
        const uint16_t code = cursor.current().code;
        if (code == kCarriageReturn)
            continue;
        units[length++] = code == kLineFeed && lineFeedReplacement != 0 ? lineFeedReplacement : code;
    }
    units[length] = 0;
    return units;
}

int32_t RichEdit::getFormatRuns(int32_t from, int32_t to, FormatRun** out) {
    const int64_t capacity = int64_t(std::max(to - from, 0)) * 2 + 2;
    if (capacity > INT32_MAX / int64_t(sizeof(FormatRun)))
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    auto* runs = static_cast<FormatRun*>(TXgc::systemMalloc(sizeof(FormatRun) * size_t(capacity)));
    int32_t count = 0;
    int32_t begin = -1;
    EChar previous{0, 0, 0};
    TextCursor cursor(*this, from, to);
    for (; !cursor.atEnd(); cursor.advance()) {
        const EChar& c = cursor.current();
        if (begin >= 0 && (c.format != previous.format || c.paraFormat != previous.paraFormat)) {
            runs[count++] = {begin, cursor.position()};
            begin = -1;
        }
        if (begin < 0)
            begin = cursor.position();
        previous = c;
    }
    if (begin >= 0 && cursor.position() > begin)
        runs[count++] = {begin, cursor.position()};
    *out = runs;
    return count;
}
