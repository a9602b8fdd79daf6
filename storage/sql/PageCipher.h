// The page layout of encrypted database files. Every page of P bytes keeps
// R >= 32 reserved bytes at its end; with U = P - R (a multiple of 16):
//   [0, U)        content, XOR-ed with the keystream
//   [U, U + 16)   CBC-MAC of the plain content (first block the nonce),
//                 XOR-ed with the keystream
//   [U + 16, U + 32)  nonce, plain
// The keystream is AES-128 in counter mode from the nonce (bytes 4 and 5 of
// the counter block count, byte 5 taking the carry of byte 4 only). Page 1
// keeps bytes 16 to 23 (page size, versions, reserve, payload fractions)
// plain so that the page size and reserve read before any key is known.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ioskit/Aes128.h"

namespace storage::sql {

inline constexpr int kCodecReservedBytes = 32;
inline constexpr int kCodecNonceSize = 16;

// One direction's key: its bytes as used and their AES-128 schedule, or no
// key (pages pass through).
class PageKey {
public:
    PageKey() = default;
    // A key shorter than 16 bytes repeats, a longer one is cut to 16; no
    // bytes (or a length of 0) gives no key.
    PageKey(const uint8_t* bytes, int length);

    bool hasKey() const { return m_cipher.has_value(); }
    int length() const { return m_length; }
    const ioskit::Aes128::Key& bytes() const { return m_bytes; }
    const ioskit::Aes128& cipher() const { return *m_cipher; }

private:
    int m_length = 0;
    ioskit::Aes128::Key m_bytes{};
    std::optional<ioskit::Aes128> m_cipher;
};

// The page geometry the codec works with; encrypting needs reserve >= 32
// and a usable size that is a multiple of 16.
struct PageGeometry {
    int pageSize = 0;
    int reserve = 0;

    int usableSize() const { return pageSize - reserve; }
    bool holdsEncryption() const {
        return pageSize > 0 && reserve >= kCodecReservedBytes && usableSize() > 0 && usableSize() % 16 == 0;
    }
};

// Reads the page size and reserve from a database header's plain bytes 16
// to 23 (a size field of 1 means 65536).
PageGeometry pageGeometryOfHeader(const uint8_t* headerBytes16To23);

// Encrypts a page of geometry.pageSize bytes from `plain` into `out` under
// `nonce`. The reserved bytes past the first 32 are copied as they are.
void encryptPage(const PageKey& key, PageGeometry geometry, uint32_t pageNumber, const uint8_t* plain,
                 const std::array<uint8_t, kCodecNonceSize>& nonce, uint8_t* out);

// Decrypts a page in place. A page whose MAC does not match (wrong key,
// damage) becomes all zeros and false is returned. The plain page shows
// zeros where the MAC and nonce were stored, so the library's checksums of
// page images (WAL frames) see the bytes it wrote.
bool decryptPage(const PageKey& key, PageGeometry geometry, uint32_t pageNumber, uint8_t* page);

}  // namespace storage::sql
