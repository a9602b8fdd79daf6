// The glyph images a text is placed from: what the player's image cache
// holds is known from drawing to drawing without a lookup for as long as no
// entry has left the cache, and is stamped as used as a lookup stamps it,
// so the frame purge keeps it; an image the cache did not take is known
// only in the drawing that placed it. Whichever way it is found, a glyph is
// placed from the image the cache holds under its key.
#include "text/field/device/GlyphImageFill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "render/software/GlyphImage.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/glyph/GlyphCache.h"
#include "text/field/glyph/GlyphEngine.h"

namespace text_testing {
namespace {

using GlyphImageFillTest = TextFieldTest;
using GlyphImageFill::RecentImages;

struct ImageKey {
    uint32_t words[GlyphEngine::kImageKeyWords] = {};
    explicit ImageKey(uint32_t glyph) { words[3] = glyph; }
};

GlyphImage* glyphImage() {
    GlyphImage* image = GlyphImage::create(GlyphImage::kPremultiplied, 2, 2, GlyphImageFill::kPlacementWordCount);
    std::memset(image->pixels, 0x7F, 16);
    image->extraWords[0] = image->extraWords[1] = 0;
    return image;
}

// Places glyphs as a text drawing does, counting what had to be rendered.
struct Placer {
    Placer(GlyphEngine& engine, RecentImages& recent) : engine(engine), recent(recent) {}

    GlyphEngine& engine;
    RecentImages& recent;
    int renders = 0;
    GlyphImage* placed = nullptr;
    GlyphImageFill::Origin origin;

    bool place(const ImageKey& key, bool showsNothing = false) {
        placed = nullptr;
        origin = {};
        return GlyphImageFill::placeCached(
            engine, key.words, 0, 0,
            [&](GlyphImage** out) {
                renders++;
                *out = showsNothing ? nullptr : glyphImage();
                return true;
            },
            [&](GlyphImage& image, int64_t, int64_t) {
                placed = &image;
                return true;
            },
            &recent, &origin);
    }
    // The image the cache holds under the key (without stamping it).
    GlyphImage* cached(const ImageKey& key) {
        GlyphCache::Slot slot = engine.imageCache()->lookup(key.words, false, 0);
        return slot.found ? static_cast<GlyphImage*>(slot.value) : nullptr;
    }
};

TEST_F(GlyphImageFillTest, ACachedImageIsPlacedInLaterDrawingsWithoutARenderUntilItLeavesTheCache) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer*) {
        GlyphEngine* engine = GlyphEngine::get(&player);
        auto recent = std::make_unique<RecentImages>();
        Placer placer(*engine, *recent);
        const ImageKey glyph(1), space(2);
        engine->frameAdvanced(1000);

        recent->startOver();
        ASSERT_TRUE(placer.place(glyph));
        EXPECT_EQ(placer.renders, 1);
        EXPECT_EQ(placer.placed, placer.cached(glyph));
        EXPECT_FALSE(placer.origin.repeated);
        ASSERT_TRUE(placer.place(glyph));
        EXPECT_TRUE(placer.origin.repeated) << "placed before in this drawing";
        ASSERT_TRUE(placer.place(space, true));
        EXPECT_EQ(placer.renders, 2);

        // Later drawings: no render, no lookup needed, the cache's image.
        engine->frameAdvanced(20000);
        recent->startOver();
        ASSERT_TRUE(placer.place(glyph));
        ASSERT_TRUE(placer.place(space, true));
        EXPECT_EQ(placer.renders, 2);
        EXPECT_EQ(placer.placed, nullptr) << "a glyph that shows nothing places nothing";
        ASSERT_TRUE(placer.place(glyph));
        EXPECT_EQ(placer.placed, placer.cached(glyph));
        EXPECT_NE(placer.origin.entry, nullptr);
        EXPECT_TRUE(placer.origin.repeated);

        // Placed at 20000, the image outlives the purge of what was last
        // used 30 seconds before 45000.
        engine->frameAdvanced(45000);
        ASSERT_NE(placer.cached(glyph), nullptr);
        recent->startOver();
        ASSERT_TRUE(placer.place(glyph));
        EXPECT_EQ(placer.renders, 2);

        // Purged at last: rendered again, and placed from the new image.
        engine->frameAdvanced(80000);
        ASSERT_EQ(placer.cached(glyph), nullptr);
        recent->startOver();
        ASSERT_TRUE(placer.place(glyph));
        EXPECT_EQ(placer.renders, 3);
        EXPECT_EQ(placer.placed, placer.cached(glyph));
    });
}

TEST(GlyphImageFillRecentTest, WhatTheCacheDidNotTakeLastsOneDrawingAndTheRestOneGeneration) {
    auto recent = std::make_unique<RecentImages>();
    const ImageKey uncached(1), cached(2), other(3);
    GlyphImage* alone = glyphImage();
    GlyphImage* kept = glyphImage();
    // Not a real cache entry: only its address is kept and handed back.
    auto* entry = reinterpret_cast<GlyphCache::Entry*>(kept);
    const uint64_t generation = 7;
    recent->startOver();
    recent->remember(uncached.words, generation, 0, alone, nullptr);
    recent->remember(cached.words, generation, 0, kept, entry);
    RecentImages::Found found{};
    ASSERT_TRUE(recent->find(uncached.words, generation, 0, &found));
    EXPECT_EQ(found.image, alone);
    EXPECT_TRUE(found.repeated);
    EXPECT_FALSE(recent->find(other.words, generation, 0, &found));

    recent->startOver();
    EXPECT_FALSE(recent->find(uncached.words, generation, 0, &found)) << "its drawing is over";
    ASSERT_TRUE(recent->find(cached.words, generation, 5, &found));
    EXPECT_EQ(found.image, kept);
    EXPECT_EQ(found.entry, entry);
    EXPECT_FALSE(found.repeated);
    EXPECT_TRUE(found.stale) << "last used at another time";
    ASSERT_TRUE(recent->find(cached.words, generation, 5, &found));
    EXPECT_FALSE(found.stale);
    EXPECT_FALSE(recent->find(cached.words, generation + 1, 5, &found)) << "an entry has left the cache since";
    GlyphImage::release(alone);
    GlyphImage::release(kept);
}

}  // namespace
}  // namespace text_testing
