// SignedLibraryCache: the folder of signed libraries kept on the device,
// named by the digest of their bytes, with a usage record beside each and
// the recorded total size. A request that names a library's digest is served
// from here when the library is stored; the folder is held to a size limit
// by throwing away the least recently used libraries (those asked for from
// two hosts only when the others were not enough). This build stores no new
// libraries: it finds them, records their use and trims the folder.
//
// Folder layout (H: the first 20 bytes of the digest, 40 upper-case hex
// digits): H.swz the library; H.heu its usage record, five NUL-ended text
// fields (shared, last use in UTC ms, use count, the 64-digit digest, the
// 64-digit digest of the last requester's host); "cacheSize.txt" the total.
// File errors are silent: what cannot be read or deleted counts nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AdministratorSettings;
class CTFileManager;
class SettingsManager;

class SignedLibraryCache {
public:
    static constexpr uint32_t kBlockSize = 4096;
    static constexpr int64_t kDefaultLimitBytes = 20 * 1024 * 1024;
    // Eviction frees down to this share of the limit.
    static constexpr float kTrimTarget = 0.6f;
    static constexpr size_t kDigestSize = 32;

    // Finds (or makes) the cache folder under the file manager's cache
    // folder: `subfolder`, then one folder of 8 random letters that later
    // runs find again. Without a file manager, or when a folder cannot be
    // made, the cache finds nothing.
    SignedLibraryCache(CTFileManager* files, const char* subfolder, const AdministratorSettings* admin,
                       const SettingsManager* settings);

    // The path of the stored library with this digest, its use recorded for
    // `host`; none when it is not stored or the limit is 0.
    std::optional<std::string> lookup(const uint8_t digest[kDigestSize], const std::string& host);
    // Throws away libraries until the folder fits the limit; the size after.
    int64_t enforceLimit();
    // The recorded total size, found anew (and recorded) when none is.
    int64_t currentSize();
    // The limit in bytes: 0 with local file reading disabled or a cache
    // without folder; else the administrator's "AssetCacheSize" (MiB), else
    // the user's "secureCrossDomainCacheSize" (KiB), else 20 MiB.
    int64_t limit() const;

    // The folder in use, empty when set-up failed.
    const std::string& folder() const { return m_folder; }

private:
    struct Entry {
        double lastUse;
        int32_t useCount;
        std::string name;
    };

    // Pass 1 leaves out libraries asked for from two hosts.
    std::vector<Entry> listEntries(int pass) const;
    int64_t trim(int pass, int64_t size);
    int64_t evict(std::vector<Entry>& entries, int64_t size);
    void removeForeignFiles();
    void recordUse(const std::string& name, const std::string& digestHex, const std::string& hostDigestHex);
    void dropRecordedSize();

    std::string m_folder;
    std::string m_sizeFilePath;
    const AdministratorSettings* m_admin;
    const SettingsManager* m_settings;
    bool m_usable = false;
};
