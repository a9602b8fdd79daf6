// Nodes drawn from a bitmap of their own (cacheAsBitmap) and over an opaque
// background, on a headless view: the pixels they give, when the bitmap is
// drawn again and when it is only painted, and what a change repaints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/NodeCacheSurface.h"
#include "display/NodeCacheSurfaceItem.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "render/bitmap/BitmapCache.h"
#include "render/software/Canvas.h"
#include "render/software/ColorTransform.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;
using NodeCacheSurfaceTest = DisplayTreeTest;

constexpr int32_t kCacheStageSide = 64;
constexpr uint32_t kCacheStageWhite = 0xFFFFFFFF;
constexpr uint32_t kCacheRed = 0xFFFF0000;
constexpr uint32_t kCacheBlue = 0xFF0000FF;
constexpr uint32_t kCacheGrey = 0x808080;

// A 64 × 64 pixel white stage at 4× anti-aliasing holding a sprite at
// (8, 8) pixels with a red 20 × 20 square at its origin and a blue 10 × 10
// square at (30, 30) inside it: the sprite's bounds are (8..48, 8..48).
struct CachedSpriteScene {
    CachedSpriteScene(CorePlayer& player, DisplayList& list, bool withSquares = true)
        : list(list), content(player, 10), client(kCacheStageSide, kCacheStageSide) {
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kCacheStageSide * 20, 0, kCacheStageSide * 20});
        list.setCamera({0, kCacheStageSide * 20, 0, kCacheStageSide * 20},
                       {0, kCacheStageSide, 0, kCacheStageSide}, 2, StageCamera::kShowAll);
        sprite = content.place(list, list.root(), content.sprite(10), 1, 8 * 20, 8 * 20);
        if (withSquares) {
            content.place(list, sprite, content.rect(1, 0, 0, 20 * 20, 20 * 20, kCacheRed), 1);
            blue = content.place(list, sprite, content.rect(2, 0, 0, 10 * 20, 10 * 20, kCacheBlue), 2,
                                 30 * 20, 30 * 20);
        }
        view = new coreplayer::View(&list, &client);
    }
    ~CachedSpriteScene() { delete view; }

    uint32_t at(int32_t x, int32_t y) const { return client.lastContext->pixels().pixel32(x, y); }
    void frame() {
        list.render();
        list.clearPresentRects();
    }
    static void moveTo(SObject* node, int32_t xTwips, int32_t yTwips) {
        MATRIX m;
        m.setTranslation(xTwips, yTwips, MatrixForm::Float);
        node->setMatrix(m);
        node->setDirty(SObject::kNeedsRedraw);
    }
    uint32_t redraws() const {
        return sprite->cacheSurface() != nullptr ? sprite->cacheSurface()->redrawCount() : 0;
    }

    DisplayList& list;
    SceneContent content;
    HeadlessViewClient client;
    coreplayer::View* view = nullptr;
    SObject* sprite = nullptr;
    SObject* blue = nullptr;
};

