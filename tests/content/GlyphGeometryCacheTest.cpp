// A character's GPU geometry cache against the resource cache: the first
// geometry of a key stays, use keeps an entry from eviction longest, and
// an evicted or cleared entry is gone from its character.
#include <gtest/gtest.h>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "render/gpu/interface/GpuGeometry.h"
#include "render/gpu/interface/GpuResourceCache.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

// Geometry of a size that counts its destructions.
class CountedGeometry final : public GpuGeometry {
public:
    CountedGeometry(size_t bytes, int& destroyed) : m_bytes(bytes), m_destroyed(destroyed) {}
    ~CountedGeometry() override { m_destroyed++; }
    size_t byteSize() const override { return m_bytes; }

private:
    size_t m_bytes;
    int& m_destroyed;
};

class GlyphGeometryCacheTest : public player_testing::PlayerTest {};

TEST_F(GlyphGeometryCacheTest, AKeyAddedTwiceKeepsTheFirstGeometry) {
    ASSERT_TRUE(withPlayer([](CorePlayer& player, TXgc::GC&) {
        SCharacter* font = SCharacter::create(player.rootPlayer(), 1, 3, 75);
        GpuResourceCache cache;
        int destroyed = 0;
        auto* first = new CountedGeometry(100, destroyed);
        EXPECT_TRUE(font->addGlyphGeometry(cache, 40, first));
        EXPECT_FALSE(font->addGlyphGeometry(cache, 40, new CountedGeometry(50, destroyed)));
        EXPECT_EQ(destroyed, 1) << "the second geometry is destroyed";
        EXPECT_EQ(font->findGlyphGeometry(40), first);
        EXPECT_EQ(cache.usedBytes(), 100u);
        font->clearGeometryCache();
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(cache.count(), 0u) << "cleared entries leave the resource cache";
        EXPECT_EQ(font->findGlyphGeometry(40), nullptr);
    }));
}

TEST_F(GlyphGeometryCacheTest, EvictedKeysFindNothingAndUseDelaysEviction) {
    ASSERT_TRUE(withPlayer([](CorePlayer& player, TXgc::GC&) {
        SCharacter* font = SCharacter::create(player.rootPlayer(), 1, 3, 75);
        GpuResourceCache cache;
        int destroyed = 0;
        for (int32_t key : {1, 2, 3})
            ASSERT_TRUE(font->addGlyphGeometry(cache, key, new CountedGeometry(10, destroyed)));
        ASSERT_NE(font->findGlyphGeometry(1), nullptr);  // 2 is now the least recently used
        cache.evictTo(20);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(font->findGlyphGeometry(2), nullptr);
        EXPECT_NE(font->findGlyphGeometry(1), nullptr);
        EXPECT_NE(font->findGlyphGeometry(3), nullptr);
        cache.evictTo(0);
        EXPECT_EQ(destroyed, 3);
        EXPECT_EQ(font->findGlyphGeometry(1), nullptr);
    }));
}

}  // namespace
