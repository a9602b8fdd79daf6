#include "legacy/TextFormatData.h"

#include <cstddef>
#include <iterator>
#include <utility>

namespace {

// Characters that would break the markup a font name is written into.
bool endsFontName(char16_t unit) {
    return unit == u'"' || unit == u'<' || unit == u'>' || unit == u'\\' || unit == 127 || unit < 32;
}

const char* const kAlignNames[] = {"left", "right", "center", "justify"};

bool sameIgnoringAsciiCase(const char* text, const char* name) {
    for (;; text++, name++) {
        char unit = *text;
        if (unit >= 'A' && unit <= 'Z')
            unit = char(unit - 'A' + 'a');
        if (unit != *name)
            return false;
        if (unit == 0)
            return true;
    }
}

}  // namespace

void TextFormatData::setFont(const char16_t* units, size_t length) {
    size_t kept = 0;
    while (kept < length && kept < kFontNameLimit && !endsFontName(units[kept]))
        kept++;
    font.assign(units, kept);
    mark(kFont, true);
}

void TextFormatData::setTabStops(std::vector<int32_t> stops) {
    tabStops = std::move(stops);
    mark(kTabStops, true);
}

void TextFormatData::setAlign(const char* name) {
    for (size_t position = 0; name != nullptr && position < std::size(kAlignNames); position++) {
        if (sameIgnoringAsciiCase(name, kAlignNames[position])) {
            align = int32_t(position);
            mark(kAlign, true);
            return;
        }
    }
}

const char* TextFormatData::alignName() const {
    return align >= 0 && size_t(align) < std::size(kAlignNames) ? kAlignNames[align] : kAlignNames[0];
}