TEST_F(NodeCacheSurfaceTest, ACachedSpriteDrawsItsPixelsOnceAndPaintsThemAfterWholePixelMoves) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        CachedSpriteScene scene(player, list);
        scene.sprite->setCacheAsBitmap(true);
        scene.frame();
        ASSERT_NE(scene.sprite->cacheSurface()->canvas(), nullptr);
        EXPECT_EQ(scene.redraws(), 1u);
        const SRECT placed = scene.sprite->cacheSurface()->placement();
        EXPECT_EQ(placed.xmin, 8);
        EXPECT_EQ(placed.xmax, 48);
        EXPECT_EQ(placed.ymin, 8);
        EXPECT_EQ(placed.ymax, 48);
        struct Probe {
            int32_t x, y;
            uint32_t argb;
        };
        const Probe first[] = {{8, 8, kCacheRed},       {27, 27, kCacheRed},  {28, 28, kCacheStageWhite},
                               {38, 38, kCacheBlue},    {47, 47, kCacheBlue}, {48, 48, kCacheStageWhite},
                               {7, 7, kCacheStageWhite}};
        for (const Probe& p : first)
            EXPECT_EQ(scene.at(p.x, p.y), p.argb) << p.x << "," << p.y;

        // Five whole pixels right: painted from the bitmap, not drawn.
        CachedSpriteScene::moveTo(scene.sprite, 13 * 20, 8 * 20);
        scene.frame();
        EXPECT_EQ(scene.redraws(), 1u);
        const Probe moved[] = {{8, 8, kCacheStageWhite}, {12, 20, kCacheStageWhite}, {13, 8, kCacheRed},
                               {32, 27, kCacheRed},      {43, 38, kCacheBlue},       {52, 47, kCacheBlue}};
        for (const Probe& p : moved)
            EXPECT_EQ(scene.at(p.x, p.y), p.argb) << p.x << "," << p.y;

        // Parts of a pixel: the bitmap keeps the sub-pixel phase it was
        // drawn at and is only moved, to the nearest whole pixel.
        const struct {
            int32_t x;  // twips
            int32_t placedAt;
        } fractions[] = {{13 * 20 + 5, 13}, {13 * 20 + 15, 14}, {13 * 20 - 5, 13}, {13 * 20 - 15, 12}};
        for (const auto& f : fractions) {
            CachedSpriteScene::moveTo(scene.sprite, f.x, 8 * 20);
            scene.frame();
            EXPECT_EQ(scene.redraws(), 1u) << f.x;
            EXPECT_EQ(scene.sprite->cacheSurface()->placement().xmin, f.placedAt) << f.x;
            EXPECT_EQ(scene.at(f.placedAt, 8), kCacheRed) << f.x;
            EXPECT_EQ(scene.at(f.placedAt - 1, 8), kCacheStageWhite) << f.x;
        }
        // Its content changed: drawn again, at the phase of where it is.
        scene.sprite->cacheSurface()->markStale();
        scene.sprite->setDirty(SObject::kNeedsRedraw);
        scene.frame();
        EXPECT_EQ(scene.redraws(), 2u);
        EXPECT_EQ(scene.sprite->cacheSurface()->placement().xmin, 12);
        EXPECT_NE(scene.at(12, 8), kCacheRed);
    });
}

TEST_F(NodeCacheSurfaceTest, AChangeInsideTheCachedSpriteDrawsItAgain) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        CachedSpriteScene scene(player, list);
        scene.sprite->setCacheAsBitmap(true);
        scene.frame();
        CachedSpriteScene::moveTo(scene.blue, 0, 30 * 20);
        scene.frame();
        EXPECT_EQ(scene.redraws(), 2u);
        EXPECT_EQ(scene.at(38, 38), kCacheStageWhite);
        EXPECT_EQ(scene.at(8, 38), kCacheBlue);

        // Nothing changed: nothing is drawn or painted.
        scene.frame();
        EXPECT_EQ(scene.redraws(), 2u);
        EXPECT_EQ(list.presentRectCount(), 0);

        // Caching turned off draws the sprite as before, from its shapes.
        scene.sprite->setCacheAsBitmap(false);
        scene.frame();
        EXPECT_EQ(scene.redraws(), 2u);
        EXPECT_EQ(scene.at(8, 38), kCacheBlue);
        EXPECT_EQ(scene.at(20, 20), kCacheRed);
    });
}

TEST_F(NodeCacheSurfaceTest, AnOpaqueBackgroundFillsTheSubtreeBoundsCachedOrNot) {
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "drawn");
        withDisplayList([cached](CTPlayer& player, DisplayList& list) {
            CachedSpriteScene scene(player, list);
            scene.sprite->setCacheAsBitmap(cached);
            scene.sprite->setOpaqueBackground(int32_t(kCacheGrey));
            scene.frame();
            EXPECT_EQ(scene.at(8, 8), kCacheRed);
            EXPECT_EQ(scene.at(40, 40), kCacheBlue);
            // Between the squares and to their sides, inside the bounds.
            EXPECT_EQ(scene.at(30, 30), 0xFF000000u | kCacheGrey);
            EXPECT_EQ(scene.at(47, 8), 0xFF000000u | kCacheGrey);
            EXPECT_EQ(scene.at(8, 47), 0xFF000000u | kCacheGrey);
            EXPECT_EQ(scene.at(48, 8), kCacheStageWhite);
            EXPECT_EQ(scene.at(7, 30), kCacheStageWhite);

            // A new colour, then none: the whole area is repainted each time.
            scene.sprite->setOpaqueBackground(0x00FF00);
            scene.frame();
            EXPECT_EQ(scene.at(47, 8), 0xFF00FF00u);
            scene.sprite->setOpaqueBackground(-1);
            scene.frame();
            EXPECT_EQ(scene.at(47, 8), kCacheStageWhite);
            EXPECT_EQ(scene.at(30, 30), kCacheStageWhite);
            EXPECT_EQ(scene.at(8, 8), kCacheRed);
        });
    }
}

