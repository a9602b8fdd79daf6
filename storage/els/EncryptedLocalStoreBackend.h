// EncryptedLocalStoreBackend: where the encrypted local store keeps its
// items. Each operation answers 0 for success and 1 for a failure; names,
// ids and paths come as UTF-8. KeychainStoreBackend is this platform's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EncryptedLocalStoreIdentity {
    std::string applicationId;
    std::string publisherId;
    std::string storePath;
};

class EncryptedLocalStoreBackend {
public:
    virtual ~EncryptedLocalStoreBackend() = default;

    // `digest` is empty unless the item is strongly bound.
    virtual int32_t setItem(const std::string& name, const uint8_t* data, uint32_t length,
                            const EncryptedLocalStoreIdentity& identity, const std::vector<uint8_t>& digest,
                            bool stronglyBound) = 0;
    // A missing item answers 0 with no data; `digest` is the stored one
    // (empty when the back end keeps none).
    virtual int32_t getItem(const std::string& name, const EncryptedLocalStoreIdentity& identity,
                            std::vector<uint8_t>& data, std::vector<uint8_t>& digest) = 0;
    // A missing item is a success.
    virtual int32_t removeItem(const std::string& name, const EncryptedLocalStoreIdentity& identity) = 0;
    // Every item of the store; always 0.
    virtual int32_t reset(const EncryptedLocalStoreIdentity& identity) = 0;
};
