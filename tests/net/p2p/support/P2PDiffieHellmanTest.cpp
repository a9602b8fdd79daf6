// Random sources and the Diffie-Hellman key agreement, against OpenSSL's
// published MODP primes and its modular exponentiation.
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include "net/p2p/support/P2PDiffieHellman.h"
#include "net/p2p/support/P2PRandom.h"
#include "tests/net/p2p/support/P2PTestBytes.h"
#include "tests/net/p2p/support/P2PTestOracle.h"

namespace {

using p2ptest::bytesOfBn;
using p2ptest::hexOf;

TEST(P2PRandom, ParkMillerAndItsBytes) {
    P2PParkMiller generator;
    generator.setSeed(1);
    EXPECT_EQ(generator.next(), 16807u);
    EXPECT_EQ(generator.next(), 282475249u);
    EXPECT_EQ(generator.next(), 1622650073u);
    EXPECT_EQ(generator.next(), 984943658u);
    generator.setSeed(0);
    EXPECT_EQ(generator.next(), 0u);

    P2PPseudoRandom pseudo;
    pseudo.generator().setSeed(1);
    uint8_t bytes[3];
    ASSERT_EQ(pseudo.read(bytes, 3), 1);
    EXPECT_EQ(hexOf(bytes, 3), "a7f1d9");
}

TEST(P2PRandom, TheFacadeReadsAnOpenSecureSource) {
    auto* random = new P2PRandom;
    EXPECT_EQ(random->isOpen(), 1);
    uint8_t first[32] = {};
    uint8_t second[32] = {};
    ASSERT_EQ(random->read(first, 32), 1);
    ASSERT_EQ(random->read(second, 32), 1);
    EXPECT_NE(hexOf(first, 32), hexOf(second, 32));
    release(random);
    P2PSystemRandom system;
    EXPECT_EQ(system.read(first, 32), 1);
}

// A source whose reads come back short.
class ShortSource : public P2PRandomSource {
public:
    int read(uint8_t*, size_t) override { return 0; }
    int isOpen() override { return 1; }
};

TEST(P2PDiffieHellman, ASmallGroupByHand) {
    P2PDiffieHellman dh;
    const uint8_t prime = 23;
    const uint8_t privateKey = 6;
    EXPECT_EQ(dh.setGenerator(1), 0);
    EXPECT_EQ(dh.publicKey(nullptr), nullptr);
    ASSERT_EQ(dh.setGenerator(5), 1);
    ASSERT_EQ(dh.setPrime(&prime, 1), 1);
    ASSERT_EQ(dh.setPrivateKey(&privateKey, 1), 1);
    size_t length = 0;
    const uint8_t* value = dh.publicKey(&length);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(hexOf(value, length), "08");
    // 2^6 mod 23 = 18 once the generator changes.
    ASSERT_EQ(dh.setGenerator(2), 1);
    value = dh.publicKey(&length);
    EXPECT_EQ(hexOf(value, length), "12");

    // 0x13 would give the secret 02, but has too few set and clear bits.
    const uint8_t peer = 0x13;
    EXPECT_EQ(dh.computeSharedSecret(&peer, 1), 0);
    EXPECT_EQ(dh.sharedSecret(nullptr), nullptr);

    ShortSource shortSource;
    EXPECT_EQ(dh.generatePrivateKey(16, &shortSource), 0);
    EXPECT_EQ(dh.publicKey(nullptr), nullptr);
    EXPECT_EQ(dh.generatePrivateKey(0, &shortSource), 0);
}

TEST(P2PDiffieHellman, PeerValuesOutOfRangeOrUnbalancedAreRefused) {
    BIGNUM* p = BN_get_rfc2409_prime_1024(nullptr);
    const std::vector<uint8_t> prime = bytesOfBn(p);
    P2PDiffieHellman dh;
    const uint8_t privateKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_EQ(dh.setPrime(prime.data(), prime.size()), 1);
    ASSERT_EQ(dh.setPrivateKey(privateKey, sizeof privateKey), 1);

    const uint8_t one = 1;
    EXPECT_EQ(dh.computeSharedSecret(&one, 1), 0);
    std::vector<uint8_t> pMinusOne = prime;
    pMinusOne.back() -= 1;
    EXPECT_EQ(dh.computeSharedSecret(pMinusOne.data(), pMinusOne.size()), 0);
    EXPECT_EQ(dh.computeSharedSecret(prime.data(), prime.size()), 0);
    // 1024 bits with fewer than 16 clear bits after the first byte.
    std::vector<uint8_t> mostlyOnes(128, 0xFF);
    mostlyOnes[0] = 0x7F;
    mostlyOnes[5] = 0x00;
    EXPECT_EQ(dh.computeSharedSecret(mostlyOnes.data(), mostlyOnes.size()), 0);
    // A balanced value passes.
    std::vector<uint8_t> balanced(128, 0x5A);
    EXPECT_EQ(dh.computeSharedSecret(balanced.data(), balanced.size()), 1);
    BN_free(p);
}

TEST(P2PDiffieHellman, BothSidesReachOpenSslsSecretWithThePublishedPrimes) {
    BIGNUM* (*primes[])(BIGNUM*) = {BN_get_rfc2409_prime_1024, BN_get_rfc3526_prime_1536,
                                    BN_get_rfc3526_prime_2048};
    BN_CTX* context = BN_CTX_new();
    auto* random = new P2PRandom;
    for (auto makePrime : primes) {
        BIGNUM* p = makePrime(nullptr);
        const std::vector<uint8_t> prime = bytesOfBn(p);
        uint8_t aliceKey[32];
        ASSERT_EQ(random->read(aliceKey, sizeof aliceKey), 1);
        P2PDiffieHellman alice;
        P2PDiffieHellman bob;
        for (P2PDiffieHellman* side : {&alice, &bob}) {
            ASSERT_EQ(side->setGenerator(2), 1);
            ASSERT_EQ(side->setPrime(prime.data(), prime.size()), 1);
        }
        ASSERT_EQ(alice.setPrivateKey(aliceKey, sizeof aliceKey), 1);
        ASSERT_EQ(bob.generatePrivateKey(32, random), 1);
        size_t aliceLength = 0;
        size_t bobLength = 0;
        const uint8_t* alicePublic = alice.publicKey(&aliceLength);
        const uint8_t* bobPublic = bob.publicKey(&bobLength);
        ASSERT_NE(alicePublic, nullptr);
        ASSERT_NE(bobPublic, nullptr);
        ASSERT_EQ(alice.computeSharedSecret(bobPublic, bobLength), 1);
        ASSERT_EQ(bob.computeSharedSecret(alicePublic, aliceLength), 1);
        size_t secretLength = 0;
        size_t bobSecretLength = 0;
        const uint8_t* secret = alice.sharedSecret(&secretLength);
        const uint8_t* bobSecret = bob.sharedSecret(&bobSecretLength);
        EXPECT_EQ(hexOf(secret, secretLength), hexOf(bobSecret, bobSecretLength));

        // OpenSSL's secret from Alice's key over Bob's value.
        BIGNUM* y = BN_bin2bn(bobPublic, int(bobLength), nullptr);
        BIGNUM* x = BN_bin2bn(aliceKey, 32, nullptr);
        BIGNUM* oracle = BN_new();
        BN_mod_exp(oracle, y, x, p, context);
        EXPECT_EQ(hexOf(secret, secretLength), hexOf(bytesOfBn(oracle)));
        for (BIGNUM* value : {p, y, x, oracle})
            BN_free(value);
    }
    release(random);
    BN_CTX_free(context);
}

TEST(P2PDiffieHellman, ASecretWithATopByteOfZeroIsOneByteShorter) {
    BIGNUM* p = BN_get_rfc2409_prime_1024(nullptr);
    const std::vector<uint8_t> prime = bytesOfBn(p);
    BN_CTX* context = BN_CTX_new();
    // Find a private key whose secret over a fixed peer value starts with a
    // zero byte (about one key in 256).
    std::vector<uint8_t> peer(128, 0x5A);
    BIGNUM* y = BN_bin2bn(peer.data(), 128, nullptr);
    BIGNUM* s = BN_new();
    for (uint32_t candidate = 1;; candidate++) {
        uint8_t key[4] = {uint8_t(candidate >> 24), uint8_t(candidate >> 16), uint8_t(candidate >> 8),
                          uint8_t(candidate)};
        BIGNUM* x = BN_bin2bn(key, 4, nullptr);
        BN_mod_exp(s, y, x, p, context);
        BN_free(x);
        if (BN_num_bytes(s) >= 128)
            continue;
        P2PDiffieHellman dh;
        ASSERT_EQ(dh.setPrime(prime.data(), prime.size()), 1);
        ASSERT_EQ(dh.setPrivateKey(key, 4), 1);
        ASSERT_EQ(dh.computeSharedSecret(peer.data(), peer.size()), 1);
        size_t length = 0;
        const uint8_t* secret = dh.sharedSecret(&length);
        EXPECT_EQ(length, size_t(BN_num_bytes(s)));
        EXPECT_EQ(hexOf(secret, length), hexOf(bytesOfBn(s)));
        break;
    }
    for (BIGNUM* value : {p, y, s})
        BN_free(value);
    BN_CTX_free(context);
}

}  // namespace
