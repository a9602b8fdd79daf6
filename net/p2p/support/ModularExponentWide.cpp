// Modular exponentiation on 52-bit limbs in 512-bit registers: eight limbs
// a register, every limb product a 52-bit multiply-add (AVX-512 IFMA).
//
// Products are almost-Montgomery: with R = 2^(52 × limbs) at least 16 n,
// inputs below 4n give an output below 2n, so no product needs the final
// comparison, and a number may be doubled once between products (which is
// how a base of 2, every published group's generator, is raised: a doubling
// where another base takes a multiplication). The window walk is the 32-bit
// form's; only the result is reduced below n.
//
// In a product the accumulator's limbs live in their lanes unnormalised
// (below 2^60: at most four 52-bit halves join a limb per round, for at most
// `limbs` rounds); each round adds b_i × a and y × n and moves one lane
// down. y comes from the lowest lane alone, so the round's waiting is one
// multiply-add for y, a broadcast, one for y × n and the lane shift.
#include <algorithm>
#include <cstring>

#include "net/p2p/support/ModularExponent.h"
#include "net/p2p/support/P2PBigInt.h"
#include "net/p2p/support/WindowedPower.h"
#include "net/p2p/support/aes/ConstantChoice.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#define WIDE_MULTIPLY_TARGET __attribute__((target("avx512f,avx512ifma")))

