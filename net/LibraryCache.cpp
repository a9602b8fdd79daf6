#include "net/LibraryCache.h"

#include "settings/SettingsManager.h"

int64_t LibraryCache::trimToLimit() {
    const int64_t kilobytes = m_settings != nullptr ? m_settings->getInt("secureCrossDomainCacheSize") : 0;
    // Nothing is cached, so nothing is over any limit.
    return kilobytes > 0 ? kilobytes * 1024 : kDefaultLimitBytes;
}
