#include "net/p2p/support/P2PBigInt.h"

#include <algorithm>
#include <cstring>

#include "net/p2p/support/ModularExponent.h"
#include "net/p2p/support/P2PAlloc.h"
#include "net/p2p/support/WindowedPower.h"
#include "net/p2p/support/aes/CpuCrypto.h"

namespace {

constexpr int kLimbBits = 32;

int signOf(const P2PBigInt& x) {
    return x.sign < 0 ? -1 : 1;
}

// Wiped limb arrays for the temporaries of division and exponentiation.
class Limbs {
public:
    explicit Limbs(size_t count) : m_count(count), m_limbs(static_cast<uint32_t*>(p2pCalloc(count, 4))) {}
    ~Limbs() {
        volatile uint32_t* limbs = m_limbs;
        for (size_t i = 0; i < m_count; i++)
            limbs[i] = 0;
        p2pFree(m_limbs);
    }
    Limbs(const Limbs&) = delete;
    Limbs& operator=(const Limbs&) = delete;
    uint32_t* get() { return m_limbs; }
    uint32_t& operator[](size_t i) { return m_limbs[i]; }

private:
    size_t m_count;
    uint32_t* m_limbs;
};

// (high × 2^32 + low) / divisor for a divisor with its top bit set and
// high < divisor, by two divisions of 32 by 16 bits (Knuth's algorithm on
// half-limbs): the target has no 64-bit division.
uint32_t divideWide(uint32_t high, uint32_t low, uint32_t divisor) {
    constexpr uint32_t kHalf = 0x10000;
    const uint32_t divisorHigh = divisor >> 16;
    const uint32_t divisorLow = divisor & 0xFFFF;
    const uint32_t lowHigh = low >> 16;
    const uint32_t lowLow = low & 0xFFFF;

    uint32_t q1 = high / divisorHigh;
    uint32_t rest = high - q1 * divisorHigh;
    while (q1 >= kHalf || q1 * divisorLow > kHalf * rest + lowHigh) {
        q1--;
        rest += divisorHigh;
        if (rest >= kHalf)
            break;
    }
    const uint32_t middle = high * kHalf + lowHigh - q1 * divisor;
    uint32_t q0 = middle / divisorHigh;
    rest = middle - q0 * divisorHigh;
    while (q0 >= kHalf || q0 * divisorLow > kHalf * rest + lowLow) {
        q0--;
        rest += divisorHigh;
        if (rest >= kHalf)
            break;
    }
    return q1 * kHalf + q0;
}

// d += u × b + v × n over `count` limbs in one pass (the inner step of the
// Montgomery product), the carries propagated upward from d[count].
void multiplyAccumulateTwo(uint32_t* d, const uint32_t* b, uint32_t u, const uint32_t* n, uint32_t v,
                           size_t count) {
    uint64_t carryB = 0;
    uint64_t carryN = 0;
    auto step = [&](size_t i) {
        const uint64_t first = uint64_t(b[i]) * u + d[i] + carryB;
        const uint64_t second = uint64_t(n[i]) * v + uint32_t(first) + carryN;
        d[i] = uint32_t(second);
        carryB = first >> 32;
        carryN = second >> 32;
    };
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        step(i);
        step(i + 1);
        step(i + 2);
        step(i + 3);
        step(i + 4);
        step(i + 5);
        step(i + 6);
        step(i + 7);
    }
    for (; i < count; i++)
        step(i);
    uint64_t carry = carryB + carryN;
    for (size_t j = count; carry != 0; j++) {
        const uint64_t t = uint64_t(d[j]) + carry;
        d[j] = uint32_t(t);
        carry = t >> 32;
    }
}

// d[0..count) −= s[0..count); the final borrow.
uint32_t subtractLimbs(uint32_t* d, const uint32_t* a, const uint32_t* s, size_t count) {
    uint32_t borrow = 0;
    for (size_t i = 0; i < count; i++) {
        const uint64_t t = uint64_t(a[i]) - s[i] - borrow;
        d[i] = uint32_t(t);
        borrow = uint32_t(t >> 32) & 1;
    }
    return borrow;
}

}  // namespace

void P2PBigInt::free() {
    if (limbs != nullptr) {
        volatile uint32_t* wipe = limbs;
        for (int32_t i = 0; i < limbCount; i++)
            wipe[i] = 0;
        p2pFree(limbs);
    }
    sign = 0;
    limbCount = 0;
    limbs = nullptr;
}

