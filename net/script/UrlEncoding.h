// The byte rules of escapeMultiByte and unescapeMultiByte, on 8-bit text:
// what URL-encoded queries (URLVariables) are written and read with.
#pragma once

#include <string>
#include <string_view>

namespace urlencoding {

// Every byte but an ASCII letter or digit becomes "%" and two upper-case
// hexadecimal digits.
std::string escapeBytes(std::string_view bytes);

// Each run of "%HH" escapes becomes its bytes, passed through `convertRun`
// when given; other bytes are copied. An escape with an invalid first digit
// drops the "%" and that byte, one whose second digit is invalid drops the
// "%" and both bytes, and either ends its run. A "%" among the last two
// bytes drops what follows it.
using RunConverter = std::string (*)(std::string_view run);
std::string unescapeBytes(std::string_view text, RunConverter convertRun = nullptr);

}  // namespace urlencoding
