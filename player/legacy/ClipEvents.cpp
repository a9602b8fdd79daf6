#include "player/legacy/ClipEvents.h"

#include <limits>

int32_t clipEventBitIndex(uint32_t flag) {
    for (int32_t bit = 0; bit <= kClipEventLastBit; bit++) {
        if (flag == uint32_t(1) << bit)
            return bit;
    }
    return -1;
}

bool clipEventMatches(uint32_t mask, uint32_t event) {
    if ((event & kClipEventSelfBits) != 0)
        return (mask & event) != 0;
    return (event & kClipEventExclusiveBits) == 0;
}

namespace {

const char* afterSign(const char* text) {
    return *text == '-' || *text == '+' ? text + 1 : text;
}

bool isBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The value of a digit character, or 36 for anything that is none.
int32_t radixDigitOf(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 36;
}

}  // namespace

bool hasHexPrefix(const char* text) {
    const char* at = afterSign(text);
    return at[0] == '0' && (at[1] == 'x' || at[1] == 'X');
}

bool isOctalText(const char* text) {
    const char* at = afterSign(text);
    if (*at != '0')
        return false;
    for (at++; *at != 0; at++) {
        if (*at < '0' || *at > '7')
            return false;
    }
    return true;
}

double parseRadixNumber(const char* text, int32_t radix) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (radix < 2 || radix > 36)
        return kNaN;
    const char* at = text;
    while (isBlank(*at))
        at++;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+')
        at++;
    double value = 0;
    bool anyDigit = false;
    for (int32_t digit; (digit = radixDigitOf(*at)) < radix; at++) {
        value = value * radix + digit;
        anyDigit = true;
    }
    if (!anyDigit)
        return kNaN;
    return negative ? -value : value;
}
