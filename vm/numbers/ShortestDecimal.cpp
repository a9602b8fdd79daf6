#include "vm/numbers/ShortestDecimal.h"

#include <bit>

#include "vm/numbers/PowersOfTen.h"

namespace Nerith {

namespace {

// floor(g x c / 2^128) with its lowest bit set when the product has more
// below it (rounded to odd), for a 128-bit g that overestimates the power of
// ten by less than one unit: the result then decides every comparison with
// the bounds exactly.
uint64_t roundToOdd(const PowerOfTenSignificand& g, uint64_t c) {
    const unsigned __int128 low = static_cast<unsigned __int128>(g.low) * c;
    const unsigned __int128 high =
        static_cast<unsigned __int128>(g.high) * c + static_cast<uint64_t>(low >> 64);
    return static_cast<uint64_t>(high >> 64) | (static_cast<uint64_t>(high) > 1 ? 1 : 0);
}

ShortestDecimal removeTrailingZeros(uint64_t significand, int32_t exponent) {
    while (significand % 10 == 0) {
        significand /= 10;
        exponent++;
    }
    return {significand, exponent};
}

}  // namespace

ShortestDecimal shortestDecimal(double positive) {
    const uint64_t bits = std::bit_cast<uint64_t>(positive);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    const int32_t biased = int32_t(bits >> 52);
    uint64_t c;
    int32_t q;
    if (biased != 0) {
        c = fraction | (uint64_t{1} << 52);
        q = biased - 1075;
        // An integer below 2^53 is its own shortest form.
        if (q <= 0 && q > -53 && (c & ((uint64_t{1} << -q) - 1)) == 0)
            return removeTrailingZeros(c >> -q, 0);
    } else {
        c = fraction;
        q = -1074;
    }
    // The doubles that read back as this one are those between the halfway
    // points to its neighbours, in units of 2^(q - 2): cbl and cbr around
    // cb, the lower one nearer when the value is a power of two above the
    // smallest normal. The halfway points themselves read back as this
    // value when its significand is even.
    const bool even = (c & 1) == 0;
    const bool lowerCloser = fraction == 0 && biased > 1;
    const uint64_t cbl = 4 * c - 2 + (lowerCloser ? 1 : 0);
    const uint64_t cb = 4 * c;
    const uint64_t cbr = 4 * c + 2;
    // The decimal exponent at which the range spans at most one step of the
    // next coarser scale, and the binary shift that puts the scaled bounds
    // in units of a quarter of that step.
    const int32_t k = lowerCloser ? floorLog10OfThreeQuartersPowerOfTwo(q) : floorLog10OfPowerOfTwo(q);
    const int32_t h = q + floorLog2OfPowerOfTen(-k) + 1;
    PowerOfTenSignificand g = powerOfTenSignificand(-k);
    // An overestimate by less than one unit: the truncated value plus one.
    g.low++;
    if (g.low == 0)
        g.high++;
    const uint64_t vbl = roundToOdd(g, cbl << h);
    const uint64_t vb = roundToOdd(g, cb << h);
    const uint64_t vbr = roundToOdd(g, cbr << h);
    const uint64_t lower = vbl + (even ? 0 : 1);
    const uint64_t upper = vbr - (even ? 0 : 1);

    // One digit fewer when a multiple of ten in these units is inside: at
    // most one of the two around the value is.
    const uint64_t s = vb / 4;
    if (s >= 10) {
        const uint64_t sp = s / 10;
        const bool upInside = lower <= 40 * sp;
        const bool wpInside = 40 * sp + 40 <= upper;
        if (upInside != wpInside)
            return removeTrailingZeros(sp + (wpInside ? 1 : 0), k + 1);
    }
    const bool uInside = lower <= 4 * s;
    const bool wInside = 4 * s + 4 <= upper;
    if (uInside != wInside)
        return removeTrailingZeros(s + (wInside ? 1 : 0), k);
    // Both are inside: the nearer, the even one on a tie.
    const uint64_t middle = 4 * s + 2;
    const bool roundUp = vb > middle || (vb == middle && (s & 1) != 0);
    return removeTrailingZeros(s + (roundUp ? 1 : 0), k);
}

}  // namespace Nerith