int P2PBigInt::grow(int n) {
    if (limbCount < n) {
        auto* fresh = static_cast<uint32_t*>(p2pCalloc(size_t(n), 4));
        if (limbs != nullptr) {
            std::memcpy(fresh, limbs, size_t(limbCount) * 4);
            volatile uint32_t* wipe = limbs;
            for (int32_t i = 0; i < limbCount; i++)
                wipe[i] = 0;
            p2pFree(limbs);
        }
        limbs = fresh;
        limbCount = n;
    }
    if (sign == 0)
        sign = 1;
    return kOk;
}

int P2PBigInt::significantLimbs() const {
    int n = limbCount;
    while (n > 0 && limbs[n - 1] == 0)
        n--;
    return n;
}

int P2PBigInt::setInt(int32_t z) {
    grow(1);
    std::memset(limbs, 0, size_t(limbCount) * 4);
    limbs[0] = z < 0 ? uint32_t(0) - uint32_t(z) : uint32_t(z);
    sign = z < 0 ? -1 : 1;
    return kOk;
}

int P2PBigInt::copy(const P2PBigInt& y) {
    if (this == &y)
        return kOk;
    const int n = std::max(y.significantLimbs(), 1);
    grow(n);
    std::memset(limbs, 0, size_t(limbCount) * 4);
    if (y.limbs != nullptr)
        std::memcpy(limbs, y.limbs, size_t(std::min(n, y.limbCount)) * 4);
    sign = signOf(y);
    return kOk;
}

int P2PBigInt::readBinary(const uint8_t* bytes, size_t count) {
    size_t skip = 0;
    while (skip < count && bytes[skip] == 0)
        skip++;
    const size_t rest = count - skip;
    grow(int(std::max<size_t>((rest + 3) / 4, 1)));
    std::memset(limbs, 0, size_t(limbCount) * 4);
    for (size_t i = 0; i < rest; i++)
        limbs[i / 4] |= uint32_t(bytes[count - 1 - i]) << (8 * (i % 4));
    sign = 1;
    return kOk;
}

size_t P2PBigInt::bitLength() const {
    const int n = significantLimbs();
    if (n == 0)
        return 0;
    return size_t(n - 1) * kLimbBits + size_t(kLimbBits - __builtin_clz(limbs[n - 1]));
}

int P2PBigInt::writeBinary(uint8_t* out, size_t* length) const {
    const size_t needed = (bitLength() + 7) / 8;
    if (*length < needed) {
        *length = needed;
        return kBufferTooSmall;
    }
    if (*length > 0)
        std::memset(out, 0, *length);
    for (size_t i = 0; i < needed; i++)
        out[*length - 1 - i] = uint8_t(limbs[i / 4] >> (8 * (i % 4)));
    return kOk;
}

int P2PBigInt::compareMagnitude(const P2PBigInt& x, const P2PBigInt& y) {
    const int nx = x.significantLimbs();
    const int ny = y.significantLimbs();
    if (nx != ny)
        return nx > ny ? 1 : -1;
    for (int i = nx - 1; i >= 0; i--) {
        if (x.limbs[i] != y.limbs[i])
            return x.limbs[i] > y.limbs[i] ? 1 : -1;
    }
    return 0;
}

int P2PBigInt::compare(const P2PBigInt& x, const P2PBigInt& y) {
    const int nx = x.significantLimbs();
    const int ny = y.significantLimbs();
    if (nx == 0 && ny == 0)
        return 0;
    if (nx > ny)
        return signOf(x);
    if (ny > nx)
        return -signOf(y);
    if (signOf(x) != signOf(y))
        return signOf(x);
    return compareMagnitude(x, y) * signOf(x);
}

int P2PBigInt::addMagnitudes(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& b) {
    const P2PBigInt* first = &a;
    const P2PBigInt* second = &b;
    if (&x == second)
        std::swap(first, second);
    if (&x != first)
        x.copy(*first);
    const int n = second->significantLimbs();
    x.grow(std::max(x.significantLimbs(), n) + 1);
    uint64_t carry = 0;
    int i = 0;
    for (; i < n; i++) {
        const uint64_t t = uint64_t(x.limbs[i]) + second->limbs[i] + carry;
        x.limbs[i] = uint32_t(t);
        carry = t >> 32;
    }
    for (; carry != 0; i++) {
        const uint64_t t = uint64_t(x.limbs[i]) + carry;
        x.limbs[i] = uint32_t(t);
        carry = t >> 32;
    }
    x.sign = 1;
    return kOk;
}

