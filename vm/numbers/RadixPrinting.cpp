// Integers in radix 2..36: 32-bit integers (convertIntegerToText) and the
// integer part of doubles (formatDoubleRadix). Both divide exactly in integer
// arithmetic, so every digit is right even for doubles far above 2^53.

#include <bit>
#include <cmath>
#include <cstring>

#include "vm/numbers/NumberConversion.h"

namespace Nerith {

namespace {

constexpr char kDigitCharacters[] = "0123456789abcdefghijklmnopqrstuvwxyz";

bool radixInRange(int32_t radix) {
    return radix >= 2 && radix <= 36;
}

// The integer part of a finite double of at least 1, as 32-bit words (least
// significant first). A double below 2^1024 needs at most 32 words.
constexpr int32_t kIntegerWords = 32;

int32_t integerPartWords(double magnitude, uint32_t* words) {
    uint64_t bits = std::bit_cast<uint64_t>(magnitude);
    int32_t exponent = static_cast<int32_t>((bits >> 52) & 0x7FF) - 1075;
    uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    if (exponent <= 0) {
        // At least 1, so at most 52 fraction bits to drop.
        uint64_t integer = mantissa >> -exponent;
        words[0] = static_cast<uint32_t>(integer);
        words[1] = static_cast<uint32_t>(integer >> 32);
        return words[1] != 0 ? 2 : 1;
    }
    int32_t wordShift = exponent / 32;
    int32_t bitShift = exponent % 32;
    for (int32_t i = 0; i < kIntegerWords; i++) {
        words[i] = 0;
    }
    // The 53 mantissa bits spread over up to three words.
    unsigned __int128 shifted = static_cast<unsigned __int128>(mantissa) << bitShift;
    int32_t count = wordShift;
    for (; shifted != 0; shifted >>= 32) {
        words[count++] = static_cast<uint32_t>(shifted);
    }
    return count;
}

}  // namespace

char* convertIntegerToText(int32_t value, char* buffer, int32_t& length, int32_t radix, bool unsignedMode) {
    if (!radixInRange(radix) || length < 2) {
        return nullptr;
    }
    bool negative = !unsignedMode && value < 0;
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (negative) {
        magnitude = 0u - magnitude;
    }
    char* end = buffer + length - 1;
    char* first = end;
    *end = '\0';
    do {
        if (first == buffer) {
            return nullptr;
        }
        *--first = kDigitCharacters[magnitude % static_cast<uint32_t>(radix)];
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude != 0);
    if (negative) {
        if (first == buffer) {
            return nullptr;
        }
        *--first = '-';
    }
    length = static_cast<int32_t>(end - first);
    return first;
}

uint32_t formatDoubleRadix(double value, int32_t radix, char* out) {
    if (!radixInRange(radix)) {
        return 0;
    }
    double magnitude = std::fabs(value);
    if (magnitude < 1) {
        std::memcpy(out, "0", 2);
        return 1;
    }
    uint32_t words[kIntegerWords];
    int32_t count = integerPartWords(magnitude, words);
    char reversed[kDoubleRadixTextCapacity];
    uint32_t digitCount = 0;
    while (count > 0) {
        uint64_t remainder = 0;
        for (int32_t i = count - 1; i >= 0; i--) {
            uint64_t current = (remainder << 32) | words[i];
            words[i] = static_cast<uint32_t>(current / static_cast<uint32_t>(radix));
            remainder = current % static_cast<uint32_t>(radix);
        }
        reversed[digitCount++] = kDigitCharacters[remainder];
        while (count > 0 && words[count - 1] == 0) {
            count--;
        }
    }
    uint32_t length = 0;
    if (value < 0) {
        out[length++] = '-';
    }
    while (digitCount > 0) {
        out[length++] = reversed[--digitCount];
    }
    out[length] = '\0';
    return length;
}

}  // namespace Nerith