namespace modexp {
namespace {

constexpr uint64_t kMask52 = (uint64_t(1) << 52) - 1;
constexpr int kMaxRegisters = 8;
constexpr size_t kLeastBits = 256;

// Limbs for R ≥ 16 n.
int limbsFor(size_t modulusBits) {
    return int((modulusBits + 4 + 51) / 52);
}

// The low `count` 52-bit limbs of a non-negative integer.
void toLimbs52(const P2PBigInt& x, uint64_t* out, int count) {
    const int words = x.significantLimbs();
    unsigned __int128 pending = 0;
    int pendingBits = 0;
    int word = 0;
    for (int j = 0; j < count; ++j) {
        while (pendingBits < 52 && word < words) {
            pending |= static_cast<unsigned __int128>(x.limbs[word++]) << pendingBits;
            pendingBits += 32;
        }
        out[j] = uint64_t(pending) & kMask52;
        pending >>= 52;
        pendingBits = pendingBits > 52 ? pendingBits - 52 : 0;
    }
}

// 52-bit limbs, normalised, into x (sign +1).
void fromLimbs52(const uint64_t* limbs, int count, P2PBigInt& x) {
    const int words = (count * 52 + 31) / 32;
    x.grow(words);
    std::memset(x.limbs, 0, size_t(x.limbCount) * 4);
    unsigned __int128 pending = 0;
    int pendingBits = 0;
    int word = 0;
    for (int j = 0; j < count; ++j) {
        pending |= static_cast<unsigned __int128>(limbs[j]) << pendingBits;
        pendingBits += 52;
        while (pendingBits >= 32) {
            x.limbs[word++] = uint32_t(pending);
            pending >>= 32;
            pendingBits -= 32;
        }
    }
    if (pendingBits > 0 && word < words)
        x.limbs[word] = uint32_t(pending);
    x.sign = 1;
}

template <int kRegisters>
struct Modulus {
    alignas(64) uint64_t n[8 * kRegisters];
    uint64_t k0;  // −n^−1 mod 2^52
    int limbs;
};

template <int kRegisters>
using Number = uint64_t[8 * kRegisters];

WIDE_MULTIPLY_TARGET inline __m512i load(const uint64_t* limbs) {
    return _mm512_load_si512(limbs);
}

// The masked forms of the shifts, lane moves and broadcasts throughout: GCC
// 12 warns that the unmasked ones read an uninitialised register (their
// "undefined" operand).
WIDE_MULTIPLY_TARGET inline __m512i shiftRight(__m512i x, unsigned bits) {
    return _mm512_maskz_srli_epi64(0xFF, x, bits);
}

WIDE_MULTIPLY_TARGET inline __m512i shiftLeft(__m512i x, unsigned bits) {
    return _mm512_maskz_slli_epi64(0xFF, x, bits);
}

WIDE_MULTIPLY_TARGET inline __m512i broadcastLane0(__m512i x) {
    return _mm512_maskz_permutexvar_epi64(0xFF, _mm512_setzero_si512(), x);
}

// Every lane one lane up (lane 0 takes the top lane of `below`).
WIDE_MULTIPLY_TARGET inline __m512i laneUp(__m512i x, __m512i below) {
    return _mm512_maskz_alignr_epi64(0xFF, x, below, 7);
}

WIDE_MULTIPLY_TARGET inline __m512i laneDown(__m512i above, __m512i x) {
    return _mm512_maskz_alignr_epi64(0xFF, above, x, 1);
}

// Carries up the lanes until every limb is below 2^52. One pass does it but
// for a limb that the carry into it takes past 2^52 again.
template <int kRegisters>
WIDE_MULTIPLY_TARGET inline void normalise(__m512i* r) {
    const __m512i mask = _mm512_set1_epi64(int64_t(kMask52));
    const __m512i zero = _mm512_setzero_si512();
    for (;;) {
        __m512i carries[kRegisters];
#pragma GCC unroll 8
        for (int v = 0; v < kRegisters; ++v) {
            carries[v] = shiftRight(r[v], 52);
            r[v] = _mm512_and_si512(r[v], mask);
        }
        __mmask8 over = 0;
#pragma GCC unroll 8
        for (int v = 0; v < kRegisters; ++v) {
            r[v] = _mm512_add_epi64(r[v], laneUp(carries[v], v > 0 ? carries[v - 1] : zero));
            over |= _mm512_cmpgt_epu64_mask(r[v], mask);
        }
        if (over == 0)
            return;
    }
}

// out = a × b / R mod n, below 2n for a and b below 4n (normalised limbs).
// With kTopLane every lane holds a limb, and the high halves of the top
// limb's products ride in a register of their own.
template <int kRegisters, bool kTopLane>
WIDE_MULTIPLY_TARGET void almostMontgomery(uint64_t* out, const uint64_t* a, const uint64_t* b,
                                           const Modulus<kRegisters>& modulus) {
    const __m512i zero = _mm512_setzero_si512();
    __m512i x[kRegisters], xUp[kRegisters], n[kRegisters], nUp[kRegisters], r[kRegisters];
#pragma GCC unroll 8
    for (int v = 0; v < kRegisters; ++v) {
        x[v] = load(a + 8 * v);
        n[v] = load(modulus.n + 8 * v);
        r[v] = zero;
    }
    // Lane j of the "up" copies holds limb j − 1: the high half of the
    // product with limb j − 1 belongs in limb j.
#pragma GCC unroll 8
    for (int v = 0; v < kRegisters; ++v) {
        xUp[v] = laneUp(x[v], v > 0 ? x[v - 1] : zero);
        nUp[v] = laneUp(n[v], v > 0 ? n[v - 1] : zero);
    }
    const __m512i xTop = laneUp(zero, x[kRegisters - 1]);
    const __m512i nTop = laneUp(zero, n[kRegisters - 1]);
    const __m512i k0 = _mm512_set1_epi64(int64_t(modulus.k0));
    // y_i = (r_0 + a_0 b_i) k0 mod 2^52, and a_0 k0 b_i is known ahead.
    const uint64_t a0k0 = (a[0] * modulus.k0) & kMask52;
    for (int i = 0; i < modulus.limbs; ++i) {
        const __m512i bi = _mm512_set1_epi64(int64_t(b[i]));
        const __m512i ahead = _mm512_set1_epi64(int64_t((a0k0 * b[i]) & kMask52));
        const __m512i y = broadcastLane0(_mm512_madd52lo_epu64(ahead, r[0], k0));
        __m512i high[kRegisters];
#pragma GCC unroll 8
        for (int v = 0; v < kRegisters; ++v) {
            r[v] = _mm512_madd52lo_epu64(r[v], x[v], bi);
            high[v] = _mm512_madd52hi_epu64(zero, xUp[v], bi);
        }
#pragma GCC unroll 8
        for (int v = 0; v < kRegisters; ++v) {
            r[v] = _mm512_madd52lo_epu64(r[v], n[v], y);
            high[v] = _mm512_madd52hi_epu64(high[v], nUp[v], y);
        }
        __m512i top = zero;
        if constexpr (kTopLane)
            top = _mm512_madd52hi_epu64(_mm512_madd52hi_epu64(zero, xTop, bi), nTop, y);
#pragma GCC unroll 8
        for (int v = 0; v < kRegisters; ++v)
            r[v] = _mm512_add_epi64(r[v], high[v]);
        // Lane 0 is now 0 mod 2^52: what is above that moves down with it.
        const __m512i carry = _mm512_maskz_srli_epi64(1, r[0], 52);
#pragma GCC unroll 8
        for (int v = 0; v < kRegisters; ++v)
            r[v] = laneDown(v + 1 < kRegisters ? r[v + 1] : top, r[v]);
        r[0] = _mm512_add_epi64(r[0], carry);
    }
    normalise<kRegisters>(r);
#pragma GCC unroll 8
    for (int v = 0; v < kRegisters; ++v)
        _mm512_store_si512(out + 8 * v, r[v]);
}

// out = 2 x for normalised limbs of x below 2n: normalised, below 4n.
template <int kRegisters>
WIDE_MULTIPLY_TARGET void doubleLimbs(uint64_t* x) {
    const __m512i mask = _mm512_set1_epi64(int64_t(kMask52));
    __m512i r[kRegisters], carries[kRegisters];
#pragma GCC unroll 8
    for (int v = 0; v < kRegisters; ++v) {
        r[v] = load(x + 8 * v);
        carries[v] = shiftRight(r[v], 51);
    }
#pragma GCC unroll 8
    for (int v = 0; v < kRegisters; ++v) {
        const __m512i shifted = _mm512_and_si512(shiftLeft(r[v], 1), mask);
        _mm512_store_si512(x + 8 * v,
                           _mm512_add_epi64(shifted, laneUp(carries[v], v > 0 ? carries[v - 1] : _mm512_setzero_si512())));
    }
}

// The window walk's arithmetic on these limbs.
template <int kRegisters, bool kTopLane>
class WideLimbs {
public:
    explicit WideLimbs(const Modulus<kRegisters>& modulus) : m_modulus(modulus) {}

