// Multi-precision integers: the small cases by hand, reduction and
// exponentiation against OpenSSL's BIGNUM over a seeded table, and the
// exponentiation on 512-bit registers against the 32-bit limbs' form.
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <random>

#include "net/p2p/support/ModularExponent.h"
#include "net/p2p/support/P2PBigInt.h"
#include "net/p2p/support/aes/CpuCrypto.h"
#include "tests/net/p2p/support/P2PTestBytes.h"
#include "tests/net/p2p/support/P2PTestOracle.h"

namespace {

using p2ptest::bytesOfBn;
using p2ptest::hexOf;

std::vector<uint8_t> bytesOfInt(const P2PBigInt& x) {
    size_t length = 0;
    x.writeBinary(nullptr, &length);
    std::vector<uint8_t> out(length);
    EXPECT_EQ(x.writeBinary(out.data(), &length), P2PBigInt::kOk);
    return out;
}

std::vector<uint8_t> randomBytes(std::mt19937& random, size_t bits, bool topBit, bool odd) {
    std::vector<uint8_t> bytes((bits + 7) / 8);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    if (bits % 8)
        bytes[0] &= uint8_t((1u << (bits % 8)) - 1);
    if (topBit)
        bytes[0] |= uint8_t(bits % 8 ? 1u << (bits % 8 - 1) : 0x80);
    if (odd)
        bytes.back() |= 1;
    return bytes;
}

TEST(P2PBigInt, BytesInAndOut) {
    P2PBigInt x;
    const uint8_t bytes[] = {0, 0, 1, 2};
    ASSERT_EQ(x.readBinary(bytes, 4), P2PBigInt::kOk);
    EXPECT_EQ(x.significantLimbs(), 1);
    EXPECT_EQ(x.limbs[0], 0x102u);
    uint8_t out[4] = {9, 9, 9, 9};
    size_t length = 4;
    ASSERT_EQ(x.writeBinary(out, &length), P2PBigInt::kOk);
    EXPECT_EQ(hexOf(out, 4), "00000102");
    length = 1;
    EXPECT_EQ(x.writeBinary(out, &length), P2PBigInt::kBufferTooSmall);
    EXPECT_EQ(length, 2u);

    P2PBigInt y;
    EXPECT_EQ(y.bitLength(), 0u);
    y.setInt(1);
    EXPECT_EQ(y.bitLength(), 1u);
    y.shiftLeft(32);
    EXPECT_EQ(y.bitLength(), 33u);
    y.shiftRight(31);
    EXPECT_EQ(y.limbs[0], 2u);
}

TEST(P2PBigInt, SmallArithmeticAndItsCodes) {
    P2PBigInt a, b, r;
    a.setInt(-5);
    b.setInt(3);
    ASSERT_EQ(P2PBigInt::mod(r, a, b), P2PBigInt::kOk);
    EXPECT_EQ(r.limbs[0], 1u);
    EXPECT_EQ(r.sign, 1);

    P2PBigInt zero;
    zero.setInt(0);
    EXPECT_EQ(P2PBigInt::mod(r, a, zero), P2PBigInt::kDivisionByZero);

    P2PBigInt three, five;
    three.setInt(3);
    five.setInt(5);
    EXPECT_EQ(P2PBigInt::subtractMagnitudes(r, three, five), P2PBigInt::kNegativeResult);
    ASSERT_EQ(P2PBigInt::subtract(r, three, five), P2PBigInt::kOk);
    P2PBigInt minusTwo;
    minusTwo.setInt(-2);
    EXPECT_EQ(P2PBigInt::compare(r, minusTwo), 0);

    P2PBigInt base, exponent, modulus, x;
    base.setInt(4);
    exponent.setInt(13);
    modulus.setInt(497);
    ASSERT_EQ(P2PBigInt::expMod(x, base, exponent, modulus), P2PBigInt::kOk);
    EXPECT_EQ(x.limbs[0], 445u);
    modulus.setInt(496);
    EXPECT_EQ(P2PBigInt::expMod(x, base, exponent, modulus), P2PBigInt::kBadInput);
    modulus.setInt(-497);
    EXPECT_EQ(P2PBigInt::expMod(x, base, exponent, modulus), P2PBigInt::kBadInput);

    P2PBigInt z1, z2;
    z1.setInt(0);
    z2.setInt(0);
    z2.sign = -1;
    EXPECT_EQ(P2PBigInt::compare(z1, z2), 0);
    P2PBigInt w;
    ASSERT_EQ(P2PBigInt::multiplyWord(w, five, 0xFFFFFFFFu), P2PBigInt::kOk);
    EXPECT_EQ(hexOf(bytesOfInt(w)), "04fffffffb");
}

TEST(P2PBigInt, ReductionAgreesWithOpenSsl) {
    std::mt19937 random(4242);
    BN_CTX* context = BN_CTX_new();
    for (int round = 0; round < 300; round++) {
        const size_t divisorBits = 1 + random() % 600;
        const size_t dividendBits = 1 + random() % 1300;
        const std::vector<uint8_t> aBytes = randomBytes(random, dividendBits, round % 2 == 0, false);
        std::vector<uint8_t> bBytes = randomBytes(random, divisorBits, true, false);
        P2PBigInt a, b, r;
        a.readBinary(aBytes.data(), aBytes.size());
        b.readBinary(bBytes.data(), bBytes.size());
        ASSERT_EQ(P2PBigInt::mod(r, a, b), P2PBigInt::kOk);
        BIGNUM* oa = BN_bin2bn(aBytes.data(), int(aBytes.size()), nullptr);
        BIGNUM* ob = BN_bin2bn(bBytes.data(), int(bBytes.size()), nullptr);
        BIGNUM* orr = BN_new();
        BN_nnmod(orr, oa, ob, context);
        EXPECT_EQ(hexOf(bytesOfInt(r)), hexOf(bytesOfBn(orr))) << dividendBits << " mod " << divisorBits;
        BN_free(oa);
        BN_free(ob);
        BN_free(orr);
    }
    BN_CTX_free(context);
}

TEST(P2PBigInt, ExpModAgreesWithOpenSsl) {
    std::mt19937 random(20261218);
    BN_CTX* context = BN_CTX_new();
    const size_t modulusBits[] = {1024, 1536, 2048, 1100, 2000};
    const size_t exponentBits[] = {160, 256, 384, 1024, 2048, 7, 30};
    for (size_t m : modulusBits) {
        for (size_t e : exponentBits) {
            const std::vector<uint8_t> nBytes = randomBytes(random, m, true, true);
            const std::vector<uint8_t> eBytes = randomBytes(random, e, true, false);
            const std::vector<uint8_t> aBytes = randomBytes(random, m + (e % 2 ? 40 : 0), false, false);
            P2PBigInt n, ex, a, x;
            n.readBinary(nBytes.data(), nBytes.size());
            ex.readBinary(eBytes.data(), eBytes.size());
            a.readBinary(aBytes.data(), aBytes.size());
            ASSERT_EQ(P2PBigInt::expMod(x, a, ex, n), P2PBigInt::kOk);
            BIGNUM* on = BN_bin2bn(nBytes.data(), int(nBytes.size()), nullptr);
            BIGNUM* oe = BN_bin2bn(eBytes.data(), int(eBytes.size()), nullptr);
            BIGNUM* oa = BN_bin2bn(aBytes.data(), int(aBytes.size()), nullptr);
            BIGNUM* ox = BN_new();
            BN_mod_exp(ox, oa, oe, on, context);
            EXPECT_EQ(hexOf(bytesOfInt(x)), hexOf(bytesOfBn(ox)))
                << m << "-bit modulus, " << e << "-bit exponent";
            for (BIGNUM* value : {on, oe, oa, ox})
                BN_free(value);
        }
    }
    BN_CTX_free(context);
}

using ModularExponent = int (*)(P2PBigInt&, const P2PBigInt&, const P2PBigInt&, const P2PBigInt&);

// Moduli across the sizes the registers take, those that fill every lane
// (1,244, 2,048 and 3,324 bits) among them, and odd and even counts of
// 32-bit limbs; bases 0, 1, 2, n − 1, random and above n; exponents from 0
// up to the modulus's length.
void expectThePortableResults(ModularExponent form, bool (*fits)(const P2PBigInt&)) {
    std::mt19937 random(5252);
    const size_t modulusBits[] = {256, 300, 1024, 1200, 1244, 1536, 1660, 2000, 2048, 2076, 3000, 3324};
    for (size_t m : modulusBits) {
        const std::vector<uint8_t> nBytes = randomBytes(random, m, true, true);
        P2PBigInt n;
        n.readBinary(nBytes.data(), nBytes.size());
        ASSERT_TRUE(fits(n)) << m;
        P2PBigInt nMinusOne, one;
        one.setInt(1);
        P2PBigInt::subtract(nMinusOne, n, one);
        for (int kind = 0; kind < 6; ++kind) {
            P2PBigInt a;
            if (kind == 0 || kind == 1 || kind == 2) {
                a.setInt(kind);
            } else if (kind == 3) {
                a.copy(nMinusOne);
            } else {
                const std::vector<uint8_t> aBytes = randomBytes(random, kind == 4 ? m - 1 : m + 70, false, false);
                a.readBinary(aBytes.data(), aBytes.size());
            }
            for (size_t e : {size_t(0), size_t(1), size_t(7), size_t(128), size_t(384), m}) {
                SCOPED_TRACE(testing::Message() << m << "-bit modulus, base kind " << kind << ", " << e << "-bit exponent");
                P2PBigInt ex;
                if (e > 0) {
                    const std::vector<uint8_t> eBytes = randomBytes(random, e, true, false);
                    ex.readBinary(eBytes.data(), eBytes.size());
                } else {
                    ex.setInt(0);
                }
                P2PBigInt portable, fast;
                ASSERT_EQ(modexp::portable(portable, a, ex, n), P2PBigInt::kOk);
                ASSERT_EQ(form(fast, a, ex, n), P2PBigInt::kOk);
                EXPECT_EQ(hexOf(bytesOfInt(fast)), hexOf(bytesOfInt(portable)));
            }
        }
    }
}

TEST(P2PBigInt, TheWideFormGivesThePortableResults) {
    if (!cpucrypto::wideMultiplyAvailable())
        GTEST_SKIP() << "no 52-bit multiply-adds here (or TILERUNNER_NARROW_KERNELS)";
    expectThePortableResults(modexp::wide, modexp::wideFits);
}

TEST(P2PBigInt, TheLongLimbsGiveThePortableResults) {
    if (!modexp::longLimbsAvailable())
        GTEST_SKIP() << "no 128-bit product in this build";
    expectThePortableResults(modexp::longLimbs, [](const P2PBigInt&) { return true; });
}

}  // namespace
