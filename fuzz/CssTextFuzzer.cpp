// libFuzzer target: style-sheet text from outside (a StyleSheet's CSS, its
// font-family lists and colours). The whole input goes through each reader.
// Selectors come back unique, lower-cased and free of the characters that
// end them; values hold none of the characters that end them; colours fit
// in 24 bits. (A property name may hold anything: it keeps the comments
// between it and its colon.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "text/field/style/CssText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (const auto rules = csstext::parseRules(text)) {
        std::set<std::string> seen;
        for (const auto& style : *rules) {
            if (!seen.insert(style.selector).second ||
                style.selector.find_first_of("\t\n\r ,{ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
                std::abort();
            for (const auto& property : style.properties) {
                if (property.second.find_first_of(";}\r\n") != std::string::npos)
                    std::abort();
            }
        }
    }
    if (const auto families = csstext::parseFontFamily(text)) {
        if (families->empty())
            std::abort();
    }
    if (csstext::parseColor(text) > 0xFFFFFF)
        std::abort();
    return 0;
}
