#include "net/local/SignedLibraryCache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "net/p2p/support/P2PSha256.h"
#include "platform/ios/system/PlatformRandom.h"
#include "platform/ioskit/Clock.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"
#include "settings/AdministratorSettings.h"
#include "settings/SettingsManager.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSizeFileName = "cacheSize.txt";
constexpr const char* kLibraryExtension = ".swz";
constexpr const char* kRecordExtension = ".heu";
constexpr size_t kNameDigits = 40;
// A name of 40 digits and a four-character extension.
constexpr size_t kOwnFileNameLength = kNameDigits + 4;
constexpr size_t kFolderNameLength = 8;
// Room for all five fields (146 bytes and the use count's digits).
constexpr size_t kRecordReadLimit = 256;
constexpr size_t kSizeReadLimit = 20;
constexpr const char kFolderAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

std::string upperHex(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; i++) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::string readPrefix(const std::string& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    std::string text(limit, '\0');
    in.read(text.data(), std::streamsize(limit));
    text.resize(size_t(in.gcount()));
    return text;
}

// The NUL-ended fields of a usage record, at most `count`.
std::vector<std::string> recordFields(const std::string& text, size_t count) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (fields.size() < count && at < text.size()) {
        size_t end = text.find('\0', at);
        if (end == std::string::npos)
            end = text.size();
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

// The leading decimal digits, 0 without any. The files may hold anything:
// a longer number stops at 2^53 (exact as a double, and a use count one
// above it still fits).
int64_t leadingNumber(const std::string& text) {
    constexpr int64_t kMostRecorded = int64_t(1) << 53;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value >= kMostRecorded)
            return kMostRecorded;
    }
    return value;
}

bool writeWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

bool removeFile(const std::string& path) {
    std::error_code error;
    return fs::remove(path, error) && !error;
}

bool hasExtension(const std::string& name, const char* extension) {
    const size_t length = std::char_traits<char>::length(extension);
    return name.size() >= length && name.compare(name.size() - length, length, extension) == 0;
}

// What eviction frees for a file: a library in blocks plus one, its usage
// record one block.
int64_t accountedSize(const std::string& name, uint64_t bytes) {
    const int64_t block = SignedLibraryCache::kBlockSize;
    if (hasExtension(name, kLibraryExtension))
        return block * int64_t(bytes / uint64_t(block) + 1);
    if (hasExtension(name, kRecordExtension))
        return block;
    return 0;
}

}  // namespace

SignedLibraryCache::SignedLibraryCache(CTFileManager* files, const char* subfolder,
                                       const AdministratorSettings* admin, const SettingsManager* settings)
    : m_admin(admin), m_settings(settings) {
    ZarvoFileString base;
    if (files == nullptr || !files->getCacheDirectory(base))
        return;
    std::error_code error;
    fs::path folder = fs::path(base.getUTF8()) / subfolder;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error))
        return;
    std::string named;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == kFolderNameLength && entry.is_directory(error)) {
            named = name;
            break;
        }
    }
    if (named.empty()) {
        uint8_t random[kFolderNameLength];
        if (!fillRandomBytes(random, sizeof random))
            return;
        for (uint8_t byte : random)
            named += kFolderAlphabet[byte & 31];
        fs::create_directory(folder / named, error);
        if (error)
            return;
    }
    m_folder = (folder / named).string() + "/";
    m_sizeFilePath = m_folder + kSizeFileName;
    m_usable = true;
}

int64_t SignedLibraryCache::limit() const {
    if (!m_usable || (m_admin != nullptr && m_admin->localFileReadDisable))
        return 0;
    if (m_admin != nullptr && m_admin->assetCacheSize >= 0)
        return int64_t(m_admin->assetCacheSize) * 1048576;
    // The settings store's default 0 stands for the cache's own default.
    const int64_t kilobytes = m_settings != nullptr ? m_settings->getInt("secureCrossDomainCacheSize") : 0;
    return kilobytes > 0 ? kilobytes * 1024 : kDefaultLimitBytes;
}

std::optional<std::string> SignedLibraryCache::lookup(const uint8_t digest[kDigestSize],
                                                      const std::string& host) {
    if (limit() == 0)
        return std::nullopt;
    const std::string name = upperHex(digest, 20);
    const std::string library = m_folder + name + kLibraryExtension;
    std::error_code error;
    if (!fs::is_regular_file(library, error))
        return std::nullopt;
    uint8_t hostDigest[P2PSha256::kDigestSize];
    std::string hostHex;
    if (P2PSha256::digest(host.data(), host.size(), hostDigest))
        hostHex = upperHex(hostDigest, sizeof hostDigest);
    recordUse(name, upperHex(digest, kDigestSize), hostHex);
    return library;
}

