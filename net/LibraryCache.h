// LibraryCache: the cache of signed libraries that content shares across
// domains, as the player reports and trims it. The cache itself is not kept
// on this platform yet: it holds nothing, so it occupies no bytes and a
// trim has nothing to remove; the limit it trims to is the user's setting
// all the same.
#pragma once

#include <cstdint>

class SettingsManager;

class LibraryCache {
public:
    // The limit when the user set none.
    static constexpr int64_t kDefaultLimitBytes = 20 * 1024 * 1024;

    explicit LibraryCache(const SettingsManager* settings) : m_settings(settings) {}

    int64_t usedBytes() const { return 0; }
    // Removes entries until the cache fits its limit ("secureCrossDomain-
    // CacheSize", kilobytes); answers the limit in bytes.
    int64_t trimToLimit();

private:
    const SettingsManager* m_settings;
};
