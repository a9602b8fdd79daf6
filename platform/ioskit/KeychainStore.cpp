#include "platform/ioskit/KeychainStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstring>

#include "platform/ioskit/Aes128.h"

namespace ioskit::keychainstore {

namespace {

constexpr uint8_t kStoreMagic[4] = {'T', 'R', 'K', 'C'};
constexpr uint8_t kStoreVersion = 1;

void putStoreU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

void putStoreBytes(std::vector<uint8_t>& out, const void* bytes, size_t size) {
    putStoreU32(out, uint32_t(size));
    const auto* start = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), start, start + size);
}

// Reads the plaintext front to back; any read past the end fails the rest.
class StoreReader {
public:
    StoreReader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_left(size) {}
    bool u32(uint32_t& value) {
        if (m_left < 4)
            return false;
        value = uint32_t(m_bytes[0]) | uint32_t(m_bytes[1]) << 8 | uint32_t(m_bytes[2]) << 16 |
                uint32_t(m_bytes[3]) << 24;
        advance(4);
        return true;
    }
    bool u8(uint8_t& value) {
        if (m_left < 1)
            return false;
        value = m_bytes[0];
        advance(1);
        return true;
    }
    template <class Container>
    bool sized(Container& out) {
        uint32_t size = 0;
        if (!u32(size) || size > m_left)
            return false;
        out.assign(m_bytes, m_bytes + size);
        advance(size);
        return true;
    }
    size_t left() const { return m_left; }

private:
    void advance(size_t n) {
        m_bytes += n;
        m_left -= n;
    }
    const uint8_t* m_bytes;
    size_t m_left;
};

std::array<uint8_t, kTagSize> storeTag(const KeychainDeviceKey& key, const uint8_t* bytes, size_t size) {
    std::array<uint8_t, kTagSize> tag{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.mac.data(), int(key.mac.size()), bytes, size, tag.data(), &length);
    return tag;
}

}  // namespace

std::vector<uint8_t> serializeItems(const std::vector<KeychainItem>& items) {
    std::vector<uint8_t> out;
    putStoreU32(out, uint32_t(items.size()));
    for (const KeychainItem& item : items) {
        putStoreBytes(out, item.label.data(), item.label.size());
        putStoreBytes(out, item.account.data(), item.account.size());
        putStoreBytes(out, item.data.data(), item.data.size());
        out.push_back(item.accessibility);
    }
    return out;
}

std::optional<std::vector<KeychainItem>> parseItems(const uint8_t* bytes, size_t size) {
    StoreReader reader(bytes, size);
    uint32_t count = 0;
    if (!reader.u32(count))
        return std::nullopt;
    std::vector<KeychainItem> items;
    for (uint32_t i = 0; i < count; i++) {
        // Every item takes at least 13 bytes: a count past them is damage.
        if (reader.left() < 13)
            return std::nullopt;
        KeychainItem item;
        if (!reader.sized(item.label) || !reader.sized(item.account) || !reader.sized(item.data) ||
            !reader.u8(item.accessibility))
            return std::nullopt;
        items.push_back(std::move(item));
    }
    if (reader.left() != 0)
        return std::nullopt;
    return items;
}

void applyCounterMode(const std::array<uint8_t, KeychainDeviceKey::kEncryptionKeySize>& key,
                      const std::array<uint8_t, kNonceSize>& nonce, uint8_t* bytes, size_t size) {
    const Aes128 cipher(key);
    std::array<uint8_t, kNonceSize> counter = nonce;
    uint8_t stream[Aes128::kBlockSize];
    for (size_t done = 0; done < size; done += Aes128::kBlockSize) {
        cipher.encryptBlock(counter.data(), stream);
        const size_t n = std::min(size - done, Aes128::kBlockSize);
        for (size_t i = 0; i < n; i++)
            bytes[done + i] ^= stream[i];
        for (int i = int(kNonceSize) - 1; i >= 0 && ++counter[size_t(i)] == 0; i--) {
        }
    }
}

std::vector<uint8_t> seal(const KeychainDeviceKey& key, const std::array<uint8_t, kNonceSize>& nonce,
                          const std::vector<KeychainItem>& items) {
    const std::vector<uint8_t> plain = serializeItems(items);
    const size_t textStart = kHeaderSize + kNonceSize;
    std::vector<uint8_t> file(textStart + plain.size());
    std::memcpy(file.data(), kStoreMagic, sizeof kStoreMagic);
    file[4] = kStoreVersion;
    std::memcpy(file.data() + kHeaderSize, nonce.data(), kNonceSize);
    std::memcpy(file.data() + textStart, plain.data(), plain.size());
    applyCounterMode(key.encryption, nonce, file.data() + textStart, plain.size());
    const std::array<uint8_t, kTagSize> tag = storeTag(key, file.data(), file.size());
    file.insert(file.end(), tag.begin(), tag.end());
    return file;
}

std::optional<std::vector<KeychainItem>> open(const KeychainDeviceKey& key, const uint8_t* bytes,
                                              size_t size) {
    if (size < kHeaderSize + kNonceSize + kTagSize || std::memcmp(bytes, kStoreMagic, 4) != 0 ||
        bytes[4] != kStoreVersion)
        return std::nullopt;
    const size_t sealedSize = size - kTagSize;
    const std::array<uint8_t, kTagSize> expected = storeTag(key, bytes, sealedSize);
    if (CRYPTO_memcmp(expected.data(), bytes + sealedSize, kTagSize) != 0)
        return std::nullopt;
    std::array<uint8_t, kNonceSize> nonce;
    std::memcpy(nonce.data(), bytes + kHeaderSize, kNonceSize);
    const size_t textStart = kHeaderSize + kNonceSize;
    std::vector<uint8_t> plain(bytes + textStart, bytes + sealedSize);
    applyCounterMode(key.encryption, nonce, plain.data(), plain.size());
    std::optional<std::vector<KeychainItem>> items = parseItems(plain.data(), plain.size());
    OPENSSL_cleanse(plain.data(), plain.size());
    return items;
}

}  // namespace ioskit::keychainstore