void SignedLibraryCache::recordUse(const std::string& name, const std::string& digestHex,
                                   const std::string& hostDigestHex) {
    const std::string path = m_folder + name + kRecordExtension;
    int64_t shared = 0;
    int64_t useCount = 1;
    std::string storedHost;
    std::error_code error;
    if (fs::exists(path, error)) {
        const std::vector<std::string> fields = recordFields(readPrefix(path, kRecordReadLimit), 5);
        if (fields.size() > 0)
            shared = leadingNumber(fields[0]);
        if (fields.size() > 2)
            useCount = leadingNumber(fields[2]) + 1;
        if (fields.size() > 4)
            storedHost = fields[4];
    }
    constexpr size_t kHexDigest = 2 * kDigestSize;
    if (shared == 0 && storedHost.size() == kHexDigest && hostDigestHex.size() == kHexDigest &&
        storedHost != hostDigestHex)
        shared = 1;
    char now[32];
    std::snprintf(now, sizeof now, "%.0f", ioskit::currentClock().utcMilliseconds());
    std::string record;
    for (const std::string& field :
         {std::to_string(shared), std::string(now), std::to_string(useCount), digestHex}) {
        record += field;
        record += '\0';
    }
    if (hostDigestHex.size() == kHexDigest) {
        record += hostDigestHex;
        record += '\0';
    }
    writeWhole(path, record);
}

int64_t SignedLibraryCache::currentSize() {
    if (!m_usable)
        return 0;
    std::error_code error;
    if (fs::exists(m_sizeFilePath, error))
        return leadingNumber(readPrefix(m_sizeFilePath, kSizeReadLimit));
    int64_t total = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder, error)) {
        if (!entry.is_regular_file(error))
            continue;
        const uint64_t bytes = entry.file_size(error);
        if (!error)
            total += accountedSize(entry.path().filename().string(), bytes);
    }
    std::string text = std::to_string(total);
    text += '\0';
    writeWhole(m_sizeFilePath, text);
    return total;
}

int64_t SignedLibraryCache::enforceLimit() {
    const int64_t cap = limit();
    int64_t size = currentSize();
    if (cap >= size)
        return size;
    size = trim(1, size);
    if (cap >= size)
        return size;
    removeForeignFiles();
    size = currentSize();
    if (cap >= size)
        return size;
    return trim(2, size);
}

std::vector<SignedLibraryCache::Entry> SignedLibraryCache::listEntries(int pass) const {
    std::vector<Entry> entries;
    std::error_code error;
    for (const fs::directory_entry& file : fs::directory_iterator(m_folder, error)) {
        const std::string name = file.path().filename().string();
        if (name.size() != kOwnFileNameLength || !hasExtension(name, kRecordExtension))
            continue;
        const std::vector<std::string> fields =
            recordFields(readPrefix(file.path().string(), kRecordReadLimit), 4);
        if (fields.size() < 4)
            continue;
        if (pass == 1 && leadingNumber(fields[0]) != 0)
            continue;
        entries.push_back({double(leadingNumber(fields[1])), int32_t(leadingNumber(fields[2])),
                           fields[3].substr(0, kNameDigits)});
    }
    return entries;
}

int64_t SignedLibraryCache::trim(int pass, int64_t size) {
    std::vector<Entry> entries = listEntries(pass);
    if (!entries.empty())
        evict(entries, size);
    dropRecordedSize();
    return currentSize();
}

int64_t SignedLibraryCache::evict(std::vector<Entry>& entries, int64_t size) {
    const int64_t target = int64_t(float(limit()) * kTrimTarget);
    const int64_t start = size - target;
    int64_t toFree = start;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    std::error_code error;
    for (const Entry& entry : entries) {
        if (toFree <= 0)
            break;
        const std::string library = m_folder + entry.name + kLibraryExtension;
        const uint64_t bytes = fs::file_size(library, error);
        if (!error && removeFile(library))
            toFree -= accountedSize(library, bytes);
        if (removeFile(m_folder + entry.name + kRecordExtension))
            toFree -= kBlockSize;
    }
    return start - toFree;
}

void SignedLibraryCache::removeForeignFiles() {
    std::error_code error;
    std::vector<fs::path> foreign;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder, error)) {
        if (entry.path().filename().string().size() != kOwnFileNameLength)
            foreign.push_back(entry.path());
    }
    for (const fs::path& path : foreign)
        fs::remove_all(path, error);
    dropRecordedSize();
}

void SignedLibraryCache::dropRecordedSize() {
    removeFile(m_sizeFilePath);
}