TEST_F(NodeCacheSurfaceTest, ACachedSpriteTakesItsColourTransformIntoTheBitmap) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        CachedSpriteScene scene(player, list);
        scene.sprite->setCacheAsBitmap(true);
        scene.frame();
        ColorTransform noRed;
        noRed.redMultiplier = 0;
        noRed.classify();
        scene.sprite->setColorTransform(noRed);
        scene.sprite->setDirty(SObject::kNeedsRedraw);
        scene.frame();
        EXPECT_EQ(scene.redraws(), 2u);
        EXPECT_EQ(scene.at(8, 8), 0xFF000000u);
        EXPECT_EQ(scene.at(40, 40), kCacheBlue);
    });
}

TEST_F(NodeCacheSurfaceTest, AnAlphaAloneIsAppliedWhenTheBitmapIsPaintedWithoutRedrawingIt) {
    uint32_t drawn[2][2];
    for (int cached = 0; cached < 2; cached++) {
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            CachedSpriteScene scene(player, list);
            scene.sprite->setCacheAsBitmap(cached != 0);
            scene.frame();
            ColorTransform half;
            half.alphaMultiplier = 128;
            half.classify();
            scene.sprite->setColorTransform(half);
            scene.sprite->setDirty(SObject::kNeedsRedraw);
            scene.frame();
            EXPECT_EQ(scene.redraws(), cached ? 1u : 0u);
            drawn[cached][0] = scene.at(20, 20);
            drawn[cached][1] = scene.at(40, 40);
        });
    }
    // Half red and half blue over white, as the uncached subtree draws them.
    for (int i = 0; i < 2; i++) {
        for (int shift : {0, 8, 16, 24}) {
            const int uncached = int(drawn[0][i] >> shift & 0xFF);
            const int cached = int(drawn[1][i] >> shift & 0xFF);
            EXPECT_LE(std::abs(cached - uncached), 1) << i << " " << shift;
        }
    }
    EXPECT_EQ(drawn[1][0] >> 16 & 0xFF, 0xFFu);
    EXPECT_NEAR(double(drawn[1][0] >> 8 & 0xFF), 127.5, 1.5);
}

TEST_F(NodeCacheSurfaceTest, ACachedSpriteBlendsAsOneLikeTheGroupItDrawsAsUncached) {
    // Multiply, difference, add and layer over a grey square.
    for (uint8_t mode : {uint8_t(3), uint8_t(7), uint8_t(8), uint8_t(2)}) {
        SCOPED_TRACE(int(mode));
        uint32_t drawn[2][4];
        for (int cached = 0; cached < 2; cached++) {
            withDisplayList([&](CTPlayer& player, DisplayList& list) {
                CachedSpriteScene scene(player, list);
                scene.content.place(list, list.root(),
                                    scene.content.rect(4, 0, 0, 30 * 20, 30 * 20, 0xFF808080), 0, 20 * 20,
                                    20 * 20);
                scene.sprite->setBlendMode(mode);
                scene.sprite->setCacheAsBitmap(cached != 0);
                scene.frame();
                const int32_t probes[4][2] = {{10, 10}, {24, 24}, {40, 40}, {46, 30}};
                for (int i = 0; i < 4; i++)
                    drawn[cached][i] = scene.at(probes[i][0], probes[i][1]);
            });
        }
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(drawn[1][i], drawn[0][i]) << i;
        // Over the grey the red square blends: only the layer leaves it red.
        EXPECT_EQ(drawn[1][1] == kCacheRed, mode == 2);
    }
}

