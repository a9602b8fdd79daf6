// The geometry cache's budget: least recently used first, the newest
// insert always stays, and evictions reach their owners.
#include <gtest/gtest.h>

#include <vector>

#include "render/gpu/interface/GpuResourceCache.h"

namespace {

struct EvictionLog {
    std::vector<size_t> sizes;
};

class SizedEntry final : public GpuResource {
public:
    SizedEntry(size_t bytes, EvictionLog& log) : GpuResource(bytes) { setEvictCallback(forget, &log); }

private:
    static void forget(void* context, GpuResource* entry) {
        static_cast<EvictionLog*>(context)->sizes.push_back(entry->byteSize());
        delete entry;
    }
};

TEST(GpuGeometryCache, InsertsEvictTheLeastRecentlyUsedWhileOverBudget) {
    EvictionLog log;
    GpuResourceCache cache;
    cache.setBudget(100);
    cache.insert(new SizedEntry(60, log));
    cache.insert(new SizedEntry(30, log));
    cache.insert(new SizedEntry(20, log));
    EXPECT_EQ(log.sizes, (std::vector<size_t>{60}));
    EXPECT_EQ(cache.usedBytes(), 50u);
    cache.insert(new SizedEntry(80, log));
    EXPECT_EQ(log.sizes, (std::vector<size_t>{60, 30}));
    EXPECT_EQ(cache.usedBytes(), 100u);

    // Alone over the budget, the newest stays.
    cache.insert(new SizedEntry(500, log));
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.usedBytes(), 500u);
    cache.clear();
    EXPECT_EQ(log.sizes, (std::vector<size_t>{60, 30, 20, 80, 500}));
    EXPECT_EQ(cache.count(), 0u);
}

TEST(GpuGeometryCache, TouchesOrderEvictionAndDeletionLeavesWithoutCallback) {
    EvictionLog log;
    GpuResourceCache cache;
    cache.setBudget(100);
    auto* older = new SizedEntry(40, log);
    auto* newer = new SizedEntry(50, log);
    cache.insert(older);
    cache.insert(newer);
    newer->touch();
    const uint32_t first = newer->lastUse();
    newer->touch();
    EXPECT_EQ(newer->lastUse(), first + 1);
    older->touch();
    cache.insert(new SizedEntry(20, log));
    EXPECT_EQ(log.sizes, (std::vector<size_t>{50}));
    delete older;
    EXPECT_EQ(log.sizes, (std::vector<size_t>{50}));
    EXPECT_EQ(cache.usedBytes(), 20u);
    cache.clear();
}

}  // namespace
