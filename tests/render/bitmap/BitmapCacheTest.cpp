#include "render/bitmap/BitmapCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "diagnostics/MemoryTracker.h"
#include "render/bitmap/BitmapCacheItem.h"
#include "render/bitmap/SBitmapCore.h"

namespace {

// An item of a given size whose purge takes it out of the cache (and runs an
// optional action first), recording the order of purges.
class RecordingCacheItem : public BitmapCacheItem {
public:
    RecordingCacheItem(BitmapCache* cache, uint32_t bucket, uint32_t bytes, std::vector<int>* purges,
                       int name)
        : BitmapCacheItem(cache, bucket), m_bytes(bytes), m_purges(purges), m_name(name) {}
    ~RecordingCacheItem() override { removeFromCache(); }

    uint32_t byteSize() const override { return m_bytes; }
    bool purgeState() const override { return purgeable; }
    void purge() override {
        m_purges->push_back(m_name);
        if (onPurge) {
            onPurge();
        }
        removeFromCache();
    }
    void rebuild() override {}

    bool purgeable = true;
    std::function<void()> onPurge;

private:
    uint32_t m_bytes;
    std::vector<int>* m_purges;
    int m_name;
};

struct BitmapCacheFixture : ::testing::Test {
    RecordingCacheItem& item(uint32_t bytes, uint32_t bucket = 1) {
        items.push_back(
            std::make_unique<RecordingCacheItem>(&cache, bucket, bytes, &purges, int(items.size())));
        return *items.back();
    }
    void tickTo(uint32_t clock) {
        while (cache.clock() < clock) {
            cache.tick();
        }
    }

