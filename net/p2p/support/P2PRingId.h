// P2PRingId: a position on the group overlay's ring of 2^256 places (a
// peer's position is a SHA-256 digest), with the arithmetic modulo 2^256
// that neighbour choice and routing need. Word 0 is the most significant;
// the byte form is 32 bytes big-endian, as identifiers travel and as
// SHA-256 produces them.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PObject.h"

class P2PRingId : public P2PObject {
public:
    static constexpr int kWords = 8;

    P2PRingId() = default;
    P2PRingId(const P2PRingId& other) : P2PObject() { assign(other); }
    // Zero for a null pointer.
    explicit P2PRingId(const uint32_t* words);
    void assign(const P2PRingId& other);

    void fromBytes(const uint8_t* bytes);
    void toBytes(uint8_t* bytes) const;
    void setZero();
    void setOne();
    void setHalf();
    void setMax();
    uint32_t word(int i) const { return m_words[i]; }

    static void add(const P2PRingId& a, const P2PRingId& b, P2PRingId& out);
    static void negate(const P2PRingId& a, P2PRingId& out);
    static void subtract(const P2PRingId& a, const P2PRingId& b, P2PRingId& out);
    static void shiftRight1(const P2PRingId& a, P2PRingId& out);
    static bool less(const P2PRingId& a, const P2PRingId& b);
    static bool equal(const P2PRingId& a, const P2PRingId& b);
    static bool notEqual(const P2PRingId& a, const P2PRingId& b) { return !equal(a, b); }
    static bool isZero(const P2PRingId& a);
    // The shorter way round the ring between a and b (2^255 when opposite).
    static void distance(const P2PRingId& a, const P2PRingId& b, P2PRingId& out);
    // Moving upward from p (wrapping at the top), r comes no later than q.
    static bool isWithinClockwise(const P2PRingId& p, const P2PRingId& q, const P2PRingId& r);
    // The position as a fraction of the ring, in [0, 1).
    static double toFraction(const P2PRingId& a);
    static void fromFraction(P2PRingId& a, double x);

private:
    uint32_t m_words[kWords] = {};
};
