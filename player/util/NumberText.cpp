#include "player/util/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "memory/SystemMalloc.h"

namespace {

constexpr int kSignificantDigits = 15;

char* copyText(const char* text, size_t length) {
    char* copy = static_cast<char*>(TXgc::systemMalloc(length + 1));
    memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// Digits of a magnitude in [1, 10) scaled by 10^p, produced one at a time.
class DigitSource {
public:
    explicit DigitSource(double mantissa) : m_mantissa(mantissa) {}
    char next() {
        const double digit = std::floor(m_mantissa);
        m_mantissa = (m_mantissa - digit) * 10;
        return char('0' + int(digit));
    }
    bool roundsUp() const { return std::floor(m_mantissa) >= 5; }

private:
    double m_mantissa;
};

// Adds one to the last digit, carrying left over the digits ("." skipped).
void roundUp(char* text, size_t length) {
    for (size_t i = length; i-- > 0;) {
        if (text[i] < '0' || text[i] > '9')
            continue;
        if (text[i] != '9') {
            text[i]++;
            return;
        }
        text[i] = '0';
    }
}

// The text of a positive finite magnitude into out; returns its length.
size_t formatMagnitude(double value, char* out) {
    int binaryExponent = 0;
    std::frexp(value, &binaryExponent);
    const double estimate = (binaryExponent - 1) * 0.301029995663981;
    int p = int(estimate + (estimate < 0 ? -0.5 : 0.5));
    double mantissa = scaleByPowerOfTen(value, -p);
    if (std::floor(mantissa) == 0) {
        mantissa = scaleByPowerOfTen(value, 1 - p);
        p--;
    }
    if (std::floor(mantissa) >= 10) {
        mantissa = scaleByPowerOfTen(value, -p - 1);
        p++;
    }
    DigitSource digits(mantissa);

    // A leading "0" cell takes the carry of the rounding.
    size_t length = 0;
    bool exponentForm = false;
    if (p >= -5 && p <= -1) {
        out[length++] = '0';
        out[length++] = '0';
        out[length++] = '.';
        for (int i = 0; i < -p - 1; i++)
            out[length++] = '0';
        for (int i = 0; i < kSignificantDigits; i++)
            out[length++] = digits.next();
    } else if (p >= kSignificantDigits) {
        exponentForm = true;
        out[length++] = digits.next();
        out[length++] = '.';
        for (int i = 1; i < kSignificantDigits; i++)
            out[length++] = digits.next();
    } else {
        const int integerDigits = p >= 0 ? p + 1 : 1;
        exponentForm = p < 0;
        out[length++] = '0';
        for (int i = 0; i < integerDigits; i++)
            out[length++] = digits.next();
        out[length++] = '.';
        for (int i = integerDigits; i < kSignificantDigits; i++)
            out[length++] = digits.next();
    }
    if (digits.roundsUp())
        roundUp(out, length);
    while (length > 0 && out[length - 1] == '0')
        length--;
    if (length > 0 && out[length - 1] == '.')
        length--;

    if (exponentForm) {
        size_t zeros = 0;
        while (zeros < length && out[zeros] == '0')
            zeros++;
        memmove(out, out + zeros, length - zeros);
        length -= zeros;
        if (length == 0) {
            // The carry turned every digit into "0".
            out[length++] = '1';
            p++;
        }
        out[length++] = 'e';
        if (p >= 1)
            out[length++] = '+';
        char* exponent = intToStringRadix(p, 10);
        const size_t exponentLength = strlen(exponent);
        memcpy(out + length, exponent, exponentLength);
        TXgc::systemFree(exponent);
        length += exponentLength;
    }
    // The carry cell goes unless it is the "0" of "0.5".
    if (length > 1 && out[0] == '0' && out[1] != '.') {
        memmove(out, out + 1, length - 1);
        length--;
    }
    return length;
}

// The radix digits of the value at the end of `digits` (34 cells); returns
// where they start.
size_t formatRadix(int32_t value, int radix, char (&digits)[34]) {
    size_t start = sizeof digits;
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    do {
        digits[--start] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % uint32_t(radix)];
        magnitude /= uint32_t(radix);
    } while (magnitude != 0);
    if (value < 0)
        digits[--start] = '-';
    return start;
}

// The text of the number into out (kNumberTextCapacity cells, not
// terminated); returns its length.
size_t formatNumber(double value, char* out) {
    if (std::isnan(value)) {
        memcpy(out, "NaN", 3);
        return 3;
    }
    if (std::isinf(value)) {
        memcpy(out, value < 0 ? "-Infinity" : "Infinity", value < 0 ? 9 : 8);
        return value < 0 ? 9 : 8;
    }
    if (std::fabs(value) < 2147483648.0) {
        const double nearest = std::nearbyint(value);
        if (nearest == value && nearest != -2147483648.0) {
            char digits[34];
            const size_t start = formatRadix(int32_t(nearest), 10, digits);
            memcpy(out, digits + start, sizeof digits - start);
            return sizeof digits - start;
        }
    }
    // The sign stays out of the digit work, so that a carry through every
    // digit of a negative value is found like that of a positive one.
    size_t length = 0;
    if (value < 0)
        out[length++] = '-';
    return length + formatMagnitude(std::fabs(value), out + length);
}

}  // namespace

double scaleByPowerOfTen(double x, int n) {
    const bool divide = n < 0;
    unsigned bits = divide ? 0u - unsigned(n) : unsigned(n);
    for (double power = 10; bits != 0; power *= power, bits >>= 1) {
        if (bits & 1)
            x = divide ? x / power : x * power;
    }
    return x;
}

char* intToStringRadix(int32_t value, int radix) {
    if (radix < 2 || radix > 36)
        return nullptr;
    char digits[34];
    const size_t start = formatRadix(value, radix, digits);
    return copyText(digits + start, sizeof digits - start);
}

int intToUtf16Radix(int32_t value, char16_t* buffer, int radix) {
    if (radix < 2 || radix > 36)
        return 0;
    char digits[34];
    const size_t start = formatRadix(value, radix, digits);
    std::copy(digits + start, digits + sizeof digits, buffer);
    buffer[sizeof digits - start] = 0;
    return 1;
}

char* numberToCString(double value) {
    char text[kNumberTextCapacity];
    return copyText(text, formatNumber(value, text));
}

void numberToUtf16(double value, char16_t* buffer) {
    char text[kNumberTextCapacity];
    const size_t length = formatNumber(value, text);
    std::copy(text, text + length, buffer);
    buffer[length] = 0;
}