    uint64_t* entry(size_t i) { return m_table[i]; }
    uint64_t* accumulator() { return m_accumulator; }
    void copy(uint64_t* to, const uint64_t* from) { std::memcpy(to, from, sizeof(Number<kRegisters>)); }
    void multiply(uint64_t* to, const uint64_t* by) { almostMontgomery<kRegisters, kTopLane>(to, to, by, m_modulus); }
    void square(uint64_t* to) { multiply(to, to); }
    void doubleUp(uint64_t* x) { doubleLimbs<kRegisters>(x); }

private:
    const Modulus<kRegisters>& m_modulus;
    alignas(64) Number<kRegisters> m_table[64];
    alignas(64) Number<kRegisters> m_accumulator;
};

// x mod n as normalised limbs (the Montgomery forms come from these).
template <int kRegisters>
int residueLimbs(const P2PBigInt& value, const P2PBigInt& n, int limbs, uint64_t* out) {
    P2PBigInt reduced;
    const int result = P2PBigInt::mod(reduced, value, n);
    if (result != P2PBigInt::kOk)
        return result;
    std::memset(out, 0, sizeof(Number<kRegisters>));
    toLimbs52(reduced, out, limbs);
    return P2PBigInt::kOk;
}

// 2^bits mod n as normalised limbs.
template <int kRegisters>
int powerOfTwoLimbs(size_t bits, const P2PBigInt& n, int limbs, uint64_t* out) {
    P2PBigInt power;
    power.setInt(1);
    power.shiftLeft(bits);
    return residueLimbs<kRegisters>(power, n, limbs, out);
}

// Whether a is exactly 2 (after reduction it is the same number).
bool isTwo(const P2PBigInt& a) {
    return a.sign > 0 && a.significantLimbs() == 1 && a.limbs[0] == 2;
}

template <int kRegisters, bool kTopLane>
int wideWith(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& e, const P2PBigInt& n, int limbs) {
    Modulus<kRegisters> modulus;
    std::memset(modulus.n, 0, sizeof modulus.n);
    toLimbs52(n, modulus.n, limbs);
    modulus.limbs = limbs;
    // −n^−1 mod 2^52 by Newton steps from a guess right in 4 bits.
    const uint64_t n0 = modulus.n[0];
    uint64_t inverse = n0 + (((n0 + 2) & 4) << 1);
    for (int i = 0; i < 4; i++)
        inverse *= 2 - n0 * inverse;
    modulus.k0 = (uint64_t(0) - inverse) & kMask52;

    auto* arithmetic = new WideLimbs<kRegisters, kTopLane>(modulus);
    uint64_t* acc = arithmetic->accumulator();
    const size_t rBits = size_t(52) * size_t(limbs);
    const size_t exponentBits = e.bitLength();
    int result = P2PBigInt::kOk;
    if (isTwo(a) && P2PBigInt::compare(a, n) < 0 && exponentBits > 0) {
        // 2^e: square for each bit below the top one, double for each set bit.
        result = powerOfTwoLimbs<kRegisters>(rBits, n, limbs, acc);
        arithmetic->doubleUp(acc);
        for (size_t bit = exponentBits - 1; result == P2PBigInt::kOk && bit-- > 0;) {
            arithmetic->square(acc);
            if ((e.limbs[bit / 32] >> (bit % 32)) & 1)
                arithmetic->doubleUp(acc);
        }
    } else {
        const int window = windowedpower::windowFor(exponentBits);
        alignas(64) Number<kRegisters> rr;
        result = powerOfTwoLimbs<kRegisters>(2 * rBits, n, limbs, rr);
        if (result == P2PBigInt::kOk)
            result = residueLimbs<kRegisters>(a, n, limbs, arithmetic->entry(1));
        if (result == P2PBigInt::kOk) {
            arithmetic->multiply(arithmetic->entry(1), rr);
            result = powerOfTwoLimbs<kRegisters>(rBits, n, limbs, acc);
        }
        if (result == P2PBigInt::kOk)
            windowedpower::raise(*arithmetic, e.limbs, exponentBits, window);
    }
    if (result == P2PBigInt::kOk) {
        // Out of Montgomery form: at most n, which is 0.
        alignas(64) Number<kRegisters> one = {1};
        arithmetic->multiply(acc, one);
        uint64_t difference[8 * kRegisters];
        uint64_t borrow = 0;
        for (int j = 0; j < limbs; ++j) {
            const uint64_t t = acc[j] - modulus.n[j] - borrow;
            difference[j] = t & kMask52;
            borrow = t >> 63;
        }
        fromLimbs52(borrow ? acc : difference, limbs, x);
    }
    delete arithmetic;
    return result;
}

template <int kRegisters>
int wideFor(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& e, const P2PBigInt& n, int limbs) {
    return limbs == 8 * kRegisters ? wideWith<kRegisters, true>(x, a, e, n, limbs)
                                   : wideWith<kRegisters, false>(x, a, e, n, limbs);
}

}  // namespace

bool wideFits(const P2PBigInt& n) {
    const size_t bits = n.bitLength();
    return bits >= kLeastBits && limbsFor(bits) <= 8 * kMaxRegisters;
}

int wide(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& e, const P2PBigInt& n) {
    const int limbs = limbsFor(n.bitLength());
    // Up to three registers all take three: the lanes above the limbs hold 0.
    const int registers = std::max((limbs + 7) / 8, 3);
    return chooseConstant<3, 4, 5, 6, 7, 8>(
        registers, [&](auto r) { return wideFor<decltype(r)::value>(x, a, e, n, limbs); },
        [] { return int(P2PBigInt::kBadInput); });
}

}  // namespace modexp

#else

// Without the instructions nothing chooses the wide form; it gives the
// portable form's result all the same.
namespace modexp {

bool wideFits(const P2PBigInt&) {
    return false;
}

int wide(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& e, const P2PBigInt& n) {
    return portable(x, a, e, n);
}

}  // namespace modexp

#endif
