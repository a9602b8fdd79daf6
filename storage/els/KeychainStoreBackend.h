// KeychainStoreBackend: the encrypted local store's items as generic
// passwords of the keychain, one per item name, all under the label
// "Korva.APS". The digest, ids, path and binding flag are not stored.
#pragma once

#include <string>

#include "platform/ioskit/Keychain.h"
#include "storage/els/EncryptedLocalStoreBackend.h"

class KeychainStoreBackend final : public EncryptedLocalStoreBackend {
public:
    static constexpr const char* kLabel = "Korva.APS";

    explicit KeychainStoreBackend(std::string storageRoot) : m_keychain(std::move(storageRoot)) {}

    int32_t setItem(const std::string& name, const uint8_t* data, uint32_t length,
                    const EncryptedLocalStoreIdentity& identity, const std::vector<uint8_t>& digest,
                    bool stronglyBound) override;
    int32_t getItem(const std::string& name, const EncryptedLocalStoreIdentity& identity,
                    std::vector<uint8_t>& data, std::vector<uint8_t>& digest) override;
    int32_t removeItem(const std::string& name, const EncryptedLocalStoreIdentity& identity) override;
    int32_t reset(const EncryptedLocalStoreIdentity& identity) override;

    ioskit::Keychain& keychain() { return m_keychain; }

private:
    ioskit::Keychain m_keychain;
};