int P2PBigInt::subtractMagnitudes(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& b) {
    if (compareMagnitude(a, b) < 0)
        return kNegativeResult;
    P2PBigInt held;
    const P2PBigInt* subtrahend = &b;
    if (&x == &b && &x != &a) {
        held.copy(b);
        subtrahend = &held;
    }
    x.copy(a);
    const int n = subtrahend->significantLimbs();
    uint32_t borrow = subtractLimbs(x.limbs, x.limbs, subtrahend->limbs, size_t(n));
    for (int i = n; borrow != 0; i++) {
        borrow = x.limbs[i] == 0 ? 1 : 0;
        x.limbs[i]--;
    }
    x.sign = 1;
    return kOk;
}

namespace {

int addSigned(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& b, int bSign) {
    const int aSign = signOf(a);
    if (aSign == bSign) {
        P2PBigInt::addMagnitudes(x, a, b);
        x.sign = aSign;
        return P2PBigInt::kOk;
    }
    if (P2PBigInt::compareMagnitude(a, b) >= 0) {
        P2PBigInt::subtractMagnitudes(x, a, b);
        x.sign = aSign;
    } else {
        P2PBigInt::subtractMagnitudes(x, b, a);
        x.sign = -aSign;
    }
    return P2PBigInt::kOk;
}

}  // namespace

int P2PBigInt::add(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& b) {
    return addSigned(x, a, b, signOf(b));
}

int P2PBigInt::subtract(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& b) {
    return addSigned(x, a, b, -signOf(b));
}

int P2PBigInt::shiftLeft(size_t bits) {
    const size_t limbShift = bits / kLimbBits;
    const int bitShift = int(bits % kLimbBits);
    const size_t needed = (bitLength() + bits + kLimbBits - 1) / kLimbBits;
    grow(int(std::max<size_t>(needed, 1)));
    if (limbShift > 0) {
        for (int i = limbCount - 1; i >= 0; i--)
            limbs[i] = size_t(i) >= limbShift ? limbs[size_t(i) - limbShift] : 0;
    }
    if (bitShift > 0) {
        for (int i = limbCount - 1; i >= 0; i--)
            limbs[i] = limbs[i] << bitShift | (i > 0 ? limbs[i - 1] >> (kLimbBits - bitShift) : 0);
    }
    return kOk;
}

int P2PBigInt::shiftRight(size_t bits) {
    const size_t limbShift = bits / kLimbBits;
    const int bitShift = int(bits % kLimbBits);
    if (limbShift >= size_t(limbCount)) {
        if (limbs != nullptr)
            std::memset(limbs, 0, size_t(limbCount) * 4);
        return kOk;
    }
    if (limbShift > 0) {
        for (int i = 0; i < limbCount; i++)
            limbs[i] = size_t(i) + limbShift < size_t(limbCount) ? limbs[size_t(i) + limbShift] : 0;
    }
    if (bitShift > 0) {
        for (int i = 0; i < limbCount; i++)
            limbs[i] =
                limbs[i] >> bitShift | (i + 1 < limbCount ? limbs[i + 1] << (kLimbBits - bitShift) : 0);
    }
    return kOk;
}

int P2PBigInt::multiplyWord(P2PBigInt& x, const P2PBigInt& a, uint32_t w) {
    const int aSign = signOf(a);
    if (&x != &a)
        x.copy(a);
    const int n = x.significantLimbs();
    x.grow(n + 1);
    uint64_t carry = 0;
    for (int i = 0; i < n; i++) {
        const uint64_t t = uint64_t(x.limbs[i]) * w + carry;
        x.limbs[i] = uint32_t(t);
        carry = t >> 32;
    }
    x.limbs[n] = uint32_t(carry);
    x.sign = aSign;
    return kOk;
}

