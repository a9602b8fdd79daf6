#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/ioskit/Aes128.h"

namespace {

template <size_t N>
std::array<uint8_t, N> aesHexBytes(const std::string& hex) {
    std::array<uint8_t, N> bytes{};
    for (size_t i = 0; i < N; ++i)
        bytes[i] = uint8_t(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

struct AesKnownAnswer {
    const char* key;
    const char* plaintext;
    const char* ciphertext;
};

// FIPS-197 appendix B (the worked example) and appendix C.1, and the
// ECB-AES128 examples of NIST SP 800-38A F.1.1, all under 128-bit keys.
const AesKnownAnswer kAesKnownAnswers[] = {
    {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"2b7e151628aed2a6abf7158809cf4f3c", "6bc1bee22e409f96e93d7e117393172a", "3ad77bb40d7a3660a89ecaf32466ef97"},
    {"2b7e151628aed2a6abf7158809cf4f3c", "ae2d8a571e03ac9c9eb76fac45af8e51", "f5d3d58503b9699de785895a96fdbaaf"},
};

TEST(Aes128Test, KnownAnswersEncryptAndDecrypt) {
    for (const AesKnownAnswer& answer : kAesKnownAnswers) {
        SCOPED_TRACE(answer.plaintext);
        const ioskit::Aes128 cipher(aesHexBytes<16>(answer.key));
        const auto plaintext = aesHexBytes<16>(answer.plaintext);
        const auto ciphertext = aesHexBytes<16>(answer.ciphertext);
        EXPECT_EQ(cipher.encrypt(plaintext), ciphertext);
        EXPECT_EQ(cipher.decrypt(ciphertext), plaintext);
    }
}

TEST(Aes128Test, BlocksWorkInPlaceAndRoundTripUnderManyKeys) {
    uint32_t state = 12345;
    auto nextByte = [&] {
        state = state * 1103515245u + 12345u;
        return uint8_t(state >> 16);
    };
    for (int trial = 0; trial < 64; ++trial) {
        ioskit::Aes128::Key key;
        ioskit::Aes128::Block block;
        for (auto& byte : key)
            byte = nextByte();
        for (auto& byte : block)
            byte = nextByte();
        const ioskit::Aes128 cipher(key);
        const auto expected = cipher.encrypt(block);
        auto buffer = block;
        cipher.encryptBlock(buffer.data(), buffer.data());
        EXPECT_EQ(buffer, expected);
        EXPECT_NE(buffer, block);
        cipher.decryptBlock(buffer.data(), buffer.data());
        EXPECT_EQ(buffer, block);
    }
}

}  // namespace
