#include "storage/els/KeychainStoreBackend.h"

int32_t KeychainStoreBackend::setItem(const std::string& name, const uint8_t* data, uint32_t length,
                                      const EncryptedLocalStoreIdentity&, const std::vector<uint8_t>&, bool) {
    const std::vector<uint8_t> value(data, data + length);
    const int32_t found = m_keychain.copyMatching(kLabel, name, nullptr);
    int32_t status = found;
    if (found == ioskit::Keychain::kItemNotFound)
        status =
            m_keychain.add(kLabel, name, value, ioskit::Keychain::kAccessibleAfterFirstUnlockThisDeviceOnly);
    else if (found == ioskit::Keychain::kSuccess)
        status = m_keychain.update(kLabel, name, value);
    return status == ioskit::Keychain::kSuccess ? 0 : 1;
}

int32_t KeychainStoreBackend::getItem(const std::string& name, const EncryptedLocalStoreIdentity&,
                                      std::vector<uint8_t>& data, std::vector<uint8_t>& digest) {
    data.clear();
    digest.clear();
    const int32_t status = m_keychain.copyMatching(kLabel, name, &data);
    if (status == ioskit::Keychain::kItemNotFound)
        return 0;
    return status == ioskit::Keychain::kSuccess ? 0 : 1;
}

int32_t KeychainStoreBackend::removeItem(const std::string& name, const EncryptedLocalStoreIdentity&) {
    const int32_t status = m_keychain.remove(kLabel, &name);
    return status == ioskit::Keychain::kSuccess || status == ioskit::Keychain::kItemNotFound ? 0 : 1;
}

int32_t KeychainStoreBackend::reset(const EncryptedLocalStoreIdentity&) {
    m_keychain.remove(kLabel, nullptr);
    return 0;
}