namespace {

// |a| mod |b| for |a| ≥ |b| > 0 into r (schoolbook long division on
// normalised limbs; only the remainder is kept).
void remainderOfMagnitudes(P2PBigInt& r, const P2PBigInt& a, const P2PBigInt& b) {
    const int m = a.significantLimbs();
    const int n = b.significantLimbs();
    const int shift = __builtin_clz(b.limbs[n - 1]);
    Limbs divisor{size_t(n)};
    Limbs rest(size_t(m) + 1);
    for (int i = n - 1; i >= 0; i--)
        divisor[size_t(i)] = b.limbs[i] << shift | (shift && i > 0 ? b.limbs[i - 1] >> (32 - shift) : 0);
    rest[size_t(m)] = shift ? a.limbs[m - 1] >> (32 - shift) : 0;
    for (int i = m - 1; i >= 0; i--)
        rest[size_t(i)] = a.limbs[i] << shift | (shift && i > 0 ? a.limbs[i - 1] >> (32 - shift) : 0);

    const uint32_t top = divisor[size_t(n - 1)];
    const uint32_t second = n > 1 ? divisor[size_t(n - 2)] : 0;
    for (int j = m - n; j >= 0; j--) {
        const uint32_t high = rest[size_t(j + n)];
        const uint32_t low = rest[size_t(j + n - 1)];
        const uint64_t pair = uint64_t(high) << 32 | low;
        uint32_t estimate = high >= top ? 0xFFFFFFFFu : divideWide(high, low, top);
        uint64_t remainder = pair - uint64_t(estimate) * top;
        // Against the third limb: at most two corrections.
        const uint32_t third = j + n >= 2 ? rest[size_t(j + n - 2)] : 0;
        while (remainder <= 0xFFFFFFFFu && uint64_t(estimate) * second > (remainder << 32 | third)) {
            estimate--;
            remainder += top;
        }
        // rest[j .. j+n] −= estimate × divisor.
        uint64_t carry = 0;
        uint32_t borrow = 0;
        for (int i = 0; i < n; i++) {
            const uint64_t product = uint64_t(estimate) * divisor[size_t(i)] + carry;
            carry = product >> 32;
            const uint64_t t = uint64_t(rest[size_t(i + j)]) - uint32_t(product) - borrow;
            rest[size_t(i + j)] = uint32_t(t);
            borrow = uint32_t(t >> 32) & 1;
        }
        const uint64_t t = uint64_t(rest[size_t(j + n)]) - carry - borrow;
        rest[size_t(j + n)] = uint32_t(t);
        if (t >> 63) {
            // One too many: add the divisor back once.
            uint64_t back = 0;
            for (int i = 0; i < n; i++) {
                back += uint64_t(rest[size_t(i + j)]) + divisor[size_t(i)];
                rest[size_t(i + j)] = uint32_t(back);
                back >>= 32;
            }
            rest[size_t(j + n)] += uint32_t(back);
        }
    }
    r.grow(n);
    std::memset(r.limbs, 0, size_t(r.limbCount) * 4);
    for (int i = 0; i < n; i++)
        r.limbs[i] = rest[size_t(i)] >> shift | (shift ? rest[size_t(i + 1)] << (32 - shift) : 0);
}

}  // namespace

int P2PBigInt::mod(P2PBigInt& r, const P2PBigInt& a, const P2PBigInt& b) {
    if (b.significantLimbs() == 0)
        return kDivisionByZero;
    P2PBigInt remainder;
    if (compareMagnitude(a, b) < 0)
        remainder.copy(a);
    else
        remainderOfMagnitudes(remainder, a, b);
    remainder.sign = signOf(a);
    if (remainder.significantLimbs() == 0)
        remainder.sign = 1;
    if (remainder.sign < 0)
        add(remainder, remainder, b);
    while (compare(remainder, b) >= 0)
        subtract(remainder, remainder, b);
    return r.copy(remainder);
}

namespace {

// The Montgomery product a × b × R^−1 mod n into a, both of `count` limbs
// (a, b < n), with t of 2 × count + 2 scratch limbs. Both outcomes of the
// final comparison subtract, so the work does not depend on it.
void montgomeryMultiply(uint32_t* a, const uint32_t* b, const uint32_t* n, size_t count, uint32_t mm,
                        uint32_t* t, uint32_t* spare) {
    std::memset(t, 0, (2 * count + 2) * 4);
    for (size_t i = 0; i < count; i++) {
        const uint32_t u0 = a[i];
        const uint32_t u1 = (t[i] + u0 * b[0]) * mm;
        multiplyAccumulateTwo(t + i, b, u0, n, u1, count);
    }
    uint32_t* result = t + count;  // count + 1 limbs
    bool atLeastN = result[count] != 0;
    if (!atLeastN) {
        atLeastN = true;
        for (size_t i = count; i-- > 0;) {
            if (result[i] != n[i]) {
                atLeastN = result[i] > n[i];
                break;
            }
        }
    }
    if (atLeastN) {
        subtractLimbs(a, result, n, count);
    } else {
        subtractLimbs(spare, result, n, count);
        std::memcpy(a, result, count * 4);
    }
}

}  // namespace

