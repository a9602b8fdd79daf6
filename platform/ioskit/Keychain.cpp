#include "platform/ioskit/Keychain.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

namespace ioskit {

namespace {

bool fillSecureRandom(uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

// Each missing folder of the path, for the user alone.
bool makeKeychainFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// A missing file reads as none; any other failure as an error.
int32_t readKeychainFile(const std::string& path, std::optional<std::vector<uint8_t>>& bytes) {
    bytes.reset();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Keychain::kSuccess : Keychain::kIOError;
    std::vector<uint8_t> content;
    uint8_t chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return Keychain::kIOError;
        }
        if (got == 0)
            break;
        content.insert(content.end(), chunk, chunk + got);
    }
    ::close(fd);
    bytes = std::move(content);
    return Keychain::kSuccess;
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= size_t(put);
    }
    return true;
}

// Replaces the file whole through a private temporary beside it, so that a
// failed write leaves the old file.
int32_t replaceKeychainFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Keychain::kIOError;
    const bool written =
        ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return Keychain::kIOError;
    }
    return Keychain::kSuccess;
}

std::vector<KeychainItem>::iterator findKeychainItem(std::vector<KeychainItem>& items,
                                                     const std::string& label, const std::string& account) {
    return std::find_if(items.begin(), items.end(), [&](const KeychainItem& item) {
        return item.label == label && item.account == account;
    });
}

void forgetKeychainItems(std::vector<KeychainItem>& items) {
    for (KeychainItem& item : items)
        OPENSSL_cleanse(item.data.data(), item.data.size());
}

}  // namespace

Keychain::Keychain(std::string storageRoot)
    : m_folder(std::move(storageRoot) + "/Library/Keychains"),
      m_storePath(m_folder + "/keychain-store"),
      m_keyPath(m_folder + "/device-key") {}

int32_t Keychain::deviceKey(bool create, KeychainDeviceKey& key) {
    std::optional<std::vector<uint8_t>> bytes;
    if (const int32_t status = readKeychainFile(m_keyPath, bytes); status != kSuccess)
        return status;
    if (!bytes) {
        if (!create)
            return kItemNotFound;
        if (!makeKeychainFolders(m_folder))
            return kIOError;
        std::vector<uint8_t> fresh(KeychainDeviceKey::kFileSize);
        if (!fillSecureRandom(fresh.data(), fresh.size()))
            return kIOError;
        // Made once: a key that another writer made first is the one used.
        const int fd = ::open(m_keyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            const bool written = writeAll(fd, fresh.data(), fresh.size()) && ::fsync(fd) == 0;
            ::close(fd);
            if (!written) {
                ::unlink(m_keyPath.c_str());
                return kIOError;
            }
            bytes = std::move(fresh);
        } else if (errno != EEXIST || readKeychainFile(m_keyPath, bytes) != kSuccess || !bytes) {
            return kIOError;
        }
    }
    if (bytes->size() != KeychainDeviceKey::kFileSize)
        return kDecodeError;
    std::memcpy(key.encryption.data(), bytes->data(), key.encryption.size());
    std::memcpy(key.mac.data(), bytes->data() + key.encryption.size(), key.mac.size());
    OPENSSL_cleanse(bytes->data(), bytes->size());
    return kSuccess;
}

int32_t Keychain::load(std::vector<KeychainItem>& items) {
    items.clear();
    std::optional<std::vector<uint8_t>> sealed;
    if (const int32_t status = readKeychainFile(m_storePath, sealed); status != kSuccess)
        return status;
    if (!sealed)
        return kSuccess;
    KeychainDeviceKey key;
    if (const int32_t status = deviceKey(false, key); status != kSuccess)
        return status == kItemNotFound ? kDecodeError : status;
    std::optional<std::vector<KeychainItem>> opened =
        keychainstore::open(key, sealed->data(), sealed->size());
    if (!opened)
        return kDecodeError;
    items = std::move(*opened);
    return kSuccess;
}

int32_t Keychain::store(const std::vector<KeychainItem>& items) {
    KeychainDeviceKey key;
    if (const int32_t status = deviceKey(true, key); status != kSuccess)
        return status;
    std::array<uint8_t, keychainstore::kNonceSize> nonce;
    if (!fillSecureRandom(nonce.data(), nonce.size()))
        return kIOError;
    return replaceKeychainFile(m_storePath, keychainstore::seal(key, nonce, items));
}

int32_t Keychain::copyMatching(const std::string& label, const std::string& account,
                               std::vector<uint8_t>* data) {
    std::vector<KeychainItem> items;
    if (const int32_t status = load(items); status != kSuccess)
        return status;
    auto found = findKeychainItem(items, label, account);
    const int32_t status = found == items.end() ? kItemNotFound : kSuccess;
    if (found != items.end() && data != nullptr)
        *data = found->data;
    forgetKeychainItems(items);
    return status;
}

int32_t Keychain::add(const std::string& label, const std::string& account, const std::vector<uint8_t>& data,
                      uint8_t accessibility) {
    std::vector<KeychainItem> items;
    if (const int32_t status = load(items); status != kSuccess)
        return status;
    int32_t status = kDuplicateItem;
    if (findKeychainItem(items, label, account) == items.end()) {
        items.push_back(KeychainItem{label, account, data, accessibility});
        status = store(items);
    }
    forgetKeychainItems(items);
    return status;
}

int32_t Keychain::update(const std::string& label, const std::string& account,
                         const std::vector<uint8_t>& data) {
    std::vector<KeychainItem> items;
    if (const int32_t status = load(items); status != kSuccess)
        return status;
    int32_t status = kItemNotFound;
    if (auto found = findKeychainItem(items, label, account); found != items.end()) {
        OPENSSL_cleanse(found->data.data(), found->data.size());
        found->data = data;
        status = store(items);
    }
    forgetKeychainItems(items);
    return status;
}

int32_t Keychain::remove(const std::string& label, const std::string* account) {
    std::vector<KeychainItem> items;
    if (const int32_t status = load(items); status != kSuccess)
        return status;
    const size_t before = items.size();
    std::erase_if(items, [&](KeychainItem& item) {
        const bool matches = item.label == label && (account == nullptr || item.account == *account);
        if (matches)
            OPENSSL_cleanse(item.data.data(), item.data.size());
        return matches;
    });
    const int32_t status = items.size() == before ? kItemNotFound : store(items);
    forgetKeychainItems(items);
    return status;
}

}  // namespace ioskit
