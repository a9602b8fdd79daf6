// The three forms behind P2PBigInt::expMod, side by side so the tests can
// hold the others to the first: the 32-bit limbs every processor runs,
// 64-bit limbs where the compiler has a 128-bit product, and 52-bit limbs
// on 512-bit registers (AVX-512 IFMA). All take expMod's arguments after
// its check of n (odd and positive) and give its result.
#pragma once

struct P2PBigInt;

namespace modexp {

int portable(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& e, const P2PBigInt& n);

// Whether this build has the 64-bit limbs; without them longLimbs runs the
// 32-bit ones.
bool longLimbsAvailable();
int longLimbs(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& e, const P2PBigInt& n);

// Whether the wide form takes this modulus: 256 to 3,300 bits.
bool wideFits(const P2PBigInt& n);
// Only where cpucrypto::wideMultiplyAvailable() and wideFits(n).
int wide(P2PBigInt& x, const P2PBigInt& a, const P2PBigInt& e, const P2PBigInt& n);

}  // namespace modexp
