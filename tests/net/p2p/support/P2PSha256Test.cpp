// SHA-256: the published examples, the padding boundary, spoiled contexts,
// and agreement with OpenSSL on random input in random pieces.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <random>
#include <string>
#include <vector>

#include "net/p2p/support/P2PSha256.h"

namespace {

std::string hexOf(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; i++) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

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

}  // namespace
