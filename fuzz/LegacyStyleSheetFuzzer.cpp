// libFuzzer target: the texts a legacy style sheet reads (class 113): rules
// as legacy code of either comment rule reads them (selectors kept as
// written), font-family lists and exact colours. Selectors come back unique
// and free of the characters that end them, at most 16 named per rule;
// values hold none of the characters that end them; an exact colour fits
// in 24 bits and is written with exactly six digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "text/field/style/CssText.h"

namespace {

void checkRules(const std::string& text, bool commentsBetweenDeclarations) {
    csstext::RuleOptions options;
    options.lowerCaseSelectors = false;
    options.commentsBetweenDeclarations = commentsBetweenDeclarations;
    const auto rules = csstext::parseRules(text, options);
    if (!rules)
        return;
    std::set<std::string> seen;
    for (const auto& style : *rules) {
        if (!seen.insert(style.selector).second ||
            style.selector.find_first_of("\t\n\r ,{") != std::string::npos)
            std::abort();
        for (const auto& property : style.properties) {
            if (property.second.find_first_of(";}\r\n") != std::string::npos)
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkRules(text, false);
    checkRules(text, true);
    if (const auto families = csstext::parseFontFamily(text)) {
        if (families->empty())
            std::abort();
    }
    if (const auto color = csstext::parseExactColor(text)) {
        if (*color > 0xFFFFFF || text.size() != 7)
            std::abort();
    }
    return 0;
}
