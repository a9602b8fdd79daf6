// AES: the FIPS 197 and SP 800-38A vectors, the direction checks, and CBC
// against OpenSSL.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>

#include "net/p2p/support/P2PAes.h"
#include "tests/net/p2p/support/P2PTestBytes.h"

namespace {

using p2ptest::bytesOf;
using p2ptest::hexOf;

TEST(P2PAes, Fips197AppendixCBothWays) {
    struct Case {
        int sizeCode;
        const char* key;
        const char* cipher;
    };
    const Case cases[] = {
        {P2PAes::kKey128, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {P2PAes::kKey192, "000102030405060708090a0b0c0d0e0f1011121314151617",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {P2PAes::kKey256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const std::vector<uint8_t> plain = bytesOf("00112233445566778899aabbccddeeff");
    for (const Case& c : cases) {
        const std::vector<uint8_t> key = bytesOf(c.key);
        P2PAes encrypt;
        P2PAes decrypt;
        ASSERT_EQ(encrypt.setKey(key.data(), c.sizeCode, 0), 1);
        ASSERT_EQ(decrypt.setKey(key.data(), c.sizeCode, 1), 1);
        EXPECT_EQ(encrypt.isDecrypting(), 0);
        EXPECT_EQ(decrypt.isDecrypting(), 1);
        uint8_t out[16];
        ASSERT_EQ(encrypt.encryptBlock(plain.data(), out), 1);
        EXPECT_EQ(hexOf(out, 16), c.cipher);
        ASSERT_EQ(decrypt.decryptBlock(out, out), 1);
        EXPECT_EQ(hexOf(out, 16), hexOf(plain));
    }
}

TEST(P2PAes, Sp80038aCbcVectors) {
    const std::string plain =
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    struct Case {
        int sizeCode;
        const char* key;
        const char* cipher;
    };
    const Case cases[] = {
        {P2PAes::kKey128, "2b7e151628aed2a6abf7158809cf4f3c",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {P2PAes::kKey192, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
         "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
        {P2PAes::kKey256, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> key = bytesOf(c.key);
        std::vector<uint8_t> data = bytesOf(plain);
        P2PAes encrypt;
        ASSERT_EQ(encrypt.setKey(key.data(), c.sizeCode, 0), 1);
        // Two calls continue one chain through the iv buffer; in place.
        std::vector<uint8_t> iv = bytesOf("000102030405060708090a0b0c0d0e0f");
        ASSERT_EQ(encrypt.cbcEncrypt(iv.data(), data.data(), 1, data.data()), 1);
        ASSERT_EQ(encrypt.cbcEncrypt(iv.data(), data.data() + 16, 3, data.data() + 16), 1);
        EXPECT_EQ(hexOf(data), c.cipher);
        EXPECT_EQ(hexOf(iv), std::string(c.cipher).substr(96));

        P2PAes decrypt;
        ASSERT_EQ(decrypt.setKey(key.data(), c.sizeCode, 1), 1);
        iv = bytesOf("000102030405060708090a0b0c0d0e0f");
        std::vector<uint8_t> back(64);
        ASSERT_EQ(decrypt.cbcDecrypt(iv.data(), data.data(), 4, back.data()), 1);
        EXPECT_EQ(hexOf(back), plain);
        EXPECT_EQ(hexOf(iv), std::string(c.cipher).substr(96));
    }
}

TEST(P2PAes, TheWrongDirectionOrNoKeyWritesNothing) {
    uint8_t key[16] = {};
    uint8_t iv[16] = {};
    uint8_t in[16] = {1};
    uint8_t out[16] = {};
    P2PAes unkeyed;
    EXPECT_EQ(unkeyed.encryptBlock(in, out), 0);
    EXPECT_EQ(unkeyed.decryptBlock(in, out), 0);
    EXPECT_EQ(unkeyed.setKey(key, 3, 0), 0);
    EXPECT_EQ(unkeyed.setKey(nullptr, 0, 0), 0);
    EXPECT_EQ(unkeyed.encryptBlock(in, out), 0);

    P2PAes decrypting;
    ASSERT_EQ(decrypting.setKey(key, P2PAes::kKey128, 1), 1);
    EXPECT_EQ(decrypting.encryptBlock(in, out), 0);
    EXPECT_EQ(decrypting.cbcEncrypt(iv, in, 1, out), 0);
    P2PAes encrypting;
    ASSERT_EQ(encrypting.setKey(key, P2PAes::kKey128, 0), 1);
    EXPECT_EQ(encrypting.decryptBlock(in, out), 0);
    EXPECT_EQ(encrypting.cbcDecrypt(iv, in, 1, out), 0);
    EXPECT_EQ(encrypting.cbcEncrypt(iv, in, 1, nullptr), 0);
    EXPECT_EQ(encrypting.cbcEncrypt(iv, in, 0, out), 1);
    EXPECT_EQ(hexOf(out, 16), std::string(32, '0'));
    EXPECT_EQ(hexOf(iv, 16), std::string(32, '0'));
}

TEST(P2PAes, CbcAgreesWithOpenSsl) {
    std::mt19937 random(99);
    const EVP_CIPHER* ciphers[] = {EVP_aes_128_cbc(), EVP_aes_192_cbc(), EVP_aes_256_cbc()};
    for (int round = 0; round < 60; round++) {
        const int sizeCode = round % 3;
        std::vector<uint8_t> key(16 + 8 * size_t(sizeCode));
        std::vector<uint8_t> iv(16);
        std::vector<uint8_t> plain(16 * (1 + random() % 80));
        for (auto* bytes : {&key, &iv, &plain})
            for (uint8_t& byte : *bytes)
                byte = uint8_t(random());
        std::vector<uint8_t> oracle(plain.size() + 16);
        int written = 0;
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(context, ciphers[sizeCode], nullptr, key.data(), iv.data());
        EVP_CIPHER_CTX_set_padding(context, 0);
        EVP_EncryptUpdate(context, oracle.data(), &written, plain.data(), int(plain.size()));
        EVP_CIPHER_CTX_free(context);
        oracle.resize(size_t(written));

        P2PAes encrypt;
        P2PAes decrypt;
        ASSERT_EQ(encrypt.setKey(key.data(), sizeCode, 0), 1);
        ASSERT_EQ(decrypt.setKey(key.data(), sizeCode, 1), 1);
        std::vector<uint8_t> ours(plain.size());
        std::vector<uint8_t> chain = iv;
        ASSERT_EQ(encrypt.cbcEncrypt(chain.data(), plain.data(), plain.size() / 16, ours.data()), 1);
        EXPECT_EQ(hexOf(ours), hexOf(oracle));
        std::vector<uint8_t> back(plain.size());
        chain = iv;
        ASSERT_EQ(decrypt.cbcDecrypt(chain.data(), ours.data(), ours.size() / 16, back.data()), 1);
        EXPECT_EQ(hexOf(back), hexOf(plain));
    }
}

}  // namespace
