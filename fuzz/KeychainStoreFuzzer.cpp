// The keychain's store file: the first byte chooses the form of the rest.
// 0: a sealed file under a fixed device key (damage must read as none);
// 1: plaintext items, which must come back whole through seal and open;
// anything else: ciphertext under a nonce of its first bytes, which counter
// mode must turn back into itself and whose decryption reaches the item
// parser.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/ioskit/KeychainStore.h"

namespace {

ioskit::KeychainDeviceKey fuzzDeviceKey() {
    ioskit::KeychainDeviceKey key;
    for (size_t i = 0; i < key.encryption.size(); i++)
        key.encryption[i] = uint8_t(i * 7 + 1);
    for (size_t i = 0; i < key.mac.size(); i++)
        key.mac[i] = uint8_t(i * 13 + 5);
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    namespace keychainstore = ioskit::keychainstore;
    const ioskit::KeychainDeviceKey key = fuzzDeviceKey();
    const uint8_t mode = data[0];
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    if (mode == 0) {
        keychainstore::open(key, rest, restSize);
        return 0;
    }
    std::array<uint8_t, keychainstore::kNonceSize> nonce{};
    for (size_t i = 0; i < nonce.size() && i < restSize; i++)
        nonce[i] = rest[i];
    if (mode == 1) {
        const auto items = keychainstore::parseItems(rest, restSize);
        if (!items)
            return 0;
        const std::vector<uint8_t> sealed = keychainstore::seal(key, nonce, *items);
        const auto reopened = keychainstore::open(key, sealed.data(), sealed.size());
        if (!reopened || *reopened != *items)
            std::abort();
        return 0;
    }
    std::vector<uint8_t> plain(rest, rest + restSize);
    keychainstore::applyCounterMode(key.encryption, nonce, plain.data(), plain.size());
    keychainstore::applyCounterMode(key.encryption, nonce, plain.data(), plain.size());
    if (!std::equal(plain.begin(), plain.end(), rest))
        std::abort();
    const auto items = keychainstore::parseItems(plain.data(), plain.size());
    if (items) {
        const std::vector<uint8_t> sealed = keychainstore::seal(key, nonce, *items);
        if (!keychainstore::open(key, sealed.data(), sealed.size()))
            std::abort();
    }
    return 0;
}
