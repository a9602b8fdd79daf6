#include "storage/sql/PageCipher.h"

#include <algorithm>
#include <cstring>

namespace storage::sql {
namespace {

constexpr int kPlainHeaderStart = 16;
constexpr int kPlainHeaderEnd = 24;

using Block = ioskit::Aes128::Block;

// The counter block advances in bytes 4 and 5 only (the layout's keystream
// is defined so; no carry past byte 5).
void advanceCounter(Block& counter) {
    if (++counter[4] == 0)
        ++counter[5];
}

// XORs `length` bytes of the keystream from `nonce` into `bytes`.
void applyKeystream(const ioskit::Aes128& cipher, const std::array<uint8_t, kCodecNonceSize>& nonce,
                    uint8_t* bytes, int length) {
    Block counter;
    std::copy(nonce.begin(), nonce.end(), counter.begin());
    Block stream;
    for (int offset = 0; offset < length; offset += 16) {
        cipher.encryptBlock(counter.data(), stream.data());
        const int count = std::min(16, length - offset);
        for (int i = 0; i < count; ++i)
            bytes[offset + i] ^= stream[i];
        advanceCounter(counter);
    }
}

Block macOfPage(const ioskit::Aes128& cipher, const std::array<uint8_t, kCodecNonceSize>& nonce,
                const uint8_t* content, int usable) {
    Block chain;
    cipher.encryptBlock(nonce.data(), chain.data());
    for (int offset = 0; offset < usable; offset += 16) {
        for (int i = 0; i < 16; ++i)
            chain[i] ^= content[offset + i];
        cipher.encryptBlock(chain.data(), chain.data());
    }
    return chain;
}

}  // namespace

PageKey::PageKey(const uint8_t* bytes, int length) {
    if (!bytes || length <= 0)
        return;
    m_length = std::min(length, int(ioskit::Aes128::kKeySize));
    for (size_t i = 0; i < m_bytes.size(); ++i)
        m_bytes[i] = bytes[i % size_t(m_length)];
    m_cipher.emplace(m_bytes);
}

PageGeometry pageGeometryOfHeader(const uint8_t* header) {
    PageGeometry geometry;
    const int sizeField = (int(header[0]) << 8) | int(header[1]);
    geometry.pageSize = sizeField == 1 ? 65536 : sizeField;
    geometry.reserve = header[4];
    return geometry;
}

void encryptPage(const PageKey& key, PageGeometry geometry, uint32_t pageNumber, const uint8_t* plain,
                 const std::array<uint8_t, kCodecNonceSize>& nonce, uint8_t* out) {
    const int usable = geometry.usableSize();
    std::memcpy(out, plain, size_t(geometry.pageSize));
    const Block mac = macOfPage(key.cipher(), nonce, plain, usable);
    std::copy(mac.begin(), mac.end(), out + usable);
    std::copy(nonce.begin(), nonce.end(), out + usable + 16);
    applyKeystream(key.cipher(), nonce, out, usable + 16);
    if (pageNumber == 1)
        std::memcpy(out + kPlainHeaderStart, plain + kPlainHeaderStart, kPlainHeaderEnd - kPlainHeaderStart);
}

bool decryptPage(const PageKey& key, PageGeometry geometry, uint32_t pageNumber, uint8_t* page) {
    const int usable = geometry.usableSize();
    uint8_t plainHeader[kPlainHeaderEnd - kPlainHeaderStart];
    if (pageNumber == 1)
        std::memcpy(plainHeader, page + kPlainHeaderStart, sizeof plainHeader);
    std::array<uint8_t, kCodecNonceSize> nonce;
    std::copy(page + usable + 16, page + usable + 32, nonce.begin());
    applyKeystream(key.cipher(), nonce, page, usable + 16);
    if (pageNumber == 1)
        std::memcpy(page + kPlainHeaderStart, plainHeader, sizeof plainHeader);
    const Block mac = macOfPage(key.cipher(), nonce, page, usable);
    if (!std::equal(mac.begin(), mac.end(), page + usable)) {
        std::memset(page, 0, size_t(geometry.pageSize));
        return false;
    }
    std::memset(page + usable, 0, kCodecReservedBytes);
    return true;
}

}  // namespace storage::sql
