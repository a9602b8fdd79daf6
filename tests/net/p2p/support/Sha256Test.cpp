// SHA-256 and HMAC-SHA-256: the published examples, the padding boundary,
// spoiled contexts, and agreement with OpenSSL on random input in random
// pieces.
#include <gtest/gtest.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <random>
#include <string>
#include <vector>

#include "net/p2p/support/P2PHmacSha256.h"
#include "net/p2p/support/P2PSha256.h"
#include "tests/net/p2p/support/P2PTestBytes.h"

namespace {

using p2ptest::hexOf;

std::string digestHex(const std::string& input) {
    uint8_t out[P2PSha256::kDigestSize];
    EXPECT_EQ(P2PSha256::digest(input.data(), input.size(), out), 1);
    return hexOf(out, sizeof out);
}

TEST(P2PSha256, PublishedExamplesAndThePaddingBoundary) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // 55 bytes: the length still fits the last block.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        // 56 bytes: the length needs a block of its own.
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(digestHex(c.input), c.digest) << c.input.size() << " bytes";
}

TEST(P2PSha256, AContextFedAfterItsDigestRefusesEverythingAfter) {
    P2PSha256 context;
    uint8_t first[32];
    uint8_t again[32];
    EXPECT_EQ(context.update("abc", 3), 1);
    EXPECT_EQ(context.update(nullptr, 0), 1);
    EXPECT_EQ(context.update(nullptr, 1), 0);
    ASSERT_EQ(context.final(first), 1);
    ASSERT_EQ(context.final(again), 1);
    EXPECT_EQ(hexOf(first, 32), hexOf(again, 32));
    EXPECT_EQ(context.update("d", 1), 0);
    EXPECT_EQ(context.update("e", 1), 0);
    P2PSha256 copy;
    EXPECT_EQ(copy.copyFrom(&context), 0);
    EXPECT_EQ(copy.copyFrom(nullptr), 0);
}

TEST(P2PSha256, AgreesWithOpenSslOverRandomInputInRandomPieces) {
    std::mt19937 random(20261218);
    for (int round = 0; round < 200; round++) {
        std::vector<uint8_t> input(random() % 600);
        for (uint8_t& byte : input)
            byte = uint8_t(random());
        P2PSha256 context;
        size_t at = 0;
        while (at < input.size()) {
            const size_t piece = std::min<size_t>(input.size() - at, random() % 130);
            ASSERT_EQ(context.update(input.data() + at, piece), 1);
            at += piece;
        }
        P2PSha256 copy;
        ASSERT_EQ(copy.copyFrom(&context), 1);
        uint8_t ours[32];
        uint8_t copied[32];
        uint8_t oracle[SHA256_DIGEST_LENGTH];
        ASSERT_EQ(context.final(ours), 1);
        ASSERT_EQ(copy.final(copied), 1);
        SHA256(input.data(), input.size(), oracle);
        EXPECT_EQ(hexOf(ours, 32), hexOf(oracle, 32)) << input.size() << " bytes";
        EXPECT_EQ(hexOf(copied, 32), hexOf(oracle, 32));
    }
}

std::string macHex(const std::string& key, const std::string& data) {
    uint8_t out[32];
    EXPECT_EQ(P2PHmacSha256::mac(key.data(), key.size(), data.data(), data.size(), out), 1);
    return hexOf(out, sizeof out);
}

TEST(P2PHmacSha256, Rfc4231Cases) {
    struct Case {
        std::string key;
        std::string data;
        const char* tag;
    };
    std::string key4;
    for (int i = 1; i <= 25; i++)
        key4 += char(i);
    const std::string longKey(131, '\xaa');
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {key4, std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {longKey, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {longKey,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
         "to "
         "be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(macHex(c.key, c.data), c.tag) << c.data;
}

TEST(P2PHmacSha256, ALongKeyIsItsDigestAndRestartRepeatsTheTag) {
    const std::string key(65, 'k');
    uint8_t hashed[32];
    ASSERT_EQ(P2PSha256::digest(key.data(), key.size(), hashed), 1);
    EXPECT_EQ(macHex(key, "message"), macHex(std::string(reinterpret_cast<char*>(hashed), 32), "message"));

    P2PHmacSha256 hmac;
    uint8_t first[32];
    uint8_t second[32];
    ASSERT_EQ(hmac.setKey("key", 3), 1);
    ASSERT_EQ(hmac.update("packet", 6), 1);
    ASSERT_EQ(hmac.final(first), 1);
    hmac.restart();
    ASSERT_EQ(hmac.update("packet", 6), 1);
    ASSERT_EQ(hmac.final(second), 1);
    EXPECT_EQ(hexOf(first, 32), hexOf(second, 32));
    EXPECT_EQ(hmac.setKey(nullptr, 1), 0);
}

TEST(P2PHmacSha256, AgreesWithOpenSsl) {
    std::mt19937 random(7);
    for (int round = 0; round < 100; round++) {
        std::vector<uint8_t> key(random() % 150);
        std::vector<uint8_t> data(random() % 300);
        for (uint8_t& byte : key)
            byte = uint8_t(random());
        for (uint8_t& byte : data)
            byte = uint8_t(random());
        uint8_t ours[32];
        uint8_t oracle[32];
        unsigned oracleLength = 0;
        ASSERT_EQ(P2PHmacSha256::mac(key.data(), key.size(), data.data(), data.size(), ours), 1);
        HMAC(EVP_sha256(), key.data(), int(key.size()), data.data(), data.size(), oracle, &oracleLength);
        EXPECT_EQ(hexOf(ours, 32), hexOf(oracle, 32));
    }
}

}  // namespace
