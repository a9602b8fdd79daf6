// The player's glyph engine: made once, its caches on first use, and the
// frame-time purge of glyphs unused for 30 seconds.
#include "text/field/glyph/GlyphEngine.h"

#include <gtest/gtest.h>

#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/glyph/GlyphCache.h"
#include "render/software/GlyphImage.h"

namespace text_testing {
namespace {

using GlyphEngineTest = TextFieldTest;

void cacheGlyphAt(GlyphCache& cache, uint32_t n, uint32_t stamp) {
    uint32_t key[GlyphEngine::kImageKeyWords] = {n};
    GlyphCache::Slot slot = cache.lookup(key, true, stamp);
    GlyphImage* image = GlyphImage::create(GlyphImage::kCoverage, 2, 2, 0);
    image->refCount = 1;
    ASSERT_EQ(cache.insert(slot.link, key, image, stamp), 0);
}

bool glyphStays(GlyphCache& cache, uint32_t n) {
    uint32_t key[GlyphEngine::kImageKeyWords] = {n};
    return cache.lookup(key, false, 0).found;
}

TEST_F(GlyphEngineTest, TheEngineIsMadeOnceWithTheRootVersionAndItsTables) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer*) {
        EXPECT_FALSE(GlyphEngine::hasEngine(&player));
        GlyphEngine* engine = GlyphEngine::get(&player);
        EXPECT_EQ(GlyphEngine::get(&player), engine);
        EXPECT_EQ(engine->rootSwfVersion(), 10);
        EXPECT_EQ(engine->displayMode(), GlyphEngine::kCrt);
        EXPECT_EQ(engine->builtinTables().size(), 49u);
        EXPECT_EQ(engine->outlineCache()->keyWords(), 3u);
        EXPECT_EQ(engine->imageCache()->budgetBytes(), GlyphEngine::kImageBudget);
        GlyphEngine::destroy(&player);
        EXPECT_FALSE(GlyphEngine::hasEngine(&player));
    });
}

TEST_F(GlyphEngineTest, TheFramePurgeDropsWhatWentUnusedFor30Seconds) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer*) {
        GlyphEngine* engine = GlyphEngine::get(&player);
        GlyphCache& cache = *engine->imageCache();
        const uint32_t now = 100000;
        cacheGlyphAt(cache, 1, now - 30001);
        cacheGlyphAt(cache, 2, now - 30000);
        cacheGlyphAt(cache, 3, now - 29999);
        cacheGlyphAt(cache, 4, now);
        engine->frameAdvanced(now);
        EXPECT_EQ(engine->clock(), now);
        EXPECT_FALSE(glyphStays(cache, 1));
        EXPECT_FALSE(glyphStays(cache, 2)) << "used 30000 ms ago";
        EXPECT_TRUE(glyphStays(cache, 3)) << "used 29999 ms ago";
        EXPECT_TRUE(glyphStays(cache, 4));
    });
}

}  // namespace
}  // namespace text_testing
