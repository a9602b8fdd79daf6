#include "legacy/natives/ParseIntegerText.h"

#include <limits>
#include <string>

namespace {

bool isParseBlank(char c) {
    return c == 9 || c == 10 || c == 13 || c == ' ';
}

// The digit's value in any radix up to 36, or 36 for none.
int32_t integerDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 36;
}

// "0" followed only by 0..7 up to the end.
bool isOctalText(const char* digits) {
    if (digits[0] != '0')
        return false;
    for (const char* c = digits + 1; *c != 0; c++) {
        if (*c < '0' || *c > '7')
            return false;
    }
    return true;
}

// Digits accumulate in a double, so that long texts give large numbers
// rather than wrapping.
double readIntegerDigits(const char* text, int32_t radix) {
    if (radix < 2 || radix > 36)
        return std::numeric_limits<double>::quiet_NaN();
    while (isParseBlank(*text))
        text++;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    double value = 0;
    bool sawDigit = false;
    for (int32_t digit; (digit = integerDigitValue(*text)) < radix; text++) {
        value = value * radix + digit;
        sawDigit = true;
    }
    if (!sawDigit)
        return std::numeric_limits<double>::quiet_NaN();
    return negative ? -value : value;
}

}  // namespace

double parseIntegerText(const char* text, const int32_t* radix) {
    if (text == nullptr)
        return std::numeric_limits<double>::quiet_NaN();
    const size_t signLength = text[0] == '-' || text[0] == '+' ? 1 : 0;
    const char* afterSign = text + signLength;
    if (afterSign[0] == '0' && (afterSign[1] == 'x' || afterSign[1] == 'X')) {
        // The prefix goes; the sign stays in front of what followed it.
        const std::string unprefixed = std::string(text, signLength) + (afterSign + 2);
        return readIntegerDigits(unprefixed.c_str(), radix != nullptr ? *radix : 16);
    }
    if (radix != nullptr)
        return readIntegerDigits(text, *radix);
    return readIntegerDigits(text, isOctalText(afterSign) ? 8 : 10);
}
