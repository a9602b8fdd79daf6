// libFuzzer target for the signed library cache's own files as an earlier
// run (or anything else) left them: the input, cut at 0xFF bytes, gives up
// to four usage records (the last byte of each also sizes its library, in
// 512-byte steps) and then the recorded size text. The cache looks each
// library up for a host, is held to a 1 MiB limit, and is looked at again.
// A crash, a sanitizer report, or a size found anew that is negative, is a
// finding.
//
// Some 300 inputs a CPU-second, fewer by the clock: every input writes, reads
// and removes the cache's files and folders.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/local/SignedLibraryCache.h"
#include "settings/AdministratorSettings.h"
#include "settings/SettingsManager.h"
#include "storage/files/ios/PosixFileManager.h"

namespace {

namespace fs = std::filesystem;

void writeCacheFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string cacheLibraryName(size_t index) {
    std::string name;
    const char digit = "0123456789ABCDEF"[index & 15];
    for (int i = 0; i < 40; i++)
        name += digit;
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path root = fs::temp_directory_path() / ("signed-cache-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::vector<std::string> segments(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0xFF && segments.size() < 5)
            segments.emplace_back();
        else
            segments.back() += char(data[i]);
    }
    PosixFileManager files(root.c_str());
    AdministratorSettings admin;
    admin.assetCacheSize = 1;
    SettingsManager settings;
    {
        SignedLibraryCache cache(&files, "AssetCache", &admin, &settings);
        if (cache.folder().empty())
            std::abort();
        const size_t records = segments.size() - 1;
        for (size_t i = 0; i < records; i++) {
            const std::string& record = segments[i];
            const size_t blocks = record.empty() ? 0 : uint8_t(record.back());
            writeCacheFile(cache.folder() + cacheLibraryName(i) + ".swz", std::string(blocks * 512, 'x'));
            writeCacheFile(cache.folder() + cacheLibraryName(i) + ".heu", record);
        }
        if (records > 0)
            writeCacheFile(cache.folder() + "cacheSize.txt", segments.back());
        for (size_t i = 0; i < records; i++) {
            uint8_t digest[SignedLibraryCache::kDigestSize];
            // Its name's digit twice in every byte.
            std::fill(digest, digest + sizeof digest, uint8_t((i & 15) * 0x11));
            cache.lookup(digest, i % 2 == 0 ? "a.example" : "b.example");
        }
        cache.enforceLimit();
        std::error_code error;
        fs::remove(cache.folder() + "cacheSize.txt", error);
        if (cache.currentSize() < 0)
            std::abort();
    }
    fs::remove_all(root);
    return 0;
}
