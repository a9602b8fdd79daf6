#include "net/p2p/support/P2PRingId.h"

#include <cmath>
#include <cstring>

P2PRingId::P2PRingId(const uint32_t* words) {
    if (words != nullptr)
        std::memcpy(m_words, words, sizeof m_words);
}

void P2PRingId::assign(const P2PRingId& other) {
    std::memcpy(m_words, other.m_words, sizeof m_words);
}

void P2PRingId::fromBytes(const uint8_t* bytes) {
    for (int i = 0; i < kWords; i++)
        m_words[i] = uint32_t(bytes[4 * i]) << 24 | uint32_t(bytes[4 * i + 1]) << 16 |
                     uint32_t(bytes[4 * i + 2]) << 8 | bytes[4 * i + 3];
}

void P2PRingId::toBytes(uint8_t* bytes) const {
    for (int i = 0; i < kWords; i++) {
        bytes[4 * i] = uint8_t(m_words[i] >> 24);
        bytes[4 * i + 1] = uint8_t(m_words[i] >> 16);
        bytes[4 * i + 2] = uint8_t(m_words[i] >> 8);
        bytes[4 * i + 3] = uint8_t(m_words[i]);
    }
}

void P2PRingId::setZero() {
    std::memset(m_words, 0, sizeof m_words);
}

void P2PRingId::setOne() {
    setZero();
    m_words[7] = 1;
}

void P2PRingId::setHalf() {
    setZero();
    m_words[0] = 0x80000000;
}

void P2PRingId::setMax() {
    std::memset(m_words, 0xFF, sizeof m_words);
}

void P2PRingId::add(const P2PRingId& a, const P2PRingId& b, P2PRingId& out) {
    uint64_t carry = 0;
    for (int i = kWords - 1; i >= 0; i--) {
        carry += uint64_t(a.m_words[i]) + b.m_words[i];
        out.m_words[i] = uint32_t(carry);
        carry >>= 32;
    }
}

void P2PRingId::negate(const P2PRingId& a, P2PRingId& out) {
    uint64_t carry = 1;
    for (int i = kWords - 1; i >= 0; i--) {
        carry += uint32_t(~a.m_words[i]);
        out.m_words[i] = uint32_t(carry);
        carry >>= 32;
    }
}

void P2PRingId::subtract(const P2PRingId& a, const P2PRingId& b, P2PRingId& out) {
    P2PRingId negative;
    negate(b, negative);
    add(a, negative, out);
}

void P2PRingId::shiftRight1(const P2PRingId& a, P2PRingId& out) {
    uint32_t carried = 0;
    for (int i = 0; i < kWords; i++) {
        const uint32_t word = a.m_words[i];
        out.m_words[i] = word >> 1 | carried;
        carried = word << 31;
    }
}

bool P2PRingId::less(const P2PRingId& a, const P2PRingId& b) {
    for (int i = 0; i < kWords; i++) {
        if (a.m_words[i] != b.m_words[i])
            return a.m_words[i] < b.m_words[i];
    }
    return false;
}

bool P2PRingId::equal(const P2PRingId& a, const P2PRingId& b) {
    return std::memcmp(a.m_words, b.m_words, sizeof a.m_words) == 0;
}

bool P2PRingId::isZero(const P2PRingId& a) {
    for (uint32_t word : a.m_words) {
        if (word != 0)
            return false;
    }
    return true;
}

void P2PRingId::distance(const P2PRingId& a, const P2PRingId& b, P2PRingId& out) {
    subtract(a, b, out);
    if (out.m_words[0] & 0x80000000)
        negate(out, out);
}

bool P2PRingId::isWithinClockwise(const P2PRingId& p, const P2PRingId& q, const P2PRingId& r) {
    P2PRingId toR, toQ;
    subtract(r, p, toR);
    subtract(q, p, toQ);
    return !less(toQ, toR);
}

double P2PRingId::toFraction(const P2PRingId& a) {
    double sum = 0;
    for (int i = kWords - 1; i >= 0; i--)
        sum = (sum + a.m_words[i]) * 0x1p-32;
    return sum;
}

void P2PRingId::fromFraction(P2PRingId& a, double x) {
    if (x <= 0) {
        a.setZero();
        return;
    }
    if (x >= 1) {
        a.setMax();
        return;
    }
    for (int i = 0; i < kWords; i++) {
        const double scaled = x * 0x1p32;
        const double word = std::floor(scaled);
        a.m_words[i] = uint32_t(word);
        x = scaled - word;
    }
}
