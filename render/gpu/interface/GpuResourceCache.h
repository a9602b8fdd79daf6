// GpuResourceCache: the GPU renderer's list of the geometry and other
// resources it may drop, least recently used first, within a byte budget.
// A resource knows its size and, once registered, whom to tell when it is
// evicted: that owner forgets and destroys it; a resource without such an
// owner belongs to the cache, which destroys it. A destroyed resource
// leaves the cache itself.
#pragma once

#include <cstddef>
#include <cstdint>

class GpuResourceCache;

class GpuResource {
public:
    // Called when the cache evicts the resource, after it left the cache:
    // the owner forgets and destroys it.
    using EvictCallback = void (*)(void* context, GpuResource* resource);

    explicit GpuResource(size_t byteSize) : m_byteSize(byteSize) {}
    virtual ~GpuResource();
    GpuResource(const GpuResource&) = delete;
    GpuResource& operator=(const GpuResource&) = delete;

    size_t byteSize() const { return m_byteSize; }
    void setEvictCallback(EvictCallback callback, void* context) {
        m_evict = callback;
        m_evictContext = context;
    }
    bool isCached() const { return m_cache != nullptr; }
    // Marks the resource used in its cache (none: nothing).
    void touch();
    // The cache's use counter at the last touch.
    uint32_t lastUse() const { return m_lastUse; }

private:
    friend class GpuResourceCache;

    size_t m_byteSize;
    EvictCallback m_evict = nullptr;
    void* m_evictContext = nullptr;
    GpuResourceCache* m_cache = nullptr;
    GpuResource* m_newer = nullptr;
    GpuResource* m_older = nullptr;
    uint32_t m_lastUse = 0;
};

class GpuResourceCache {
public:
    GpuResourceCache() = default;
    // Resources still registered leave the cache; their owners keep them.
    ~GpuResourceCache();
    GpuResourceCache(const GpuResourceCache&) = delete;
    GpuResourceCache& operator=(const GpuResourceCache&) = delete;

    static constexpr size_t kDefaultBudget = 1000000;

    // Registers the resource as the most recently used.
    void add(GpuResource* resource);
    // Registers it, then evicts the least recently used others while more
    // than the budget is held: the resource just inserted always stays.
    void insert(GpuResource* resource);
    // Evicts every resource.
    void clear();
    void setBudget(size_t bytes) { m_budget = bytes; }
    size_t budget() const { return m_budget; }
    // The resource becomes the most recently used.
    void touch(GpuResource* resource);
    void remove(GpuResource* resource);
    // Evicts from the least recently used while more than `budgetBytes`
    // are held.
    void evictTo(size_t budgetBytes);

    size_t usedBytes() const { return m_usedBytes; }
    size_t count() const { return m_count; }

private:
    void unlink(GpuResource* resource);
    void linkNewest(GpuResource* resource);
    // Out of the cache, then to its owner or destroyed.
    void evict(GpuResource* resource);

    GpuResource* m_newest = nullptr;
    GpuResource* m_oldest = nullptr;
    size_t m_usedBytes = 0;
    size_t m_count = 0;
    size_t m_budget = kDefaultBudget;
    uint32_t m_useCounter = 0;
};
