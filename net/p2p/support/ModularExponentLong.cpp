// Modular exponentiation on 64-bit limbs, for compilers with a 128-bit
// product (unsigned __int128): a quarter of the 32-bit limbs' word products
// for each Montgomery product, each one multiply instruction on a 64-bit
// processor. The numbers are the 32-bit limbs read two at a time, so
// R = 2^(64 × limbs), one 32-bit limb more than the portable form's R when
// n has an odd count of them; the result is the same a^e mod n.
#include <algorithm>
#include <cstring>

#include "net/p2p/support/ModularExponent.h"
#include "net/p2p/support/P2PAlloc.h"
#include "net/p2p/support/P2PBigInt.h"
#include "net/p2p/support/WindowedPower.h"

#if defined(__SIZEOF_INT128__)

namespace {

using Product = unsigned __int128;

// Wiped 64-bit limb arrays, as the 32-bit form's temporaries are.
class LongLimbs {
public:
    explicit LongLimbs(size_t count) : m_count(count), m_limbs(static_cast<uint64_t*>(p2pCalloc(count, 8))) {}
    ~LongLimbs() {
        volatile uint64_t* limbs = m_limbs;
        for (size_t i = 0; i < m_count; i++)
            limbs[i] = 0;
        p2pFree(m_limbs);
    }
    LongLimbs(const LongLimbs&) = delete;
    LongLimbs& operator=(const LongLimbs&) = delete;
    uint64_t* get() { return m_limbs; }
    bool valid() const { return m_limbs != nullptr; }

private:
    size_t m_count;
    uint64_t* m_limbs;
};

// The low `count` 64-bit limbs of x (zero above its limbs).
void readLong(uint64_t* to, const P2PBigInt& x, size_t count) {
    std::memset(to, 0, count * 8);
    for (int i = 0; i < x.limbCount && size_t(i) < 2 * count; i++)
        to[i / 2] |= uint64_t(x.limbs[i]) << (32 * (i & 1));
}

// d += u × b + v × n over `count` limbs in one pass, the carries
// propagated upward from d[count] (d has room for them).
void multiplyAccumulateTwo(uint64_t* d, const uint64_t* b, uint64_t u, const uint64_t* n, uint64_t v,
                           size_t count) {
    uint64_t carryB = 0;
    uint64_t carryN = 0;
    for (size_t i = 0; i < count; i++) {
        const Product first = Product(b[i]) * u + d[i] + carryB;
        const Product second = Product(n[i]) * v + uint64_t(first) + carryN;
        d[i] = uint64_t(second);
        carryB = uint64_t(first >> 64);
        carryN = uint64_t(second >> 64);
    }
    const Product carry = Product(carryB) + carryN;
    Product sum = Product(d[count]) + uint64_t(carry);
    d[count] = uint64_t(sum);
    uint64_t up = uint64_t(sum >> 64) + uint64_t(carry >> 64);
    for (size_t j = count + 1; up != 0; j++) {
        sum = Product(d[j]) + up;
        d[j] = uint64_t(sum);
        up = uint64_t(sum >> 64);
    }
}

// d += v × n over `count` limbs, the carry propagated upward from d[count].
void multiplyAccumulate(uint64_t* d, const uint64_t* n, uint64_t v, size_t count) {
    uint64_t carry = 0;
    for (size_t i = 0; i < count; i++) {
        const Product sum = Product(n[i]) * v + d[i] + carry;
        d[i] = uint64_t(sum);
        carry = uint64_t(sum >> 64);
    }
    for (size_t j = count; carry != 0; j++) {
        const Product sum = Product(d[j]) + carry;
        d[j] = uint64_t(sum);
        carry = uint64_t(sum >> 64);
    }
}

// d = a − s over `count` limbs; the final borrow.
uint64_t subtractLimbs(uint64_t* d, const uint64_t* a, const uint64_t* s, size_t count) {
    uint64_t borrow = 0;
    for (size_t i = 0; i < count; i++) {
        const Product t = Product(a[i]) - s[i] - borrow;
        d[i] = uint64_t(t);
        borrow = uint64_t(t >> 64) & 1;
    }
    return borrow;
}

// The 64-bit limbs' arithmetic for the window walk, as the 32-bit form's:
// every number `count` limbs in Montgomery form, and both outcomes of a
// product's final comparison subtract, so the work does not depend on it.
class LongMontgomery {
public:
    LongMontgomery(const uint64_t* n, size_t count, uint64_t mm, int window)
        : m_n(n), m_count(count), m_mm(mm), m_scratch(2 * count + 2), m_spare(count),
          m_table(windowedpower::tableSize(window) * count), m_accumulator(count) {}

    bool valid() const {
        return m_scratch.valid() && m_spare.valid() && m_table.valid() && m_accumulator.valid();
    }
    uint64_t* entry(size_t i) { return m_table.get() + i * m_count; }
    uint64_t* accumulator() { return m_accumulator.get(); }
    void copy(uint64_t* to, const uint64_t* from) { std::memcpy(to, from, m_count * 8); }

    // to = to × by × R^−1 mod n (to, by < n).
    void multiply(uint64_t* to, const uint64_t* by) {
        uint64_t* t = m_scratch.get();
        std::memset(t, 0, (2 * m_count + 2) * 8);
        for (size_t i = 0; i < m_count; i++) {
            const uint64_t u0 = to[i];
            const uint64_t u1 = (t[i] + u0 * by[0]) * m_mm;
            multiplyAccumulateTwo(t + i, by, u0, m_n, u1, m_count);
        }
        reduceOnce(to, t + m_count);
    }

