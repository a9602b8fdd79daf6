#include "legacy/TextFormatData.h"

#include <utility>

namespace {

// Characters that would break the markup a font name is written into.
bool endsFontName(char16_t unit) {
    return unit == u'"' || unit == u'<' || unit == u'>' || unit == u'\\' || unit == 127 || unit < 32;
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