TEST_F(NodeCacheSurfaceTest, ACachedSpriteInsideACachedSpriteIsPaintedIntoTheOuterBitmap) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        CachedSpriteScene scene(player, list);
        // The sprite goes into an outer sprite at (2, 2) pixels.
        SObject* outer = scene.content.place(list, list.root(), scene.content.sprite(11), 2, 2 * 20, 2 * 20);
        SObject* inner = scene.content.place(list, outer, scene.content.sprite(12), 1);
        SObject* square = scene.content.place(
            list, inner, scene.content.rect(3, 0, 0, 4 * 20, 4 * 20, kCacheBlue), 1, 50 * 20, 50 * 20);
        outer->setCacheAsBitmap(true);
        inner->setCacheAsBitmap(true);
        scene.frame();
        EXPECT_EQ(scene.at(52, 52), kCacheBlue);
        EXPECT_EQ(scene.at(56, 56), kCacheStageWhite);
        EXPECT_EQ(outer->cacheSurface()->redrawCount(), 1u);
        EXPECT_EQ(inner->cacheSurface()->redrawCount(), 1u);

        // A change deep inside draws both bitmaps again.
        CachedSpriteScene::moveTo(square, 54 * 20, 50 * 20);
        scene.frame();
        EXPECT_EQ(outer->cacheSurface()->redrawCount(), 2u);
        EXPECT_EQ(inner->cacheSurface()->redrawCount(), 2u);
        EXPECT_EQ(scene.at(52, 53), kCacheStageWhite);
        EXPECT_EQ(scene.at(57, 53), kCacheBlue);
    });
}

// The cached bitmap's pixels, row by row over its placement.
std::vector<uint32_t> cachedPixelsOf(const NodeCacheSurface& surface) {
    std::vector<uint32_t> pixels;
    const Canvas* canvas = surface.canvas();
    if (canvas == nullptr || canvas->bits() == nullptr)
        return pixels;
    const SRECT& placed = surface.placement();
    const int32_t width = placed.xmax - placed.xmin;
    for (int32_t y = 0; y < placed.ymax - placed.ymin; y++) {
        const uint8_t* row = canvas->bits() + int64_t(y) * canvas->rowBytes();
        for (int32_t x = 0; x < width; x++) {
            uint32_t pixel;
            std::memcpy(&pixel, row + 4 * x, 4);
            pixels.push_back(pixel);
        }
    }
    return pixels;
}

// The cached sprite of a scene over a translucent green 40 × 40 backdrop
// (which fixes its bounds), with a red and a blue square at fractional
// pixels; the blue one at (blueX, blueY) twips. Nested: all of it inside a
// cached sprite of its own at (3, 2) pixels in the scene's sprite.
void addPartialRedrawSquares(CachedSpriteScene& scene, bool nested, int32_t blueX, int32_t blueY) {
    SceneContent& content = scene.content;
    SObject* parent = scene.sprite;
    if (nested) {
        parent = content.place(scene.list, scene.sprite, content.sprite(23), 1, 3 * 20, 2 * 20);
        parent->setCacheAsBitmap(true);
    }
    content.place(scene.list, parent, content.rect(20, 0, 0, 40 * 20, 40 * 20, 0x8000C000), 1);
    content.place(scene.list, parent, content.rect(21, 0, 0, 248, 203, 0xC0FF0000), 2, 66, 94);
    scene.blue =
        content.place(scene.list, parent, content.rect(22, 0, 0, 200, 200, 0xFF0000FF), 3, blueX, blueY);
}

