// Text to number: ToNumber, parseFloat's decimal parser and parseInt's
// integer parser. The parsers are written once over the code-unit type and
// run on either storage form of the VM's strings.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "vm/numbers/DecimalToDouble.h"
#include "vm/numbers/NumberConversion.h"

namespace Nerith {

namespace {

constexpr double kTwoTo53 = 9007199254740992.0;
// The exponent stops growing here: beyond it every value is infinite or 0
// whatever the digit count of a text of at most 2^32 units.
constexpr int64_t kExponentCap = 1000000000000;

template <typename Unit>
struct Units {
    const Unit* data;
    uint32_t length;

    Unit operator[](uint32_t index) const { return data[index]; }
};

template <typename Result, typename Function>
Result withUnits(TextView text, Function function) {
    if (text.isWide()) {
        return function(Units<char16_t>{text.wideUnits(), text.length()});
    }
    return function(Units<uint8_t>{text.narrowUnits(), text.length()});
}

inline bool isSpace(uint32_t unit) {
    if (unit > 32 && unit < 0x2000) {
        return false;
    }
    if (unit <= 32) {
        return unit == 32 || (unit >= 9 && unit <= 13);
    }
    return (unit >= 0x2000 && unit <= 0x200B) || unit == 0x2028 || unit == 0x2029 || unit == 0x205F ||
           unit == 0x3000;
}

bool isDecimalDigit(uint32_t unit) {
    return unit >= '0' && unit <= '9';
}

template <typename Unit>
uint32_t skipSpacesIn(Units<Unit> text, uint32_t index) {
    while (index < text.length && isSpace(text[index])) {
        index++;
    }
    return index;
}

template <typename Unit>
uint32_t skipSign(Units<Unit> text, uint32_t index, bool& negative) {
    negative = false;
    if (index < text.length && (text[index] == '+' || text[index] == '-')) {
        negative = text[index] == '-';
        index++;
    }
    return index;
}

// "Infinity" at index, ending the text or followed by white space (only white
// space in strict mode).
template <typename Unit>
bool readInfinity(Units<Unit> text, uint32_t index, bool strict) {
    static constexpr char kWord[] = "Infinity";
    constexpr uint32_t kWordLength = sizeof(kWord) - 1;
    if (text.length - index < kWordLength) {
        return false;
    }
    for (uint32_t i = 0; i < kWordLength; i++) {
        if (text[index + i] != static_cast<Unit>(kWord[i])) {
            return false;
        }
    }
    index += kWordLength;
    if (index < text.length && !isSpace(text[index])) {
        return false;
    }
    return !strict || skipSpacesIn(text, index) == text.length;
}

// The value of the digits in [start, end) x 10^exponent. A point restarts the
// count of fraction digits, which matters only where the range may hold more
// than one point; the scan stops at anything else.
template <typename Unit>
double decimalValue(Units<Unit> text, uint32_t start, uint32_t end, int64_t exponent) {
    uint8_t digits[kMaxSignificantDigits];
    uint32_t kept = 0;
    int64_t dropped = 0;
    int64_t fractionDigits = 0;
    bool seenPoint = false;
    bool droppedNonZero = false;
    for (uint32_t i = start; i < end; i++) {
        uint32_t unit = text[i];
        if (unit == '.') {
            seenPoint = true;
            fractionDigits = 0;
            continue;
        }
        if (!isDecimalDigit(unit)) {
            break;
        }
        if (seenPoint) {
            fractionDigits++;
        }
        uint8_t digit = static_cast<uint8_t>(unit - '0');
        if (kept == 0 && digit == 0) {
            continue;
        }
        if (kept < kMaxSignificantDigits - 1) {
            digits[kept++] = digit;
        } else {
            dropped++;
            droppedNonZero |= digit != 0;
        }
    }
    if (kept == 0) {
        return 0.0;
    }
    if (droppedNonZero) {
        digits[kept++] = 1;
        dropped--;
    }
    return decimalToDouble(digits, kept, dropped - fractionDigits + exponent);
}

// Up to 19 significant digits fit 64 bits; past that the count goes on
// growing (to at most the text's length) and the word is no longer used.
constexpr uint32_t kWordDigits = 19;

struct WordSignificand {
    uint64_t value = 0;
    uint32_t digits = 0;

