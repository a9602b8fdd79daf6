// The style-sheet text forms a StyleSheet reads: CSS rules of a small
// subset (selectors and declarations only), font-family lists and "#RRGGBB"
// colours. The text is outside input; malformed text answers "no result",
// never an error. Texts are UTF-8 bytes in and out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace csstext {

// One selector's style: its declarations in the order first set (a later
// declaration of the same property replaces the value in place).
struct CssStyle {
    std::string selector;  // lower-cased (ASCII)
    std::vector<std::pair<std::string, std::string>> properties;
};

// Styles in the order their selectors first appear. A later rule naming a
// selector again replaces that selector's style (properties not merged) and
// keeps its place.
using CssRules = std::vector<CssStyle>;

// A rule may list at most this many selectors.
constexpr int kMaxSelectorsPerRule = 16;

// How the two script models read rules: selectors lower-cased (and so
// merged regardless of case) or kept as written; comments skipped between
// declarations or read as part of the next property name.
struct RuleOptions {
    bool lowerCaseSelectors = true;
    bool commentsBetweenDeclarations = true;
};

// Property names come back in script form ("font-size" as "fontSize");
// values keep their trailing whitespace.
std::optional<CssRules> parseRules(const std::string& text, const RuleOptions& options = RuleOptions());

// Items joined by "," with the generic families given the player's device
// font names ("sans-serif" is "_sans"); nothing for an empty list.
std::optional<std::string> parseFontFamily(const std::string& text);

// "#" and up to six hex digits, then only whitespace; anything else is 0.
uint32_t parseColor(const std::string& text);
// "#" and exactly six hex digits with nothing after them; nothing else.
std::optional<uint32_t> parseExactColor(const std::string& text);

}  // namespace csstext