namespace {

// The 32-bit limbs' arithmetic for the window walk: every number `count`
// limbs in Montgomery form, R = 2^(32 × count).
class MontgomeryLimbs {
public:
    MontgomeryLimbs(const P2PBigInt& n, size_t count, uint32_t mm, int window)
        : m_n(n.limbs), m_count(count), m_mm(mm), m_scratch(2 * count + 2), m_spare(count),
          m_table(windowedpower::tableSize(window) * count), m_accumulator(count) {}

    uint32_t* entry(size_t i) { return m_table.get() + i * m_count; }
    uint32_t* accumulator() { return m_accumulator.get(); }
    void copy(uint32_t* to, const uint32_t* from) { std::memcpy(to, from, m_count * 4); }
    void multiply(uint32_t* to, const uint32_t* by) {
        montgomeryMultiply(to, by, m_n, m_count, m_mm, m_scratch.get(), m_spare.get());
    }
    void square(uint32_t* to) { multiply(to, to); }

private:
    const uint32_t* m_n;
    size_t m_count;
    uint32_t m_mm;
    Limbs m_scratch;
    Limbs m_spare;
    Limbs m_table;
    Limbs m_accumulator;
};

}  // namespace

int P2PBigInt::expMod(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& e, const P2PBigInt& n) {
    if (n.sign < 0 || n.significantLimbs() == 0 || (n.limbs[0] & 1) == 0)
        return kBadInput;
    if (cpucrypto::wideMultiplyAvailable() && modexp::wideFits(n))
        return modexp::wide(x, a, e, n);
    return modexp::longLimbs(x, a, e, n);
}

int modexp::portable(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& e, const P2PBigInt& n) {
    using Result = P2PBigInt::Result;
    const size_t count = size_t(n.significantLimbs());

    // mm = −n^−1 mod 2^32 by Newton steps from a guess right in 4 bits.
    const uint32_t m0 = n.limbs[0];
    uint32_t inverse = m0 + (((m0 + 2) & 4) << 1);
    for (int i = 0; i < 3; i++)
        inverse *= 2 - m0 * inverse;
    const uint32_t mm = uint32_t(0) - inverse;

    const size_t exponentBits = e.bitLength();
    const int window = windowedpower::windowFor(exponentBits);

    // RR = R^2 mod n.
    P2PBigInt rr;
    rr.setInt(1);
    rr.shiftLeft(size_t(64) * count);
    int result = P2PBigInt::mod(rr, rr, n);
    if (result != Result::kOk)
        return result;

    MontgomeryLimbs arithmetic(n, count, mm, window);
    Limbs rrLimbs(count);
    std::memcpy(rrLimbs.get(), rr.limbs, size_t(std::min<int>(int(count), rr.limbCount)) * 4);

    // Entry 1: the base in Montgomery form.
    P2PBigInt base;
    if (P2PBigInt::compare(a, n) >= 0 || a.sign < 0)
        result = P2PBigInt::mod(base, a, n);
    else
        result = base.copy(a);
    if (result != Result::kOk)
        return result;
    uint32_t* first = arithmetic.entry(1);
    std::memcpy(first, base.limbs, size_t(std::min<int>(int(count), base.limbCount)) * 4);
    arithmetic.multiply(first, rrLimbs.get());

    // The accumulator: R mod n, the Montgomery form of 1.
    uint32_t* acc = arithmetic.accumulator();
    std::memcpy(acc, rrLimbs.get(), count * 4);
    Limbs one(count);
    one[0] = 1;
    arithmetic.multiply(acc, one.get());

    windowedpower::raise(arithmetic, e.limbs, exponentBits, window);

    // Out of Montgomery form.
    arithmetic.multiply(acc, one.get());
    x.grow(int(count));
    std::memset(x.limbs, 0, size_t(x.limbCount) * 4);
    std::memcpy(x.limbs, acc, count * 4);
    x.sign = 1;
    return Result::kOk;
}