TEST_F(NodeCacheSurfaceTest, AChangeInsideRedrawsOnlyItsAreaAndGivesTheBytesOfAWholeRedraw) {
    constexpr int32_t kFromX = 503, kFromY = 509, kToX = 287, kToY = 352;
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "flat");
        std::vector<uint32_t> bitmap[2];
        std::vector<uint32_t> stage[2];
        for (int partial = 0; partial < 2; partial++) {
            withDisplayList([&](CTPlayer& player, DisplayList& list) {
                CachedSpriteScene scene(player, list, false);
                addPartialRedrawSquares(scene, nested, partial ? kFromX : kToX, partial ? kFromY : kToY);
                scene.sprite->setCacheAsBitmap(true);
                scene.frame();
                EXPECT_EQ(scene.redraws(), 1u);
                if (partial) {
                    // The blue square moves onto the red one, inside the bounds.
                    MATRIX m;
                    m.setTranslation(kToX, kToY, MatrixForm::Float);
                    scene.blue->setMatrix(m);
                    scene.blue->setDirty(SObject::kNeedsRedraw);
                    scene.frame();
                    EXPECT_GT(scene.redraws(), 1u);
                    const int64_t redrawn = scene.sprite->cacheSurface()->lastRedrawPixels();
                    EXPECT_GT(redrawn, 0);
                    EXPECT_LT(redrawn, 40 * 40 / 2);
                }
                bitmap[partial] = cachedPixelsOf(*scene.sprite->cacheSurface());
                const std::string path = ::testing::TempDir() + (nested ? "nested-" : "") +
                                         (partial ? "cache-redrawn-in-part.png" : "cache-redrawn-whole.png");
                ASSERT_TRUE(writePng(path, imageOfCanvas(scene.client.lastContext->pixels())));
                for (int32_t y = 0; y < kCacheStageSide; y++)
                    for (int32_t x = 0; x < kCacheStageSide; x++)
                        stage[partial].push_back(scene.at(x, y));
            });
        }
        ASSERT_EQ(bitmap[0].size(), size_t(40 * 40));
        EXPECT_EQ(bitmap[1], bitmap[0]);
        EXPECT_EQ(stage[1], stage[0]);
    }
}

TEST_F(NodeCacheSurfaceTest, ANodeRemovedFromACachedSpriteLeavesItsBitmap) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        CachedSpriteScene scene(player, list);
        // A green square between the two, inside the sprite's bounds.
        SObject* green =
            scene.content.place(list, scene.sprite, scene.content.rect(3, 0, 0, 10 * 20, 10 * 20, 0xFF00FF00),
                                3, 14 * 20, 14 * 20);
        scene.sprite->setCacheAsBitmap(true);
        scene.frame();
        EXPECT_EQ(scene.at(30, 30), 0xFF00FF00u);
        list.removeObject(green, false);
        scene.frame();
        EXPECT_EQ(scene.redraws(), 2u);
        EXPECT_EQ(scene.at(30, 30), kCacheStageWhite);
        EXPECT_EQ(scene.at(20, 20), kCacheRed);
        EXPECT_EQ(scene.at(40, 40), kCacheBlue);
    });
}

TEST_F(NodeCacheSurfaceTest, TheBitmapIsListedInThePlayersCacheStampedWhenDrawnAndPurgedWhenUnused) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        CachedSpriteScene scene(player, list);
        BitmapCache& cache = player.bitmapCache();
        scene.sprite->setCacheAsBitmap(true);
        scene.frame();
        const NodeCacheSurface& surface = *scene.sprite->cacheSurface();
        ASSERT_NE(surface.cacheItem(), nullptr);
        EXPECT_TRUE(surface.cacheItem()->isListed());
        EXPECT_EQ(cache.bucketCount(NodeCacheSurfaceItem::kBucket), 1u);
        EXPECT_EQ(int64_t(cache.bucketBytes(NodeCacheSurfaceItem::kBucket)), surface.canvas()->byteSize());

        // The player's frames age it; the last frame it may stay unused is
        // maxAge after its stamp.
        const uint32_t stamp = surface.cacheItem()->stamp();
        player.advanceFrame();
        EXPECT_EQ(cache.clock(), stamp + 1);
        while (cache.clock() < stamp + cache.maxAge)
            cache.tick();
        EXPECT_NE(surface.canvas(), nullptr);
        cache.tick();
        EXPECT_EQ(surface.canvas(), nullptr);
        EXPECT_EQ(surface.cacheItem(), nullptr);
        EXPECT_EQ(cache.bucketCount(NodeCacheSurfaceItem::kBucket), 0u);
        EXPECT_EQ(cache.bucketBytes(0), 0u);

        // Drawn again when the stage needs it, and every draw stamps it.
        for (int round = 0; round < 2; round++) {
            for (int i = 0; i < 200; i++)
                cache.tick();
            list.invalidateAll();
            scene.frame();
            ASSERT_NE(surface.canvas(), nullptr);
            EXPECT_EQ(surface.cacheItem()->stamp(), cache.clock());
        }
        EXPECT_EQ(scene.redraws(), 2u);
        EXPECT_EQ(scene.at(20, 20), kCacheRed);
        EXPECT_EQ(scene.at(40, 40), kCacheBlue);

        // Pausing purges everything that may go.
        player.pause();
        EXPECT_EQ(surface.canvas(), nullptr);
        player.resume();
    });
}

