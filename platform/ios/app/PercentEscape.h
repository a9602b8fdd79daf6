// Percent-escaping of UTF-8 text for URLs: every byte the rule does not
// keep becomes "%" and two upper-case hexadecimal digits.
#pragma once

#include <string>
#include <string_view>

std::string percentEscape(std::string_view text, bool (*kept)(unsigned char byte));
