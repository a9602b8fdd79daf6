// Glyph runs of characters for the analysis, bidi and layout tests: UTF-16
// text appended as it stands, or a list of code points.
#pragma once

#include <string>
#include <vector>

#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"

namespace texttest {

inline int32_t decodeUtf16(const uint16_t* text, size_t* position, size_t end) {
    return nextCodePoint(text, position, end);
}

inline GlyphRun* textRun(FontError* err, const std::u16string& text, int32_t baseLevel = 0) {
    GlyphRun* run = GlyphRun::create(mallocFontAllocator(), err, baseLevel);
    run->appendText(reinterpret_cast<const uint16_t*>(text.data()), 0, text.size(), decodeUtf16, 0);
    return run;
}

inline std::u16string utf16(const std::vector<uint32_t>& codes) {
    std::u16string out;
    for (uint32_t c : codes) {
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

inline GlyphRun* codeRun(FontError* err, const std::vector<uint32_t>& codes, int32_t baseLevel = 0) {
    return textRun(err, utf16(codes), baseLevel);
}

inline std::vector<uint32_t> resolvedLevels(const GlyphRun* run) {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < run->len; ++i)
        out.push_back(run->resolvedLevel(i));
    return out;
}

}  // namespace texttest
