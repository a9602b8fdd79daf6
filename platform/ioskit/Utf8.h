// UTF-8 helpers of the property-list readers and the pasteboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ioskit {

// Well-formed UTF-8: no overlong forms, surrogates or code points above
// U+10FFFF.
bool isValidUtf8(std::string_view text);
// The text with every byte that starts no well-formed sequence replaced by
// U+FFFD (text from outside, such as the desktop's clipboard).
std::string toValidUtf8(std::string_view text);
// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void appendUtf8(std::string& text, uint32_t codePoint);

}  // namespace ioskit