TEST_F(NodeCacheSurfaceTest, ABitmapDrawnThroughItsCacheMatrixIsPlacedByTheTransformWithoutRedrawing) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        CachedSpriteScene scene(player, list);
        MATRIX identity;
        identity.setIdentity(MatrixForm::Float);
        scene.sprite->setCacheAsBitmap(true);
        scene.sprite->setCacheAsBitmapMatrix(&identity);
        scene.frame();
        EXPECT_EQ(scene.redraws(), 1u);
        EXPECT_EQ(scene.at(20, 20), kCacheRed);
        EXPECT_EQ(scene.at(40, 40), kCacheBlue);
        EXPECT_EQ(scene.at(30, 30), kCacheStageWhite);

        // Half the size and half a pixel along: placed, not drawn again.
        MATRIX half;
        half.setIdentity(MatrixForm::Float);
        half.setFloatScale(0.5f, 0.5f);
        half.tx = 4 * 20 + 10;
        half.ty = 4 * 20;
        scene.sprite->setMatrix(half);
        scene.sprite->setDirty(SObject::kNeedsRedraw);
        scene.frame();
        EXPECT_EQ(scene.redraws(), 1u);
        struct Probe {
            int32_t x, y;
            uint32_t argb;
        };
        // Red now covers (4.5..14.5, 4..14), blue (19.5..24.5, 19..24).
        const Probe halved[] = {{8, 8, kCacheRed},          {13, 12, kCacheRed},
                                {21, 21, kCacheBlue},       {23, 22, kCacheBlue},
                                {17, 17, kCacheStageWhite}, {27, 27, kCacheStageWhite},
                                {40, 40, kCacheStageWhite}};
        for (const Probe& p : halved)
            EXPECT_EQ(scene.at(p.x, p.y), p.argb) << p.x << "," << p.y;
        ASSERT_TRUE(writePng(::testing::TempDir() + "cache-matrix-halved.png",
                             imageOfCanvas(scene.client.lastContext->pixels())));

        // A new cache matrix draws the bitmap again, at its scale.
        MATRIX twice;
        twice.setIdentity(MatrixForm::Float);
        twice.setFloatScale(2.0f, 2.0f);
        scene.sprite->setCacheAsBitmapMatrix(&twice);
        scene.frame();
        EXPECT_EQ(scene.redraws(), 2u);
        const SRECT placed = scene.sprite->cacheSurface()->placement();
        EXPECT_EQ(placed.xmax - placed.xmin, 80);
        EXPECT_EQ(scene.at(8, 8), kCacheRed);
        EXPECT_EQ(scene.at(21, 21), kCacheBlue);

        // Without one, the bitmap follows the node's transform again: it
        // covers the pixels 4 to 25 of the stage.
        scene.sprite->setCacheAsBitmapMatrix(nullptr);
        scene.frame();
        EXPECT_EQ(scene.redraws(), 3u);
        const SRECT onStage = scene.sprite->cacheSurface()->placement();
        EXPECT_EQ(onStage.xmin, 4);
        EXPECT_EQ(onStage.xmax, 25);
        EXPECT_EQ(scene.at(21, 21), kCacheBlue);
    });
}

