#include "text/engine/layout/FixedPoint.h"

#include <climits>
#include <cstring>

namespace {

int32_t roundedProduct(int32_t a, int32_t b, int shift) {
    int64_t product = int64_t(a) * int64_t(b);
    const int64_t limit = int64_t(1) << (31 + shift);
    if (product >= limit)
        return INT_MAX;
    if (product <= -limit)
        return INT_MIN;
    return int32_t((product + (int64_t(1) << (shift - 1))) >> shift);
}

// Magnitudes divided with the rounding bias chosen by the sign, so that ties
// go toward plus infinity for either sign.
int32_t roundedQuotient(uint64_t magnitude, uint64_t divisor, bool negative) {
    uint64_t quotient = (magnitude + ((divisor - (negative ? 1 : 0)) >> 1)) / divisor;
    if (quotient < (uint64_t(1) << 31))
        return negative ? -int32_t(quotient) : int32_t(quotient);
    return negative ? INT_MIN : INT_MAX;
}

uint64_t magnitude(int64_t value) { return value < 0 ? uint64_t(-value) : uint64_t(value); }

int32_t shiftedDivide(int32_t a, int32_t b, int shift) {
    if (b == 0)
        return a < 0 ? INT_MIN : INT_MAX;
    bool negative = (a < 0) != (b < 0) && a != 0;
    return roundedQuotient(magnitude(a) << shift, magnitude(b), negative);
}

}  // namespace

int32_t fixMul16(int32_t a, int32_t b) { return roundedProduct(a, b, 16); }
int32_t fixMul11(int32_t a, int32_t b) { return roundedProduct(a, b, 11); }
int32_t fixDiv16(int32_t a, int32_t b) { return shiftedDivide(a, b, 16); }
int32_t fixDiv11(int32_t a, int32_t b) { return shiftedDivide(a, b, 11); }

int32_t fixMulDiv(int32_t a, int32_t b, int32_t c) {
    int64_t product = int64_t(a) * int64_t(b);
    if (c == 0)
        return product < 0 ? INT_MIN : INT_MAX;
    bool negative = product != 0 && ((product < 0) != (c < 0));
    if (c == 0x400000) {
        // The engine's most frequent divisor (2^22) is a shift of the same
        // rounded sum.
        uint64_t quotient = (magnitude(product) + ((uint64_t(c) - (negative ? 1 : 0)) >> 1)) >> 22;
        if (quotient < (uint64_t(1) << 31))
            return negative ? -int32_t(quotient) : int32_t(quotient);
        return negative ? INT_MIN : INT_MAX;
    }
    return roundedQuotient(magnitude(product), magnitude(c), negative);
}

size_t boundedLength(const char* text, size_t limit) {
    if (!text || limit == 0)
        return 0;
    const void* end = std::memchr(text, 0, limit);
    return end ? size_t(static_cast<const char*>(end) - text) : limit;
}

int boundedCompare(const char* a, size_t lengthA, const char* b, size_t lengthB) {
    if (lengthA < lengthB)
        return -1;
    return std::strncmp(a, b, lengthB);
}

int checkedCopy(void* destination, size_t destinationSize, const void* source, size_t sourceSize) {
    if (!destination || !source)
        return -1;
    if (destinationSize < sourceSize)
        return -2;
    std::memcpy(destination, source, sourceSize);
    return 0;
}
