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

void GpuResourceCache::touch(GpuResource* resource) {
    if (resource->m_cache != this || resource == m_newest)
        return;
    unlink(resource);
    linkNewest(resource);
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
    while (m_usedBytes > budgetBytes && m_oldest != nullptr) {
        GpuResource* victim = m_oldest;
        remove(victim);
        if (victim->m_evict != nullptr)
            victim->m_evict(victim->m_evictContext, victim);
    }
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