    BitmapCache cache;
    std::vector<int> purges;
    std::vector<std::unique_ptr<RecordingCacheItem>> items;
};

TEST_F(BitmapCacheFixture, AnItemUnusedForMaxAgeFramesGoesAtTheNextTick) {
    tickTo(100);
    RecordingCacheItem& old = item(10);
    old.addToCache();
    EXPECT_EQ(old.stamp(), 100u);
    tickTo(400);
    EXPECT_TRUE(old.isListed());
    EXPECT_TRUE(purges.empty());
    cache.tick();  // 401
    EXPECT_EQ(purges, std::vector<int>{0});
    EXPECT_FALSE(old.isListed());
    EXPECT_EQ(cache.bucketBytes(0), 0u);
}

TEST_F(BitmapCacheFixture, TouchingMovesToTheFrontAndStamps) {
    RecordingCacheItem& a = item(1);
    RecordingCacheItem& b = item(2);
    a.addToCache();
    b.addToCache();
    EXPECT_EQ(cache.head(), &b);
    EXPECT_EQ(cache.tail(), &a);
    tickTo(7);
    a.touch();
    EXPECT_EQ(cache.head(), &a);
    EXPECT_EQ(cache.tail(), &b);
    EXPECT_EQ(a.stamp(), 7u);
    RecordingCacheItem& loose = item(3);
    loose.touch();
    EXPECT_EQ(loose.stamp(), 7u);
    EXPECT_FALSE(loose.isListed());
}

TEST_F(BitmapCacheFixture, TotalsFollowTheBuckets) {
    RecordingCacheItem& image = item(100, 1);
    RecordingCacheItem& mip = item(40, 2);
    RecordingCacheItem& odd = item(7, 25);  // a kind outside the table counts in the total only
    image.addToCache();
    mip.addToCache();
    odd.addToCache();
    EXPECT_EQ(cache.bucketBytes(0), 147u);
    EXPECT_EQ(cache.bucketBytes(1), 100u);
    EXPECT_EQ(cache.bucketCount(2), 1u);
    mip.removeFromCache();
    mip.removeFromCache();  // not listed: no total changes
    odd.removeFromCache();
    EXPECT_EQ(cache.bucketBytes(0), 100u);
    EXPECT_EQ(cache.bucketBytes(2), 0u);
    EXPECT_EQ(cache.bucketCount(2), 0u);
    EXPECT_STREQ(BitmapCache::bucketCategory(1), ".mem.bitmap.image");
    EXPECT_STREQ(BitmapCache::bucketCategory(3), ".mem.bitmap.data");
    EXPECT_STREQ(BitmapCache::bucketCategory(12), ".mem.bitmap.cache");
    EXPECT_STREQ(BitmapCache::bucketCategory(15), ".mem.script");
    EXPECT_STREQ(BitmapCache::bucketCategory(17), ".mem.bitmap.source");
    EXPECT_STREQ(BitmapCache::bucketCategory(9), "");
    EXPECT_STREQ(BitmapCache::bucketCategory(40), "");
}

TEST_F(BitmapCacheFixture, ReAddingAListedItemReportsNothing) {
    MemoryTracker tracker;
    MemoryTracker* previous = MemoryTracker::setCurrent(&tracker);
    RecordingCacheItem& a = item(64, 3);
    RecordingCacheItem& b = item(8, 3);
    a.addToCache();
    b.addToCache();
    ASSERT_EQ(tracker.records().size(), 2u);
    EXPECT_EQ(tracker.records()[0].object, &a);
    EXPECT_STREQ(tracker.records()[0].category, ".mem.bitmap.data");
    EXPECT_EQ(tracker.records()[0].bytes, 64u);
    a.addToCache();
    EXPECT_EQ(tracker.records().size(), 2u);
    EXPECT_EQ(cache.head(), &a);
    EXPECT_EQ(cache.bucketBytes(3), 72u);
    a.removeFromCache();
    ASSERT_EQ(tracker.records().size(), 3u);
    EXPECT_FALSE(tracker.records()[2].allocated);
    EXPECT_EQ(tracker.records()[2].bytes, 64u);
    MemoryTracker::setCurrent(previous);
}

TEST_F(BitmapCacheFixture, RemovingTheNextItemOfATrimWalkKeepsTheWalkGoing) {
    // List, head to tail: 3 2 1 0. Purging 0 takes 1 out; the walk goes on
    // with 2.
    for (int i = 0; i < 4; i++) {
        item(10).addToCache();
    }
    items[0]->onPurge = [this] { items[1]->removeFromCache(); };
    EXPECT_EQ(cache.trimOlderThan(0xFFFFFFFFu), 30u);
    EXPECT_EQ((std::vector<int>{0, 2, 3}), purges);
    EXPECT_EQ(cache.head(), nullptr);
    EXPECT_EQ(cache.bucketBytes(0), 0u);
}

TEST_F(BitmapCacheFixture, TrimsSkipWhatMayNotBePurged) {
    for (int i = 0; i < 4; i++) {
        item(10).addToCache();
    }
    items[1]->purgeable = false;
    EXPECT_EQ(cache.trimBytes(15), 20u);  // 0, then 2: 1 stays
    EXPECT_EQ((std::vector<int>{0, 2}), purges);
    EXPECT_TRUE(items[1]->isListed());
    EXPECT_EQ(cache.tail(), items[1].get());
    EXPECT_EQ(cache.trimOlderThan(0xFFFFFFFFu), 10u);
    EXPECT_TRUE(items[1]->isListed());
}

TEST(BitmapCachePurgeTest, ALockedCoreIsNeverPurgedWhateverTheProcessors) {
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bm32Bit, 2, 2, nullptr, false, false));
    for (int processors : {1, 2, 8}) {
        EXPECT_TRUE(isCorePurgeable(core, processors)) << processors;
        core.lockBits(false);
        EXPECT_FALSE(isCorePurgeable(core, processors)) << processors;
        core.unlockBits();
    }
    // One processor: a core without pixels of its own has nothing to purge.
    core.purge(false);
    EXPECT_FALSE(isCorePurgeable(core, 1));
    EXPECT_TRUE(isCorePurgeable(core, 2));
}

TEST(BitmapCachePurgeTest, ItemsLetGoOfADestroyedCache) {
    std::vector<int> purges;
    auto cache = std::make_unique<BitmapCache>();
    RecordingCacheItem survivor(cache.get(), 1, 5, &purges, 0);
    survivor.addToCache();
    cache.reset();
    EXPECT_EQ(survivor.cache, nullptr);
    EXPECT_FALSE(survivor.isListed());
}

}  // namespace
