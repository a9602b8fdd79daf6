// KeychainStore: the sealed file form of the keychain's items. The items are
// serialized, encrypted with AES-128 in counter mode under a fresh random
// nonce on every write, and followed by an HMAC-SHA-256 tag over the header,
// the nonce and the ciphertext; reading checks the tag before it decrypts
// anything, so a file that was changed or cut reads as damaged, never as
// other items.
//
// File layout: "TRKC", version byte 1, 16-byte nonce (the first counter
// block), ciphertext, 32-byte tag. Plaintext: item count (u32), then per
// item the label, the account and the value data, each a u32 length and its
// bytes, and the accessibility byte; integers little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ioskit {

struct KeychainItem {
    std::string label;
    std::string account;
    std::vector<uint8_t> data;
    uint8_t accessibility = 0;

    friend bool operator==(const KeychainItem&, const KeychainItem&) = default;
};

// The device's secret: an AES-128 key and an HMAC key.
struct KeychainDeviceKey {
    static constexpr size_t kEncryptionKeySize = 16;
    static constexpr size_t kMacKeySize = 32;
    static constexpr size_t kFileSize = kEncryptionKeySize + kMacKeySize;
    std::array<uint8_t, kEncryptionKeySize> encryption{};
    std::array<uint8_t, kMacKeySize> mac{};
};

namespace keychainstore {

constexpr size_t kNonceSize = 16;
constexpr size_t kTagSize = 32;
constexpr size_t kHeaderSize = 5;

// The plaintext of the items, and back: none for bytes that are not whole
// items (lengths past the end, trailing bytes).
std::vector<uint8_t> serializeItems(const std::vector<KeychainItem>& items);
std::optional<std::vector<KeychainItem>> parseItems(const uint8_t* bytes, size_t size);

// The sealed file of the items under `nonce`.
std::vector<uint8_t> seal(const KeychainDeviceKey& key, const std::array<uint8_t, kNonceSize>& nonce,
                          const std::vector<KeychainItem>& items);
// The items of a sealed file; none when the header, the tag or the
// plaintext is wrong.
std::optional<std::vector<KeychainItem>> open(const KeychainDeviceKey& key, const uint8_t* bytes,
                                              size_t size);

// AES-128 in counter mode from the counter block `nonce` (a 128-bit
// big-endian counter); its own inverse.
void applyCounterMode(const std::array<uint8_t, KeychainDeviceKey::kEncryptionKeySize>& key,
                      const std::array<uint8_t, kNonceSize>& nonce, uint8_t* bytes, size_t size);

}  // namespace keychainstore
}  // namespace ioskit
