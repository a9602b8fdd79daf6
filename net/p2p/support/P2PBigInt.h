// P2PBigInt: the signed multi-precision integer of the Diffie-Hellman key
// agreement: just what modular exponentiation needs (big-endian bytes in and
// out, comparison, addition and subtraction, shifts, multiplication by a
// word, reduction, and a sliding-window Montgomery exponentiation).
//
// Operations answer a result code, 0 for success; the result comes first and
// may be one of the operands unless said otherwise. Limbs are 32 bits, least
// significant first, and live in the library's memory; an integer's limbs
// are wiped when it is freed or destroyed.
#pragma once

#include <cstddef>
#include <cstdint>

struct P2PBigInt {
    enum Result : int {
        kOk = 0,
        kNoMemory = 1,
        kBadInput = 4,
        kBufferTooSmall = 6,
        kNegativeResult = 8,
        kDivisionByZero = 10,
    };

    // +1 or −1; 0 until the first growth. Zero may carry either sign.
    int32_t sign = 0;
    int32_t limbCount = 0;
    uint32_t* limbs = nullptr;

    P2PBigInt() = default;
    ~P2PBigInt() { free(); }
    P2PBigInt(const P2PBigInt&) = delete;
    P2PBigInt& operator=(const P2PBigInt&) = delete;

    // Wipes and frees the limbs; back to sign 0 without limbs.
    void free();
    // At least n limbs (the new ones zero); never shrinks.
    int grow(int n);
    int setInt(int32_t z);
    int copy(const P2PBigInt& y);
    // An unsigned big-endian number; leading zero bytes are skipped.
    int readBinary(const uint8_t* bytes, size_t count);
    // ceil(bitLength / 8) bytes, right-aligned in *length zero-filled bytes;
    // a shorter *length gets the needed length and kBufferTooSmall.
    int writeBinary(uint8_t* out, size_t* length) const;
    size_t bitLength() const;
    int significantLimbs() const;

    static int compareMagnitude(const P2PBigInt& x, const P2PBigInt& y);
    static int compare(const P2PBigInt& x, const P2PBigInt& y);
    // |x| = |a| + |b|, |x| = |a| − |b| (kNegativeResult when |a| < |b|).
    static int addMagnitudes(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& b);
    static int subtractMagnitudes(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& b);
    static int add(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& b);
    static int subtract(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& b);
    int shiftLeft(size_t bits);
    int shiftRight(size_t bits);
    static int multiplyWord(P2PBigInt& x, const P2PBigInt& a, uint32_t w);
    // 0 ≤ r < b for a positive b; kDivisionByZero for b = 0.
    static int mod(P2PBigInt& r, const P2PBigInt& a, const P2PBigInt& b);
    // x = a^e mod n for an odd positive n and a non-negative a; kBadInput
    // for a negative or even n. x must be none of a, e and n.
    static int expMod(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& e, const P2PBigInt& n);
};
