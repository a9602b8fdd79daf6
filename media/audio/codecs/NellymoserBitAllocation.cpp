#include "media/audio/codecs/NellymoserBitAllocation.h"

#include "media/audio/codecs/NellymoserTables.h"

namespace {

using nellymoser::kCodedCoefficients;
using nellymoser::kSubBlockBits;

// 1/124 with binary exponent 19.
constexpr int32_t kReciprocalCount = 8456;

// Doublings that bring v to at least 2^30 (or at most -2^30); 31 for 0.
int headroom(int32_t v) {
    if (v == 0)
        return 31;
    int n = 0;
    if (v > 0) {
        while (v < (1 << 30))
            v <<= 1, ++n;
    } else {
        while (v > -(1 << 30))
            v = static_cast<int32_t>(static_cast<uint32_t>(v) << 1), ++n;
    }
    return n;
}

// a << n for n >= 0, a >> -n otherwise; 0 for shifts of 32 or more.
int32_t shiftBy(int32_t a, int n) {
    if (n >= 0)
        return n >= 32 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(a) << n);
    return -n >= 32 ? (a < 0 ? -1 : 0) : a >> -n;
}

int16_t toInt16(int32_t v) {
    return static_cast<int16_t>(v);
}

struct Allocator {
    int16_t v[kCodedCoefficients];
    int shift;  // S

    int32_t bitsFor(int32_t j, int16_t offset) const {
        const int32_t d = v[j] - offset;
        if (d < 0)
            return 0;
        const int32_t half = shift >= 1 ? (1 << (shift - 1)) : 0;
        const int32_t b = shiftBy(d + half, -shift);
        return b < 6 ? b : 6;
    }
    int32_t sum(int16_t offset) const {
        int32_t total = 0;
        for (int32_t j = 0; j < kCodedCoefficients; ++j)
            total += bitsFor(j, offset);
        return total;
    }
};

int absolute(int32_t v) {
    return v < 0 ? -v : v;
}

}  // namespace

int32_t nellymoserAllocateBits(const int32_t* exponents, uint8_t* bits) {
    int32_t largest = 0;
    for (int32_t j = 0; j < kCodedCoefficients; ++j) {
        if (exponents[j] > largest)
            largest = exponents[j];
    }
    const int s = headroom(largest) - 16;

    Allocator a;
    a.shift = s + 11;
    int32_t total = 0;
    for (int32_t j = 0; j < kCodedCoefficients; ++j) {
        const int16_t scaled = toInt16(shiftBy(exponents[j], s));
        a.v[j] = toInt16((3 * scaled) >> 2);
        total += a.v[j];
    }
    const int32_t budget = (a.shift < 0 || a.shift >= 32) ? 0 : shiftBy(kSubBlockBits, a.shift);
    int32_t t = static_cast<int32_t>(static_cast<uint32_t>(total) - static_cast<uint32_t>(budget));
    const int h = headroom(t);
    if (t != 0)
        t = shiftBy(t, h);

    int16_t offset = toInt16(shiftBy((kReciprocalCount * (t >> 16)) >> 16, 12 - h));
    int32_t sum = a.sum(offset);

    if (sum != kSubBlockBits) {
        int16_t delta = toInt16(sum - kSubBlockBits);
        int n = 0;
        while ((delta > 0 && delta < 16384) || (delta < 0 && delta > -16385)) {
            delta = toInt16(delta * 2);
            ++n;
        }
        const int32_t step = shiftBy((kReciprocalCount * delta) >> 16, a.shift - n - 4);

        int16_t previous = offset;
        int32_t previousSum = sum;
        int j = 1;
        do {
            previous = offset;
            previousSum = sum;
            offset = toInt16(offset + step);
            sum = a.sum(offset);
            ++j;
        } while ((previousSum - kSubBlockBits) * (sum - kSubBlockBits) > 0 && j < 20);

        if (sum != kSubBlockBits) {
            int16_t high, low;
            int32_t highSum, lowSum;
            if (sum > kSubBlockBits) {
                high = offset, highSum = sum, low = previous, lowSum = previousSum;
            } else {
                high = previous, highSum = previousSum, low = offset, lowSum = sum;
            }
            while (j <= 19) {
                const int16_t middle = toInt16((low + high) >> 1);
                const int32_t middleSum = a.sum(middle);
                if (middleSum > kSubBlockBits) {
                    high = middle, highSum = middleSum;
                } else {
                    low = middle, lowSum = middleSum;
                }
                if (middleSum == kSubBlockBits)
                    break;
                ++j;
            }
            const bool takeHigh = absolute(highSum - kSubBlockBits) < absolute(lowSum - kSubBlockBits);
            offset = takeHigh ? high : low;
            sum = takeHigh ? highSum : lowSum;
        }
    }

    if (sum > kSubBlockBits) {
        int32_t running = 0;
        for (int32_t j = 0; j < kCodedCoefficients; ++j) {
            int32_t b = a.bitsFor(j, offset);
            if (running + b >= kSubBlockBits)
                b = kSubBlockBits - running > 0 ? kSubBlockBits - running : 0;
            bits[j] = static_cast<uint8_t>(b);
            running += b;
        }
        return 0;
    }
    for (int32_t j = 0; j < kCodedCoefficients; ++j)
        bits[j] = static_cast<uint8_t>(a.bitsFor(j, offset));
    return kSubBlockBits - sum;
}
