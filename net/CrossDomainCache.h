// CrossDomainCache: a named cache of signed libraries. The player makes the
// first one ("AssetCache") and deletes its caches at its stop; caching is
// not supported on this platform, so the cache holds only its name.
#pragma once

#include "player/util/ZarvoString.h"

class CrossDomainCache {
public:
    explicit CrossDomainCache(const char* name) : m_name(name) {}
    const char* name() const { return m_name.c_str(); }

private:
    ZarvoString m_name;
};