    void add(uint32_t digit) {
        if (digits == 0 && digit == 0) {
            return;
        }
        if (++digits <= kWordDigits) {
            value = value * 10 + digit;
        }
    }
};

// The standard library's correctly rounded parser on [start, end), which the
// caller has checked holds only digits, a point, an exponent mark and its
// sign. False when it stops early (an exponent mark without digits) or the
// value is out of range: the exact parser decides those.
constexpr uint32_t kWideCopyCapacity = 64;

bool standardDecimalValue(Units<uint8_t> text, uint32_t start, uint32_t end, double& value) {
    const char* first = reinterpret_cast<const char*>(text.data + start);
    const char* last = reinterpret_cast<const char*>(text.data + end);
    std::from_chars_result result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last;
}

bool standardDecimalValue(Units<char16_t> text, uint32_t start, uint32_t end, double& value) {
    if (end - start > kWideCopyCapacity) {
        return false;
    }
    char narrow[kWideCopyCapacity];
    for (uint32_t i = start; i < end; i++) {
        narrow[i - start] = static_cast<char>(text[i]);
    }
    uint32_t length = end - start;
    std::from_chars_result result = std::from_chars(narrow, narrow + length, value);
    return result.ec == std::errc() && result.ptr == narrow + length;
}

template <typename Unit>
bool parseDecimal(Units<Unit> text, double& value, bool strict, uint32_t compatibilityFlags) {
    uint32_t i = text.length > 0 && !isSpace(text[0]) ? 0 : skipSpacesIn(text, 0);
    if (i == text.length) {
        value = 0;
        return strict;
    }
    bool negative;
    i = skipSign(text, i, negative);
    // Older content's parseFloat reads digits and points up to the end of the
    // text, so "1.2.3" is 12.3.
    bool scanToEnd = !strict && (compatibilityFlags & kCompatDecimalParsing) == 0;
    uint32_t numberStart = i;
    uint32_t digitCount = 0;
    // The digits as one word while they fit (leading zeros aside), for the
    // word shortcut.
    WordSignificand word;
    while (i < text.length && isDecimalDigit(text[i])) {
        word.add(static_cast<uint32_t>(text[i] - '0'));
        i++;
        digitCount++;
    }
    uint32_t fractionDigits = 0;
    if (i < text.length && text[i] == '.') {
        i++;
        while (i < text.length && isDecimalDigit(text[i])) {
            word.add(static_cast<uint32_t>(text[i] - '0'));
            i++;
            digitCount++;
            fractionDigits++;
        }
    }
    if (digitCount == 0) {
        if (!readInfinity(text, numberStart, strict)) {
            return false;
        }
        value = negative ? -INFINITY : INFINITY;
        return true;
    }
    uint32_t numberEnd = i;
    // A 0 unit right after the digits ends the text: what follows is ignored.
    uint32_t end = (i < text.length && text[i] == 0) ? i : text.length;

    int64_t exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        i++;
        bool exponentNegative = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            i++;
            if (i == end) {
                return false;
            }
        }
        while (i < end && isDecimalDigit(text[i])) {
            if (exponent < kExponentCap) {
                exponent = exponent * 10 + (text[i] - '0');
            }
            i++;
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    uint32_t textEnd = i;
    i = skipSpacesIn(text, i);
    if (strict && i != end) {
        return false;
    }
    double magnitude;
    const bool shortcut = !scanToEnd && word.digits <= kWordDigits &&
                          wordSignificandToDouble(word.value, exponent - fractionDigits, magnitude);
    if (!shortcut && (scanToEnd || !standardDecimalValue(text, numberStart, textEnd, magnitude))) {
        magnitude = decimalValue(text, numberStart, scanToEnd ? end : numberEnd, exponent);
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// Digits in a radix 2^bitsPerDigit, correctly rounded (ties to even).
template <typename Unit>
double powerOfTwoRadixValue(Units<Unit> text, uint32_t start, uint32_t end, int bitsPerDigit) {
    uint64_t significand = 0;
    int64_t significandBits = 0;
    int64_t droppedBits = 0;
    bool droppedNonZero = false;
    for (uint32_t i = start; i < end; i++) {
        uint64_t digit = static_cast<uint64_t>(digitValue(text[i]));
        if (significandBits == 0) {
            significand = digit;
            significandBits = std::bit_width(digit);
        } else if (significandBits + bitsPerDigit <= 64) {
            significand = (significand << bitsPerDigit) | digit;
            significandBits += bitsPerDigit;
        } else {
            droppedBits += bitsPerDigit;
            droppedNonZero |= digit != 0;
        }
    }
    return roundToNearestDouble(significand, droppedNonZero, droppedBits);
}

template <typename Unit>
double parseInteger(Units<Unit> text, int32_t radix, bool strict) {
    uint32_t i = skipSpacesIn(text, 0);
    bool negative;
    i = skipSign(text, i, negative);
    if ((radix == 0 || radix == 16) && text.length - i >= 2 && text[i] == '0' &&
        (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        i += 2;
        radix = 16;
    } else if (radix == 0) {
        radix = 10;
    }
    if (radix < 2 || radix > 36 || i == text.length) {
        return NAN;
    }
    uint32_t digitsStart = i;
    double sum = 0;
    while (i < text.length) {
        int32_t digit = digitValue(text[i]);
        if (digit < 0 || digit >= radix) {
            break;
        }
        sum = sum * radix + digit;
        i++;
    }
    if (i == digitsStart || (strict && skipSpacesIn(text, i) != text.length)) {
        return NAN;
    }
    // Above 2^53 the running sum has rounded more than once; in a power-of-two
    // radix the digits are bits, so the value is rounded again from them.
    if (sum >= kTwoTo53 && std::has_single_bit(static_cast<uint32_t>(radix))) {
        sum = powerOfTwoRadixValue(text, digitsStart, i, std::countr_zero(static_cast<uint32_t>(radix)));
    }
    return negative ? -sum : sum;
}

}  // namespace

uint32_t skipSpaces(TextView text, uint32_t index) {
    return withUnits<uint32_t>(text, [index](auto units) { return skipSpacesIn(units, index); });
}

uint32_t handleSign(TextView text, uint32_t index, bool& negative) {
    return withUnits<uint32_t>(text,
                               [index, &negative](auto units) { return skipSign(units, index, negative); });
}

int32_t digitValue(char16_t unit) {
    if (unit >= '0' && unit <= '9') {
        return unit - '0';
    }
    if (unit >= 'a' && unit <= 'z') {
        return unit - 'a' + 10;
    }
    if (unit >= 'A' && unit <= 'Z') {
        return unit - 'A' + 10;
    }
    return -1;
}

namespace {

// The full parser, out of line so that the common case below stays a leaf
// that saves no registers.
[[gnu::noinline]] bool parseDecimalText(TextView text, double& value, bool strict,
                                        uint32_t compatibilityFlags) {
    return withUnits<bool>(text, [&value, strict, compatibilityFlags](auto units) {
        return parseDecimal(units, value, strict, compatibilityFlags);
    });
}

// Eight ASCII digits in one little-endian word, and their value (the
// digits paired, the pairs paired, the quads paired).
bool isEightDigits(uint64_t word) {
    return ((word & 0xF0F0F0F0F0F0F0F0) | (((word + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) ==
           0x3333333333333333;
}

uint64_t eightDigitsValue(uint64_t word) {
    word -= 0x3030303030303030;
    word = word * 10 + (word >> 8);
    constexpr uint64_t kPairs = 0x000000FF000000FF;
    return (((word & kPairs) * 0x000F424000000064) + (((word >> 16) & kPairs) * 0x0000271000000001)) >> 32;
}

// The digits from `at` appended to a significand, and where they end.
struct ReadDigits {
    const uint8_t* end;
    uint64_t significand;
};

// Eight at a time where they come in eights, then one at a time.
[[gnu::always_inline]] inline ReadDigits readDigits(const uint8_t* at, const uint8_t* last, uint64_t significand) {
    if constexpr (std::endian::native == std::endian::little) {
        while (last - at >= 8) {
            uint64_t word;
            std::memcpy(&word, at, sizeof word);
            if (!isEightDigits(word)) {
                break;
            }
            significand = significand * 100000000 + eightDigitsValue(word);
            at += 8;
        }
    }
    while (at != last && isDecimalDigit(*at)) {
        significand = significand * 10 + (*at++ - '0');
    }
    return {at, significand};
}

// An 8-bit text that is a plain decimal number from its first unit to its
// last (an optional '-', digits around an optional point, an optional
// exponent) with at most 19 significant digits, read in one pass and scaled
// by the word shortcut. False where the shortcut declines or the text is
// anything else: the callers' parsers decide those.
bool readPlainDecimal(const uint8_t* first, const uint8_t* last, double& value) {
    const uint8_t* at = first;
    const bool negative = *at == '-';
    at += negative ? 1 : 0;
    const uint8_t* integerStart = at;
    // Leading zeros, those after the point too when the integer part is
    // all zeros, count for nothing.
    while (at != last && *at == '0') {
        at++;
    }
    const uint8_t* significantStart = at;
    const ReadDigits integer = readDigits(at, last, 0);
    at = integer.end;
    uint64_t significand = integer.significand;
    bool anyDigit = at != integerStart;
    int64_t significantDigits = at - significantStart;
    int64_t fractionDigits = 0;
    if (at != last && *at == '.') {
        const uint8_t* fractionStart = ++at;
        if (significantDigits == 0) {
            while (at != last && *at == '0') {
                at++;
            }
        }
        const uint8_t* fractionSignificantStart = at;
        const ReadDigits fraction = readDigits(at, last, significand);
        at = fraction.end;
        significand = fraction.significand;
        fractionDigits = at - fractionStart;
        significantDigits += at - fractionSignificantStart;
        anyDigit |= fractionDigits != 0;
    }
    if (!anyDigit || significantDigits > int64_t(kWordDigits)) {
        return false;
    }
    int64_t exponent = 0;
    if (at != last && (*at == 'e' || *at == 'E')) {
        at++;
        const bool exponentNegative = at != last && *at == '-';
        at += at != last && (*at == '-' || *at == '+') ? 1 : 0;
        const uint8_t* exponentStart = at;
        while (at != last && isDecimalDigit(*at)) {
            if (exponent < kExponentCap) {
                exponent = exponent * 10 + (*at - '0');
            }
            at++;
        }
        if (at == exponentStart) {
            return false;
        }
        exponent = exponentNegative ? -exponent : exponent;
    }
    double magnitude;
    if (at != last || !wordSignificandToDouble(significand, exponent - fractionDigits, magnitude)) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

bool convertStringToDouble(TextView text, double& value, bool strict, uint32_t compatibilityFlags) {
    // The common case in one step: an 8-bit text that is a plain decimal
    // number from its first unit to its last, read by the word shortcut or
    // else by the standard library, correctly rounded either way. Anything
    // else (white space, a '+', "Infinity", an exponent mark without digits,
    // values out of range, older content's parseFloat) takes the full parser.
    const uint32_t length = text.length();
    if (!text.isWide() && length > 0 && (strict || (compatibilityFlags & kCompatDecimalParsing) != 0)) {
        const char* first = reinterpret_cast<const char*>(text.narrowUnits());
        const char* last = first + length;
        const uint8_t lead = static_cast<uint8_t>(first[first[0] == '-' && length > 1 ? 1 : 0]);
        if (isDecimalDigit(lead) || lead == '.') {
            if (readPlainDecimal(text.narrowUnits(), text.narrowUnits() + length, value))
                return true;
            const std::from_chars_result result = std::from_chars(first, last, value);
            if (result.ec == std::errc() && result.ptr == last)
                return true;
        }
    }
    return parseDecimalText(text, value, strict, compatibilityFlags);
}

double parseIntDigits(TextView text, int32_t radix, bool strict) {
    return withUnits<double>(text,
                             [radix, strict](auto units) { return parseInteger(units, radix, strict); });
}

double convertStringToNumber(TextView text) {
    if (text.length() == 0) {
        return 0.0;
    }
    double value;
    if (convertStringToDouble(text, value, true, 0)) {
        return value;
    }
    return parseIntDigits(text, 0, true);
}

}  // namespace Nerith
