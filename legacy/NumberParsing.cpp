#include "legacy/NumberParsing.h"

#include "player/util/NumberText.h"

namespace {

template <class Unit>
bool isLegacyBlank(Unit c) {
    return c == 9 || c == 10 || c == 13 || c == ' ';
}

template <class Unit>
const Unit* skipLegacyBlanks(const Unit* text) {
    while (isLegacyBlank(*text))
        text++;
    return text;
}

// The digit value of a character in any radix up to 36, or 36 for none.
template <class Unit>
uint32_t radixDigitValue(Unit c) {
    if (c >= '0' && c <= '9')
        return uint32_t(c - '0');
    if (c >= 'a' && c <= 'z')
        return uint32_t(c - 'a') + 10;
    if (c >= 'A' && c <= 'Z')
        return uint32_t(c - 'A') + 10;
    return 36;
}

template <class Unit>
int parseIntRadixUnits(const Unit* text, int32_t* result, int radix, bool strict) {
    if (radix < 2 || radix > 36 || text == nullptr)
        return 0;
    text = skipLegacyBlanks(text);
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    if (*text == 0)
        return 0;
    uint32_t value = 0;
    bool sawDigit = false;
    for (uint32_t digit; (digit = radixDigitValue(*text)) < uint32_t(radix); text++) {
        value = value * uint32_t(radix) + digit;
        sawDigit = true;
    }
    if (*text != 0 && (strict || !sawDigit))
        return 0;
    *result = int32_t(negative ? 0u - value : value);
    return 1;
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// Exponents beyond this make every digit 0 or infinite already.
constexpr int kExponentLimit = 100000;

}  // namespace

int parseIntRadix(const char* text, int32_t* result, int radix, bool strict) {
    return parseIntRadixUnits(text, result, radix, strict);
}

int parseIntRadixUtf16(const char16_t* text, int32_t* result, int radix, bool strict) {
    return parseIntRadixUnits(text, result, radix, strict);
}

int parseDecimalNumber(const char* text, double* result, bool strict) {
    if (text == nullptr)
        return 0;
    text = skipLegacyBlanks(text);
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;

    const char* mantissa = text;
    int integerDigits = 0;
    while (isDecimalDigit(*text)) {
        text++;
        integerDigits++;
    }
    int fractionDigits = 0;
    if (*text == '.') {
        text++;
        while (isDecimalDigit(*text)) {
            text++;
            fractionDigits++;
        }
    }
    if (integerDigits == 0 && fractionDigits == 0)
        return 0;
    const char* mantissaEnd = text;

    int exponent = integerDigits - 1;
    if (*text == 'e' || *text == 'E') {
        text++;
        const bool negativeExponent = *text == '-';
        if (*text == '-' || *text == '+')
            text++;
        int written = 0;
        for (; isDecimalDigit(*text); text++) {
            if (written < kExponentLimit)
                written = written * 10 + (*text - '0');
        }
        exponent += negativeExponent ? -written : written;
    }
    if (strict && *text != 0)
        return 0;

    double value = 0;
    for (const char* digit = mantissa; digit != mantissaEnd; digit++) {
        if (*digit != '.')
            value += scaleByPowerOfTen(*digit - '0', exponent--);
    }
    *result = negative ? -value : value;
    return 1;
}

int parseLegacyNumber(const char* text, double* result) {
    if (text == nullptr)
        return 0;
    int32_t integer;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (!parseIntRadix(text + 2, &integer, 16, true))
            return 0;
        *result = integer;
        return 1;
    }
    if (text[0] == '0' && parseIntRadix(text, &integer, 8, true)) {
        *result = integer;
        return 1;
    }
    // A leading "0" that is no octal integer ("0.5", "09") reads as the
    // decimal number it is.
    return parseDecimalNumber(text, result, true);
}