TEST_F(NodeCacheSurfaceTest, ACachedShapeTurnedThroughItsCacheMatrixKeepsItsBitmap) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        CachedSpriteScene scene(player, list, false);
        SObject* shape =
            scene.content.place(list, list.root(), scene.content.rect(40, 0, 0, 20 * 20, 20 * 20, kCacheRed),
                                2, 20 * 20, 20 * 20);
        MATRIX identity;
        identity.setIdentity(MatrixForm::Float);
        shape->setCacheAsBitmap(true);
        shape->setCacheAsBitmapMatrix(&identity);
        scene.frame();
        EXPECT_EQ(shape->cacheSurface()->redrawCount(), 1u);
        EXPECT_EQ(scene.at(21, 30), kCacheRed);

        // A quarter turn about its corner, then moved: (24..44, 20..40).
        MATRIX turned;
        turned.setIdentity(MatrixForm::Float);
        turned.setValues(0, 1, -1, 0, 44 * 20, 20 * 20);
        shape->setMatrix(turned);
        shape->setDirty(SObject::kNeedsRedraw);
        scene.frame();
        EXPECT_EQ(shape->cacheSurface()->redrawCount(), 1u);
        EXPECT_EQ(scene.at(21, 30), kCacheStageWhite);
        EXPECT_EQ(scene.at(25, 21), kCacheRed);
        EXPECT_EQ(scene.at(43, 39), kCacheRed);
        EXPECT_EQ(scene.at(45, 30), kCacheStageWhite);
    });
}

TEST_F(NodeCacheSurfaceTest, TheBitmapOfATextNodeIsNeverPurged) {
    struct KindCase {
        uint8_t kind;
        bool kept;
    };
    const KindCase cases[] = {{SCharacter::kShape, false}, {SCharacter::kStaticText, true}};
    for (const KindCase& c : cases) {
        SCOPED_TRACE(int(c.kind));
        withDisplayList([&c](CTPlayer& player, DisplayList& list) {
            CachedSpriteScene scene(player, list);
            SCharacter* character =
                scene.content.define(30, c.kind, c.kind == SCharacter::kShape ? 32 : 11, {});
            character->bounds = {0, 100, 0, 100};
            SObject* node = scene.content.place(list, list.root(), character, 5, 50 * 20, 50 * 20);
            node->setCacheAsBitmap(true);
            scene.frame();
            ASSERT_NE(node->cacheSurface()->canvas(), nullptr);
            player.bitmapCache().trimOlderThan(0xFFFFFFFFu);
            EXPECT_EQ(node->cacheSurface()->canvas() != nullptr, c.kept);
        });
    }
}

}  // namespace

namespace {

TEST_F(NodeCacheSurfaceTest, ABitmapPurgedAfterAMoveByAPartOfAPixelComesBackAtTheSamePhase) {
    // Drawn at 8 pixels, moved a quarter pixel right: the purged bitmap is
    // drawn again as it was, not at the quarter pixel; one whose content
    // changed takes the phase of where the node is.
    for (bool contentChanged : {false, true}) {
        withDisplayList([contentChanged](CTPlayer& player, DisplayList& list) {
            CachedSpriteScene scene(player, list);
            // An edge between pixels, which the phase shows in.
            scene.content.place(list, scene.sprite, scene.content.rect(5, 0, 0, 3 * 20 + 7, 3 * 20, 0xFF00C000), 3,
                                30 * 20, 2 * 20);
            scene.sprite->setCacheAsBitmap(true);
            scene.frame();
            const std::vector<uint32_t> before = cachedPixelsOf(*scene.sprite->cacheSurface());
            CachedSpriteScene::moveTo(scene.sprite, 8 * 20 + 5, 8 * 20);
            scene.frame();
            scene.sprite->cacheSurface()->purgeCanvas();
            if (contentChanged)
                scene.sprite->cacheSurface()->markStale();
            scene.sprite->setDirty(SObject::kNeedsRedraw);
            scene.frame();
            EXPECT_EQ(scene.redraws(), 2u);
            ASSERT_NE(scene.sprite->cacheSurface()->canvas(), nullptr);
            if (contentChanged)
                EXPECT_NE(cachedPixelsOf(*scene.sprite->cacheSurface()), before);
            else
                EXPECT_EQ(cachedPixelsOf(*scene.sprite->cacheSurface()), before);
        });
    }
}

}  // namespace
