#include "render/gpu/interface/GpuResourceCache.h"

GpuResource::~GpuResource() {
    if (m_cache != nullptr)
        m_cache->remove(this);
}

void GpuResource::touch() {
    if (m_cache != nullptr)
        m_cache->touch(this);
}

GpuResourceCache::~GpuResourceCache() {
    while (m_oldest != nullptr)
        remove(m_oldest);
}

void GpuResourceCache::add(GpuResource* resource) {
    if (resource->m_cache != nullptr)
        resource->m_cache->remove(resource);
    resource->m_cache = this;
    m_usedBytes += resource->m_byteSize;
    m_count++;
    linkNewest(resource);
}

void GpuResourceCache::insert(GpuResource* resource) {
    add(resource);
    while (m_newest != m_oldest && m_usedBytes > m_budget)
        evict(m_oldest);
}

void GpuResourceCache::clear() {
    while (m_newest != nullptr)
        evict(m_newest);
}

void GpuResourceCache::touch(GpuResource* resource) {
    if (resource->m_cache != this)
        return;
    if (resource != m_newest) {
        unlink(resource);
        linkNewest(resource);
    }
    resource->m_lastUse = m_useCounter++;
}

void GpuResourceCache::remove(GpuResource* resource) {
    if (resource->m_cache != this)
        return;
    unlink(resource);
    resource->m_cache = nullptr;
    m_usedBytes -= resource->m_byteSize;
    m_count--;
}

void GpuResourceCache::evictTo(size_t budgetBytes) {
    while (m_usedBytes > budgetBytes && m_oldest != nullptr)
        evict(m_oldest);
}

void GpuResourceCache::evict(GpuResource* resource) {
    remove(resource);
    if (resource->m_evict != nullptr)
        resource->m_evict(resource->m_evictContext, resource);
    else
        delete resource;
}

void GpuResourceCache::unlink(GpuResource* resource) {
    (resource->m_newer != nullptr ? resource->m_newer->m_older : m_newest) = resource->m_older;
    (resource->m_older != nullptr ? resource->m_older->m_newer : m_oldest) = resource->m_newer;
    resource->m_newer = resource->m_older = nullptr;
}

void GpuResourceCache::linkNewest(GpuResource* resource) {
    resource->m_older = m_newest;
    resource->m_newer = nullptr;
    (m_newest != nullptr ? m_newest->m_newer : m_oldest) = resource;
    m_newest = resource;
}
