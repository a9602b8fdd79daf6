#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "storage/sql/PageCipher.h"

namespace {

using storage::sql::PageGeometry;
using storage::sql::PageKey;

// AES-128 of one block through OpenSSL, the oracle of the page layout.
std::array<uint8_t, 16> opensslBlock(const std::array<uint8_t, 16>& key, const uint8_t* block) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    std::array<uint8_t, 16> out{};
    int written = 0;
    EVP_EncryptUpdate(context, out.data(), &written, block, 16);
    EVP_CIPHER_CTX_free(context);
    return out;
}

// The page as the layout defines it, computed independently.
std::vector<uint8_t> oraclePage(const std::array<uint8_t, 16>& key, PageGeometry geometry,
                                uint32_t pageNumber, const std::vector<uint8_t>& plain,
                                const std::array<uint8_t, 16>& nonce) {
    const int usable = geometry.usableSize();
    std::array<uint8_t, 16> mac = opensslBlock(key, nonce.data());
    for (int offset = 0; offset < usable; offset += 16) {
        uint8_t block[16];
        for (int i = 0; i < 16; ++i)
            block[i] = uint8_t(plain[size_t(offset + i)] ^ mac[size_t(i)]);
        mac = opensslBlock(key, block);
    }
    std::vector<uint8_t> page = plain;
    std::copy(mac.begin(), mac.end(), page.begin() + usable);
    std::array<uint8_t, 16> counter = nonce;
    for (int offset = 0; offset < usable + 16; offset += 16) {
        const auto stream = opensslBlock(key, counter.data());
        for (int i = 0; i < 16; ++i)
            page[size_t(offset + i)] ^= stream[size_t(i)];
        if (++counter[4] == 0)
            ++counter[5];
    }
    std::copy(nonce.begin(), nonce.end(), page.begin() + usable + 16);
    if (pageNumber == 1)
        std::copy(plain.begin() + 16, plain.begin() + 24, page.begin() + 16);
    return page;
}

std::vector<uint8_t> samplePlainPage(PageGeometry geometry) {
    std::vector<uint8_t> page(size_t(geometry.pageSize), 0);
    for (int i = 0; i < geometry.usableSize(); ++i)
        page[size_t(i)] = uint8_t(i * 7 + 3);
    return page;
}

TEST(PageCipherTest, ShortKeysRepeatAndLongKeysAreCut) {
    const uint8_t five[] = {1, 2, 3, 4, 5};
    const PageKey shortKey(five, 5);
    EXPECT_EQ(shortKey.length(), 5);
    EXPECT_EQ(shortKey.bytes(), (ioskit::Aes128::Key{1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1}));
    uint8_t twenty[20];
    for (int i = 0; i < 20; ++i)
        twenty[i] = uint8_t(100 + i);
    const PageKey longKey(twenty, 20);
    EXPECT_EQ(longKey.length(), 16);
    EXPECT_TRUE(std::equal(longKey.bytes().begin(), longKey.bytes().end(), twenty));
    EXPECT_FALSE(PageKey(five, 0).hasKey());
    EXPECT_FALSE(PageKey(nullptr, 5).hasKey());
}

TEST(PageCipherTest, PagesMatchTheLayoutComputedWithAnotherAes) {
    ioskit::Aes128::Key keyBytes;
    for (int i = 0; i < 16; ++i)
        keyBytes[size_t(i)] = uint8_t(0xA0 + i);
    const PageKey key(keyBytes.data(), 16);
    std::array<uint8_t, 16> nonce;
    for (int i = 0; i < 16; ++i)
        nonce[size_t(i)] = uint8_t(0xF0 + i);
    // Byte 4 of the nonce at 0xF4 wraps during a 4096-byte page, so the
    // carry into byte 5 is exercised too.
    const struct {
        PageGeometry geometry;
        uint32_t pageNumber;
    } cases[] = {{{512, 32}, 2}, {{512, 32}, 1}, {{4096, 48}, 7}};
    for (const auto& pageCase : cases) {
        SCOPED_TRACE(pageCase.geometry.pageSize);
        const auto plain = samplePlainPage(pageCase.geometry);
        std::vector<uint8_t> encrypted(plain.size());
        storage::sql::encryptPage(key, pageCase.geometry, pageCase.pageNumber, plain.data(), nonce,
                                  encrypted.data());
        EXPECT_EQ(encrypted, oraclePage(keyBytes, pageCase.geometry, pageCase.pageNumber, plain, nonce));
        EXPECT_TRUE(storage::sql::decryptPage(key, pageCase.geometry, pageCase.pageNumber, encrypted.data()));
        EXPECT_EQ(encrypted, plain);
    }
}

TEST(PageCipherTest, AnyFlippedBitOfContentOrMacReadsZeros) {
    const PageGeometry geometry{1024, 32};
    const uint8_t keyBytes[] = "sixteen byte key";
    const PageKey key(keyBytes, 16);
    const auto plain = samplePlainPage(geometry);
    std::array<uint8_t, 16> nonce{};
    std::vector<uint8_t> encrypted(plain.size());
    storage::sql::encryptPage(key, geometry, 3, plain.data(), nonce, encrypted.data());
    const int usable = geometry.usableSize();
    for (const int bit : {0, 7, 8 * 500 + 3, 8 * (usable - 1) + 7, 8 * usable, 8 * (usable + 15) + 7}) {
        SCOPED_TRACE(bit);
        auto damaged = encrypted;
        damaged[size_t(bit / 8)] ^= uint8_t(1 << (bit % 8));
        EXPECT_FALSE(storage::sql::decryptPage(key, geometry, 3, damaged.data()));
        EXPECT_EQ(damaged, std::vector<uint8_t>(plain.size(), 0));
    }
    const uint8_t otherKeyBytes[] = "another 16b key!";
    auto wrongKey = encrypted;
    EXPECT_FALSE(storage::sql::decryptPage(PageKey(otherKeyBytes, 16), geometry, 3, wrongKey.data()));
}

TEST(PageCipherTest, GeometryHoldsEncryptionOnlyWithRoomForTheCodec) {
    const struct {
        PageGeometry geometry;
        bool holds;
    } cases[] = {{{4096, 32}, true},  {{4096, 0}, false}, {{4096, 31}, false},
                 {{4096, 40}, false}, {{4096, 48}, true}, {{0, 32}, false}};
    for (const auto& geometryCase : cases)
        EXPECT_EQ(geometryCase.geometry.holdsEncryption(), geometryCase.holds)
            << geometryCase.geometry.reserve;
    const uint8_t header[] = {0x00, 0x01, 1, 1, 32, 64, 32, 32};
    EXPECT_EQ(storage::sql::pageGeometryOfHeader(header).pageSize, 65536);
    EXPECT_EQ(storage::sql::pageGeometryOfHeader(header).reserve, 32);
}

}  // namespace
