// The glyph caches: refused shapes of cache, the byte budget, images held by
// queued draws, least-recently-used order and the stamps the purge reads.
#include "text/field/glyph/GlyphCache.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "render/software/GlyphImage.h"

namespace {

constexpr uint32_t kGlyphTestBudget = 100000;

GlyphCache* imageCacheForTest(uint32_t budget = kGlyphTestBudget, uint32_t maxEntries = 1000) {
    return GlyphCache::create(budget, maxEntries, 1, 4, 2);
}

// An image of side × side coverage bytes, inserted under key (n, 0).
GlyphImage* addGlyphImage(GlyphCache& cache, uint32_t n, uint16_t side, uint32_t now) {
    GlyphImage* image = GlyphImage::create(GlyphImage::kCoverage, side, side, 12);
    const uint32_t key[2] = {n, 0};
    GlyphCache::Slot slot = cache.lookup(key, true, now);
    EXPECT_FALSE(slot.found);
    image->refCount = 1;  // the cache's reference
    EXPECT_EQ(cache.insert(slot.link, key, image, now), 0);
    return image;
}

bool glyphCached(GlyphCache& cache, uint32_t n) {
    const uint32_t key[2] = {n, 0};
    return cache.lookup(key, false, 0).found;
}

TEST(GlyphCacheTest, CreationRefusesShapesThatCannotWork) {
    struct Case {
        uint32_t budget, maxEntries, refCounted, log2Buckets, keyWords;
        bool made;
    };
    const Case cases[] = {
        {3145728, 13631488, 0, 13, 3, true}, {10480000, 13631488, 1, 13, 11, true},
        {1000, 10, 2, 4, 1, false},          {0, 10, 0, 4, 1, false},
        {1000, 0, 0, 4, 1, false},           {1000, 10, 0, 4, 0, false},
        {1000, 10, 0, 32, 1, false},         {1000, 10, 0, 40, 1, false},
    };
    for (const Case& c : cases) {
        GlyphCache* cache =
            GlyphCache::create(c.budget, c.maxEntries, c.refCounted, c.log2Buckets, c.keyWords);
        EXPECT_EQ(cache != nullptr, c.made) << c.refCounted << " " << c.log2Buckets << " " << c.keyWords;
        delete cache;
    }
}

TEST(GlyphCacheTest, AValueAboveTheWholeBudgetIsRefusedAndChangesNothing) {
    GlyphCache* cache = imageCacheForTest(2000);
    addGlyphImage(*cache, 1, 10, 5);
    const uint32_t used = cache->usedBytes();
    GlyphImage* huge = GlyphImage::create(GlyphImage::kCoverage, 100, 100, 0);
    const uint32_t key[2] = {2, 0};
    GlyphCache::Slot slot = cache->lookup(key, true, 6);
    EXPECT_EQ(cache->insert(slot.link, key, huge, 6), 1);
    EXPECT_EQ(cache->usedBytes(), used);
    EXPECT_EQ(cache->entryCount(), 1u);
    EXPECT_TRUE(glyphCached(*cache, 1));
    EXPECT_FALSE(glyphCached(*cache, 2));
    GlyphImage::release(huge);  // still the caller's
    delete cache;
}

TEST(GlyphCacheTest, AValueThatFitsOnlyWithoutItsEntryIsRefusedAndStaysTheCallers) {
    GlyphImage probe{};
    probe.width = probe.height = 20;
    GlyphCache* cache = imageCacheForTest(probe.byteSize() + 8);  // less than the entry adds
    GlyphImage* image = GlyphImage::create(GlyphImage::kCoverage, 20, 20, 0);
    image->refCount = 1;
    const uint32_t key[2] = {7, 0};
    GlyphCache::Slot slot = cache->lookup(key, true, 1);
    EXPECT_EQ(cache->insert(slot.link, key, image, 1), 1);
    EXPECT_EQ(cache->entryCount(), 0u);
    EXPECT_EQ(image->refCount, 1) << "the caller's image was not released";
    GlyphImage::release(image);
    delete cache;
}

TEST(GlyphCacheTest, TheGenerationChangesOnlyWhenAnEntryLeavesAndKeptEntriesCanBeTouched) {
    GlyphImage probe{};
    probe.width = probe.height = 20;
    probe.extraWordCount = 12;
    GlyphCache* sizing = imageCacheForTest();
    const uint32_t perEntry = probe.byteSize() + sizing->entryBytes();
    GlyphCache* cache = imageCacheForTest(3 * perEntry);
    EXPECT_NE(cache->generation(), sizing->generation()) << "two caches never share a generation";
    delete sizing;
    const uint64_t start = cache->generation();
    addGlyphImage(*cache, 1, 20, 1);
    addGlyphImage(*cache, 2, 20, 2);
    const uint32_t key1[2] = {1, 0};
    GlyphCache::Slot slot = cache->lookup(key1, false, 0);
    ASSERT_TRUE(slot.found);
    ASSERT_NE(slot.entry, nullptr);
    EXPECT_EQ(cache->generation(), start) << "adding and finding keep it";
    cache->touch(slot.entry, 3);  // 2 is now the oldest
    addGlyphImage(*cache, 3, 20, 4);
    EXPECT_EQ(cache->generation(), start);
    addGlyphImage(*cache, 4, 20, 5);
    const uint64_t afterEviction = cache->generation();
    EXPECT_NE(afterEviction, start);
    EXPECT_FALSE(glyphCached(*cache, 2));
    EXPECT_TRUE(glyphCached(*cache, 1));
    cache->purgeUpTo(3);
    EXPECT_FALSE(glyphCached(*cache, 1));
    EXPECT_NE(cache->generation(), afterEviction);
    delete cache;
}

TEST(GlyphCacheTest, LeastRecentlyUsedEntriesLeaveFirstWhenTheBudgetIsPassed) {
    GlyphImage probe{};
    probe.width = probe.height = 20;
    probe.extraWordCount = 12;
    GlyphCache* sizing = imageCacheForTest();
    const uint32_t perEntry = probe.byteSize() + sizing->entryBytes();
    delete sizing;
    GlyphCache* cache = imageCacheForTest(3 * perEntry);
    addGlyphImage(*cache, 1, 20, 1);
    addGlyphImage(*cache, 2, 20, 2);
    addGlyphImage(*cache, 3, 20, 3);
    const uint32_t key1[2] = {1, 0};
    ASSERT_TRUE(cache->lookup(key1, true, 4).found);  // 2 is now the oldest
    addGlyphImage(*cache, 4, 20, 5);
    EXPECT_FALSE(glyphCached(*cache, 2));
    EXPECT_TRUE(glyphCached(*cache, 1));
    EXPECT_TRUE(glyphCached(*cache, 3));
    EXPECT_TRUE(glyphCached(*cache, 4));
    EXPECT_LE(cache->usedBytes(), cache->budgetBytes());
    delete cache;
}

TEST(GlyphCacheTest, ImagesHeldByQueuedDrawsLetTheCachePassItsBudgetUntilReleased) {
    GlyphCache* cache = imageCacheForTest(1500);
    GlyphImage* held[3];
    for (uint32_t i = 0; i < 3; i++) {
        held[i] = addGlyphImage(*cache, i, 20, i);
        held[i]->refCount++;  // a queued draw
    }
    EXPECT_EQ(cache->entryCount(), 3u);
    EXPECT_GT(cache->usedBytes(), cache->budgetBytes());
    for (GlyphImage* image : held)
        GlyphImage::release(image);  // the draws end
    addGlyphImage(*cache, 9, 20, 9);
    EXPECT_LE(cache->usedBytes(), cache->budgetBytes());
    EXPECT_TRUE(glyphCached(*cache, 9));
    EXPECT_FALSE(glyphCached(*cache, 0));
    delete cache;
}

TEST(GlyphCacheTest, ALookupWithoutTouchChangesNoOrderAndNoStamp) {
    GlyphCache* cache = imageCacheForTest();
    GlyphImage* first = addGlyphImage(*cache, 1, 4, 100);
    addGlyphImage(*cache, 2, 4, 200);
    const uint32_t key[2] = {1, 0};
    EXPECT_EQ(cache->lookup(key, false, 999).value, first);
    void* value;
    uint32_t stamp;
    ASSERT_TRUE(cache->entryByAge(0, &value, &stamp));
    EXPECT_EQ(value, first);
    EXPECT_EQ(stamp, 100u);
    cache->lookup(key, true, 300);
    ASSERT_TRUE(cache->entryByAge(1, &value, &stamp));
    EXPECT_EQ(value, first);
    EXPECT_EQ(stamp, 300u);
    delete cache;
}

TEST(GlyphCacheTest, PlainValuesCountTheirOwnSizeWordAndTheEntryLimitHolds) {
    GlyphCache* cache = GlyphCache::create(kGlyphTestBudget, 2, 0, 4, 3);
    for (uint32_t n = 0; n < 3; n++) {
        auto* outline = static_cast<uint32_t*>(std::malloc(64));
        outline[1] = 64;
        const uint32_t key[3] = {n, n, n};
        GlyphCache::Slot slot = cache->lookup(key, true, n);
        ASSERT_EQ(cache->insert(slot.link, key, outline, n), 0);
    }
    EXPECT_EQ(cache->entryCount(), 2u) << "the entry limit drops the oldest";
    EXPECT_EQ(cache->usedBytes(), 2 * (64 + cache->entryBytes()));
    delete cache;
}

}  // namespace