    // to = to² × R^−1 mod n (to < n): each product of two different limbs
    // is formed once and doubled, so a square takes three quarters of a
    // product's word products.
    void square(uint64_t* to) {
        const size_t count = m_count;
        uint64_t* t = m_scratch.get();
        std::memset(t, 0, (2 * count + 2) * 8);
        for (size_t i = 0; i + 1 < count; i++) {
            const uint64_t u = to[i];
            uint64_t carry = 0;
            for (size_t j = i + 1; j < count; j++) {
                const Product sum = Product(u) * to[j] + t[i + j] + carry;
                t[i + j] = uint64_t(sum);
                carry = uint64_t(sum >> 64);
            }
            t[i + count] = carry;
        }
        // Doubled (to² < R², so nothing leaves the 2 × count limbs), then
        // the squares of the limbs added on the diagonal.
        uint64_t high = 0;
        for (size_t i = 0; i < 2 * count; i++) {
            const uint64_t word = t[i];
            t[i] = (word << 1) | high;
            high = word >> 63;
        }
        uint64_t carry = 0;
        for (size_t i = 0; i < count; i++) {
            const Product square = Product(to[i]) * to[i];
            Product sum = Product(t[2 * i]) + uint64_t(square) + carry;
            t[2 * i] = uint64_t(sum);
            sum = Product(t[2 * i + 1]) + uint64_t(square >> 64) + uint64_t(sum >> 64);
            t[2 * i + 1] = uint64_t(sum);
            carry = uint64_t(sum >> 64);
        }
        for (size_t i = 0; i < count; i++)
            multiplyAccumulate(t + i, m_n, t[i] * m_mm, count);
        reduceOnce(to, t + count);
    }

private:
    // to = result − n or result, for a result of count + 1 limbs below 2n.
    // Both outcomes subtract, so the work does not depend on which it is.
    void reduceOnce(uint64_t* to, const uint64_t* result) {
        bool atLeastN = result[m_count] != 0;
        if (!atLeastN) {
            atLeastN = true;
            for (size_t i = m_count; i-- > 0;) {
                if (result[i] != m_n[i]) {
                    atLeastN = result[i] > m_n[i];
                    break;
                }
            }
        }
        if (atLeastN) {
            subtractLimbs(to, result, m_n, m_count);
        } else {
            subtractLimbs(m_spare.get(), result, m_n, m_count);
            std::memcpy(to, result, m_count * 8);
        }
    }

    const uint64_t* m_n;
    size_t m_count;
    uint64_t m_mm;
    LongLimbs m_scratch;
    LongLimbs m_spare;
    LongLimbs m_table;
    LongLimbs m_accumulator;
};

}  // namespace

namespace modexp {

bool longLimbsAvailable() {
    return true;
}

int longLimbs(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& e, const P2PBigInt& n) {
    using Result = P2PBigInt::Result;
    const size_t count = (size_t(n.significantLimbs()) + 1) / 2;

    LongLimbs modulus(count);
    if (!modulus.valid())
        return Result::kNoMemory;
    readLong(modulus.get(), n, count);

    // mm = −n^−1 mod 2^64 by Newton steps from a guess right in 4 bits.
    const uint64_t m0 = modulus.get()[0];
    uint64_t inverse = m0 + (((m0 + 2) & 4) << 1);
    for (int i = 0; i < 4; i++)
        inverse *= 2 - m0 * inverse;
    const uint64_t mm = uint64_t(0) - inverse;

    const size_t exponentBits = e.bitLength();
    const int window = windowedpower::windowFor(exponentBits);

    // RR = R^2 mod n.
    P2PBigInt rr;
    rr.setInt(1);
    rr.shiftLeft(size_t(128) * count);
    int result = P2PBigInt::mod(rr, rr, n);
    if (result != Result::kOk)
        return result;

    LongMontgomery arithmetic(modulus.get(), count, mm, window);
    LongLimbs rrLimbs(count);
    LongLimbs one(count);
    if (!arithmetic.valid() || !rrLimbs.valid() || !one.valid())
        return Result::kNoMemory;
    readLong(rrLimbs.get(), rr, count);
    one.get()[0] = 1;

    // Entry 1: the base in Montgomery form.
    P2PBigInt base;
    if (P2PBigInt::compare(a, n) >= 0 || a.sign < 0)
        result = P2PBigInt::mod(base, a, n);
    else
        result = base.copy(a);
    if (result != Result::kOk)
        return result;
    uint64_t* first = arithmetic.entry(1);
    readLong(first, base, count);
    arithmetic.multiply(first, rrLimbs.get());

    // The accumulator: R mod n, the Montgomery form of 1.
    uint64_t* acc = arithmetic.accumulator();
    arithmetic.copy(acc, rrLimbs.get());
    arithmetic.multiply(acc, one.get());

    windowedpower::raise(arithmetic, e.limbs, exponentBits, window);

    // Out of Montgomery form.
    arithmetic.multiply(acc, one.get());
    result = x.grow(int(2 * count));
    if (result != Result::kOk)
        return result;
    std::memset(x.limbs, 0, size_t(x.limbCount) * 4);
    for (size_t i = 0; i < 2 * count; i++)
        x.limbs[i] = uint32_t(acc[i / 2] >> (32 * (i & 1)));
    x.sign = 1;
    return Result::kOk;
}

}  // namespace modexp

#else

// Without a 128-bit product the 32-bit limbs serve.
namespace modexp {

bool longLimbsAvailable() {
    return false;
}

int longLimbs(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& e, const P2PBigInt& n) {
    return portable(x, a, e, n);
}

}  // namespace modexp

#endif
