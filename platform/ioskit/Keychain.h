// Keychain: the phone's store of small secrets, kept here in one sealed
// file under the storage root (see KeychainStore.h), with the device's key
// in a file beside it. Both files are the user's alone (mode 0600), are
// made on the first write, and nothing of an item is ever written in the
// clear. Items are generic passwords found by label and account; every
// operation answers the system's status codes. Used on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ioskit/KeychainStore.h"

namespace ioskit {

class Keychain {
public:
    // The system's status codes.
    static constexpr int32_t kSuccess = 0;
    static constexpr int32_t kIOError = -36;
    static constexpr int32_t kParameterError = -50;
    static constexpr int32_t kDuplicateItem = -25299;
    static constexpr int32_t kItemNotFound = -25300;
    // The store file or the key file is damaged (a wrong tag among them).
    static constexpr int32_t kDecodeError = -26275;

    static constexpr uint8_t kAccessibleAfterFirstUnlockThisDeviceOnly = 1;

    // The files live in <storageRoot>/Library/Keychains.
    explicit Keychain(std::string storageRoot);

    const std::string& storeFilePath() const { return m_storePath; }
    const std::string& keyFilePath() const { return m_keyPath; }

    // The value data of the item (label, account).
    int32_t copyMatching(const std::string& label, const std::string& account, std::vector<uint8_t>* data);
    // kDuplicateItem when the item exists.
    int32_t add(const std::string& label, const std::string& account, const std::vector<uint8_t>& data,
                uint8_t accessibility);
    // kItemNotFound when it does not.
    int32_t update(const std::string& label, const std::string& account, const std::vector<uint8_t>& data);
    // The item, or with no account every item of the label; kItemNotFound
    // when nothing matched.
    int32_t remove(const std::string& label, const std::string* account);

private:
    // The items on disk (none yet is an empty list), or a status.
    int32_t load(std::vector<KeychainItem>& items);
    int32_t store(const std::vector<KeychainItem>& items);
    // The device key, made on first need when `create`.
    int32_t deviceKey(bool create, KeychainDeviceKey& key);

    std::string m_folder;
    std::string m_storePath;
    std::string m_keyPath;
};

}  // namespace ioskit
