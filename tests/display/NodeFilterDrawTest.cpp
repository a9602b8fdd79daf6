// Filters and cached masks on display nodes, on a headless view: the
// filters' output is what the chain gives for the node's own bitmap, the
// colour transform comes after the filters, a change inside redraws only
// its reach, and a cached mask cuts by its alpha.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/NodeCacheSurface.h"
#include "display/filters/BlurFilter.h"
#include "display/filters/ColorMatrixFilter.h"
#include "display/filters/DropShadowFilter.h"
#include "display/filters/FilterChain.h"
#include "display/filters/FilterList.h"
#include "display/filters/FilterSurfaces.h"
#include "diagnostics/PlayerDebugger.h"
#include "player/view/View.h"
#include "render/software/Canvas.h"
#include "render/software/ColorTransform.h"
#include "render/software/SurfacePixels.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;
using NodeFilterDrawTest = DisplayTreeTest;

constexpr int32_t kFilterStageSide = 64;
constexpr uint32_t kFilterWhite = 0xFFFFFFFF;

// A 64 × 64 white stage at 4× anti-aliasing with a sprite at (12, 12)
// pixels holding a red 20 × 20 square and a blue 8 × 8 one at (14, 14).
struct FilteredSpriteScene {
    FilteredSpriteScene(CorePlayer& player, DisplayList& list)
        : list(list), content(player, 10), client(kFilterStageSide, kFilterStageSide) {
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kFilterStageSide * 20, 0, kFilterStageSide * 20});
        list.setCamera({0, kFilterStageSide * 20, 0, kFilterStageSide * 20},
                       {0, kFilterStageSide, 0, kFilterStageSide}, 2, StageCamera::kShowAll);
        sprite = content.place(list, list.root(), content.sprite(10), 1, 12 * 20, 12 * 20);
        content.place(list, sprite, content.rect(1, 0, 0, 20 * 20, 20 * 20, 0xFFFF0000), 1);
        blue = content.place(list, sprite, content.rect(2, 0, 0, 8 * 20, 8 * 20, 0xFF0000FF), 2, 14 * 20,
                             14 * 20);
        view = new coreplayer::View(&list, &client);
    }
    ~FilteredSpriteScene() { delete view; }

    uint32_t at(int32_t x, int32_t y) const { return client.lastContext->pixels().pixel32(x, y); }
    void frame() {
        list.render();
        list.clearPresentRects();
    }
    NodeCacheSurface& surface() const { return *sprite->cacheSurface(); }

    DisplayList& list;
    SceneContent content;
    HeadlessViewClient client;
    coreplayer::View* view = nullptr;
    SObject* sprite = nullptr;
    SObject* blue = nullptr;
};

std::vector<uint32_t> canvasPixels(const Canvas& canvas) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < canvas.height(); y++) {
        const uint8_t* row = canvas.bits() + int64_t(y) * canvas.rowBytes();
        for (int32_t x = 0; x < canvas.width(); x++) {
            uint32_t pixel;
            std::memcpy(&pixel, row + 4 * x, 4);
            pixels.push_back(pixel);
        }
    }
    return pixels;
}

struct FilterCase {
    const char* name;
    std::function<void(FilterList&)> fill;
    bool withColour;
};

const FilterCase kFilterCases[] = {
    {"blur", [](FilterList& l) { l.append(new BlurFilter()); }, false},
    {"glow and colour transform",
     [](FilterList& l) {
         auto* glow = new GlowFilter();
         glow->blurX = glow->blurY = 6;
         l.append(glow);
     },
     true},
    {"shadow then blur, colour transform",
     [](FilterList& l) {
         l.append(new DropShadowFilter());
         auto* blur = new BlurFilter();
         blur->blurX = 3;
         blur->quality = 2;
         l.append(blur);
     },
     true},
};

ColorTransform tintingTransform() {
    ColorTransform tint;
    tint.redMultiplier = 128;
    tint.greenOffset = 60;
    tint.classify();
    return tint;
}

TEST_F(NodeFilterDrawTest, AFilteredNodePaintsTheChainOverItsBitmapThenItsColourTransform) {
    for (const FilterCase& c : kFilterCases) {
        SCOPED_TRACE(c.name);
        FilterList filters;
        c.fill(filters);
        // The node's own bitmap, cached without filters or colour.
        std::unique_ptr<PixelCanvas> own;
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            FilteredSpriteScene scene(player, list);
            scene.sprite->setCacheAsBitmap(true);
            scene.frame();
            const Canvas& bitmap = *scene.surface().canvas();
            const SRECT placed = scene.surface().placement();
            own = std::make_unique<PixelCanvas>(placed.xmax - placed.xmin, placed.ymax - placed.ymin,
                                                kCanvasFormat8888);
            const std::vector<uint32_t> all = canvasPixels(bitmap);
            for (int32_t y = 0; y < own->height(); y++)
                for (int32_t x = 0; x < own->width(); x++)
                    own->setPixel32(x, y, all[size_t(y) * bitmap.width() + x]);
        });
        const SRECT whole{0, own->width(), 0, own->height()};
        const SRECT reach = filterChainBounds(filters, whole, whole, 1, {});
        PixelCanvas expected(reach.xmax - reach.xmin, reach.ymax - reach.ymin, kCanvasFormat8888);
        FilterContext context;
        context.makeCanvas = makeFilterSurface;
        ASSERT_TRUE(applyFilterChain(filters, *own, own->width(), own->height(), expected, {}, context));
        if (c.withColour)
            applyColorTransformToCanvas(&expected, {0, expected.width(), 0, expected.height()},
                                        tintingTransform(), nullptr);

        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            FilteredSpriteScene scene(player, list);
            scene.sprite->setFilters(&filters);
            if (c.withColour)
                scene.sprite->setColorTransform(tintingTransform());
            scene.frame();
            const Canvas* output = scene.surface().filterCanvas();
            ASSERT_NE(output, nullptr);
            EXPECT_EQ(canvasPixels(*output), expected.pixels32());
            const SRECT painted = scene.surface().paintedPlacement();
            EXPECT_EQ(painted.xmin, 12 + reach.xmin);
            EXPECT_EQ(painted.ymax, 12 + reach.ymax);
            // The output reaches beyond the node on the stage; far from it
            // the stage is untouched.
            EXPECT_NE(scene.at(11, 20), kFilterWhite);
            EXPECT_EQ(scene.at(2, 2), kFilterWhite);

            // The filters removed: the node draws plain again.
            scene.sprite->setFilters(nullptr);
            scene.frame();
            EXPECT_EQ(scene.surface().filterCanvas(), nullptr);
            EXPECT_EQ(scene.at(11, 20), kFilterWhite);
        });
    }
}

TEST_F(NodeFilterDrawTest, OneFilterAndASmallChangeRecomputeOnlyItsReachWithTheBytesOfAWholeRedraw) {
    std::vector<uint32_t> output[2];
    for (int partial = 0; partial < 2; partial++) {
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            FilteredSpriteScene scene(player, list);
            FilterList filters;
            filters.append(new BlurFilter());
            scene.sprite->setFilters(&filters);
            // The blue square moves inside the red one: the bounds stay.
            MATRIX here, there;
            here.setTranslation(2 * 20, 2 * 20, MatrixForm::Float);
            there.setTranslation(5 * 20, 4 * 20, MatrixForm::Float);
            scene.blue->setMatrix(partial ? here : there);
            scene.frame();
            EXPECT_EQ(scene.surface().redrawCount(), 1u);
            if (partial) {
                scene.blue->setMatrix(there);
                scene.blue->setDirty(SObject::kNeedsRedraw);
                scene.frame();
                EXPECT_GT(scene.surface().redrawCount(), 1u);
                // The two places of the square, grown by the 2-pixel margin
                // and, on the right and bottom, the last pixel's coverage.
                EXPECT_LE(scene.surface().lastRedrawPixels(), (11 + 4 + 1) * (10 + 4 + 1));
            }
            output[partial] = canvasPixels(*scene.surface().filterCanvas());
        });
    }
    ASSERT_FALSE(output[0].empty());
    EXPECT_EQ(output[1], output[0]);
}

TEST_F(NodeFilterDrawTest, ACachedMaskCutsACachedNodeByItsAlpha) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        FilteredSpriteScene scene(player, list);
        // A half-transparent 10 × 10 mask over the red square's corner.
        SObject* mask = scene.content.place(list, list.root(), scene.content.sprite(11), 2, 8 * 20, 8 * 20);
        scene.content.place(list, mask, scene.content.rect(3, 0, 0, 10 * 20, 10 * 20, 0x80000000), 1);
        for (bool maskCached : {false, true}) {
            SCOPED_TRACE(maskCached ? "bitmap mask" : "outline mask");
            mask->setCacheAsBitmap(maskCached);
            scene.sprite->setCacheAsBitmap(true);
            scene.sprite->setMask(mask);
            scene.sprite->setDirty(SObject::kNeedsRedraw);
            scene.frame();
            // Outside the mask: the stage.
            EXPECT_EQ(scene.at(13, 20), kFilterWhite);
            EXPECT_EQ(scene.at(20, 13), kFilterWhite);
            const uint32_t inside = scene.at(14, 14);
            if (maskCached) {
                // Half the red over white, and none of it outside the mask in
                // the node's own bitmap.
                EXPECT_EQ(inside >> 16 & 0xFF, 0xFFu);
                EXPECT_NEAR(int(inside & 0xFF), 0x7F, 1);
                const std::vector<uint32_t> bitmap = canvasPixels(*scene.surface().canvas());
                const int32_t stride = scene.surface().canvas()->width();
                EXPECT_EQ(bitmap[size_t(10) * stride + 10], 0u);
                EXPECT_NE(bitmap[size_t(2) * stride + 2], 0u);
            } else {
                EXPECT_EQ(inside, 0xFFFF0000u);
            }
        }
    });
}

TEST_F(NodeFilterDrawTest, AFractionalTranslationSnapsTheBitmapOutwardToWholePixels) {
    struct Case {
        int32_t xTwips, yTwips;
        SRECT placement;
    };
    const Case cases[] = {
        {12 * 20, 12 * 20, {12, 34, 12, 34}},
        {12 * 20 + 5, 12 * 20 + 10, {12, 35, 12, 35}},
        {-(3 * 20 + 5), 20 * 20 + 15, {-4, 19, 20, 43}},
    };
    for (const Case& c : cases) {
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            FilteredSpriteScene scene(player, list);
            scene.sprite->setCacheAsBitmap(true);
            MATRIX m;
            m.setTranslation(c.xTwips, c.yTwips, MatrixForm::Float);
            scene.sprite->setMatrix(m);
            scene.frame();
            const SRECT placed = scene.surface().placement();
            EXPECT_EQ(placed.xmin, c.placement.xmin) << c.xTwips;
            EXPECT_EQ(placed.xmax, c.placement.xmax) << c.xTwips;
            EXPECT_EQ(placed.ymin, c.placement.ymin) << c.yTwips;
            EXPECT_EQ(placed.ymax, c.placement.ymax) << c.yTwips;
        });
    }
}

// Scroll rectangle (10, 10, 10 × 10) pixels on the scene's sprite: the
// content from (10, 10) shows at the sprite's origin (12, 12), clipped to
// 10 × 10 pixels.
constexpr SRECT kSceneScroll{10 * 20, 20 * 20, 10 * 20, 20 * 20};

TEST_F(NodeFilterDrawTest, AScrollRectangleShowsItsPartOfTheContentClippedCachedOrNot) {
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "drawn");
        withDisplayList([cached](CTPlayer& player, DisplayList& list) {
            FilteredSpriteScene scene(player, list);
            scene.sprite->setCacheAsBitmap(cached);
            scene.sprite->setScrollRect(&kSceneScroll);
            scene.frame();
            struct Probe {
                int32_t x, y;
                uint32_t argb;
            };
            const Probe probes[] = {{12, 12, 0xFFFF0000},   {15, 15, 0xFFFF0000},   {16, 16, 0xFF0000FF},
                                    {21, 21, 0xFF0000FF},   {22, 21, kFilterWhite}, {21, 22, kFilterWhite},
                                    {11, 12, kFilterWhite}, {30, 30, kFilterWhite}};
            for (const Probe& p : probes)
                EXPECT_EQ(scene.at(p.x, p.y), p.argb) << p.x << "," << p.y;
            // Scrolled by 4 pixels right: the content moves left, the red
            // square ends at content 20, stage 18.
            const SRECT further{14 * 20, 24 * 20, 10 * 20, 20 * 20};
            scene.sprite->setScrollRect(&further);
            scene.frame();
            EXPECT_EQ(scene.at(12, 16), 0xFF0000FF);
            EXPECT_EQ(scene.at(17, 12), 0xFFFF0000);
            EXPECT_EQ(scene.at(18, 12), kFilterWhite);
            EXPECT_EQ(scene.at(19, 21), 0xFF0000FF);
            EXPECT_EQ(scene.at(20, 21), kFilterWhite);
        });
    }
}

TEST_F(NodeFilterDrawTest, ANodeUnderAScrollRectangleNeverInvalidatesOutsideItAndPointsOutsideMiss) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        FilteredSpriteScene scene(player, list);
        scene.sprite->setScrollRect(&kSceneScroll);
        scene.frame();
        // The clip on the stage, in sub-pixels.
        SRECT clip;
        MATRIX placed = scene.sprite->matrix();
        MATRIX stage = list.getDisplayMatrix();
        MATRIX::concat(placed, stage, placed);
        scene.sprite->scrollClipBounds(placed, clip);
        ASSERT_FALSE(clip.isEmpty());

        // The blue square moves far outside the clip and back partly in.
        for (int32_t to : {40 * 20, 6 * 20}) {
            list.stageSurface()->clearDirtyRects();
            MATRIX m;
            m.setTranslation(to, to, MatrixForm::Float);
            scene.blue->setMatrix(m);
            scene.blue->setDirty(SObject::kNeedsRedraw);
            list.root()->updateDirty(list.getDisplayMatrix(), nullptr, false, true);
            const RasterTarget& surface = *list.stageSurface();
            ASSERT_GT(surface.dirtyCount(), 0) << to;
            for (int32_t i = 0; i < surface.dirtyCount(); i++) {
                const SRECT& area = surface.dirtyRect(i);
                // Grown by the dirty margin at most.
                EXPECT_GE(area.xmin, clip.xmin - 8) << to;
                EXPECT_LE(area.xmax, clip.xmax + 8) << to;
                EXPECT_GE(area.ymin, clip.ymin - 8) << to;
                EXPECT_LE(area.ymax, clip.ymax + 8) << to;
            }
            scene.frame();
        }
        // The red square lies under the clip at (13, 13) and beyond it at
        // (23, 13) of the stage (content 11 and 21): only the first hits.
        EXPECT_EQ(list.hitTestPoint({13 * 20, 13 * 20}) != nullptr, true);
        EXPECT_EQ(list.hitTestPoint({23 * 20 + 10, 13 * 20}), nullptr);
        EXPECT_EQ(list.hitTestPoint({13 * 20, 23 * 20 + 10}), nullptr);
    });
}

TEST_F(NodeFilterDrawTest, AScrollRectangleInsideOneShapeShowsThatShapeAllOver) {
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "drawn");
        withDisplayList([cached](CTPlayer& player, DisplayList& list) {
            FilteredSpriteScene scene(player, list);
            scene.sprite->setCacheAsBitmap(cached);
            // Inside the red square on every side.
            const SRECT inside{2 * 20, 8 * 20, 3 * 20, 9 * 20};
            scene.sprite->setScrollRect(&inside);
            scene.frame();
            for (int32_t y = 10; y < 20; y++)
                for (int32_t x = 10; x < 20; x++) {
                    const bool shown = x >= 12 && x < 18 && y >= 12 && y < 18;
                    EXPECT_EQ(scene.at(x, y), shown ? 0xFFFF0000u : kFilterWhite) << x << "," << y;
                }
        });
    }
}

}  // namespace

namespace {

TEST_F(NodeFilterDrawTest, MaskBoundsMeasureASubtreeUnlessItDrawsFromPixelsOfItsOwn) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        FilteredSpriteScene scene(player, list);
        MATRIX stage = list.getDisplayMatrix();
        SRECT bounds;
        // The red and the blue square at (12, 12): 22 × 22 pixels, in
        // sub-pixels of AA 4.
        ASSERT_TRUE(scene.sprite->maskBounds(stage, bounds));
        EXPECT_EQ(bounds.xmin, 12 * 4);
        EXPECT_EQ(bounds.xmax, 34 * 4);
        EXPECT_EQ(bounds.ymax, 34 * 4);
        // Under a scroll rectangle: the rectangle.
        scene.sprite->setScrollRect(&kSceneScroll);
        ASSERT_TRUE(scene.sprite->maskBounds(stage, bounds));
        EXPECT_EQ(bounds.xmin, 12 * 4);
        EXPECT_EQ(bounds.xmax, 22 * 4);
        scene.sprite->setScrollRect(nullptr);
        // A cached node anywhere below cannot be measured.
        scene.blue->setCacheAsBitmap(true);
        EXPECT_FALSE(scene.sprite->maskBounds(stage, bounds));
    });
}

}  // namespace

namespace {

TEST_F(NodeFilterDrawTest, AScriptMaskOutsideACachedAncestorClipsWhereItStandsOnTheStage) {
    // The blue square (26..34 pixels) inside the sprite is masked by a
    // root-level outline over 24..30: drawn into the sprite's bitmap (placed
    // at 12, 12, or through a cacheAsBitmapMatrix), the clip lands where it
    // stands on the stage, as it does with the sprite drawn uncached.
    const MATRIX doubleScale = [] {
        MATRIX m;
        m.setIdentity(MatrixForm::Float);
        m.a.real = m.d.real = 2.0f;
        return m;
    }();
    for (const MATRIX* cacheMatrix : {static_cast<const MATRIX*>(nullptr), &doubleScale}) {
        std::vector<uint32_t> shown[2];
        for (bool cached : {false, true}) {
            SCOPED_TRACE(cached ? (cacheMatrix ? "cached through a matrix" : "cached") : "uncached");
            withDisplayList([&](CTPlayer& player, DisplayList& list) {
                FilteredSpriteScene scene(player, list);
                SObject* mask =
                    scene.content.place(list, list.root(), scene.content.sprite(11), 2, 24 * 20, 24 * 20);
                scene.content.place(list, mask, scene.content.rect(3, 0, 0, 6 * 20, 6 * 20, 0xFF000000), 1);
                scene.blue->setMask(mask);
                scene.sprite->setCacheAsBitmap(cached);
                if (cached)
                    scene.sprite->setCacheAsBitmapMatrix(cacheMatrix);
                scene.frame();
                for (int32_t y = 0; y < kFilterStageSide; y++)
                    for (int32_t x = 0; x < kFilterStageSide; x++)
                        shown[cached].push_back(scene.at(x, y));
                // Inside the mask and the blue square; the red below it
                // outside the mask.
                const uint32_t inside = scene.at(28, 28), outside = scene.at(31, 31);
                EXPECT_GT(inside & 0xFF, 0xC0u);
                EXPECT_LT(inside >> 16 & 0xFF, 0x40u);
                EXPECT_GT(outside >> 16 & 0xFF, 0xC0u);
                EXPECT_LT(outside & 0xFF, 0x40u);
            });
        }
        if (cacheMatrix == nullptr) {
            EXPECT_EQ(shown[1], shown[0]);
        }
    }
}

}  // namespace

namespace {

TEST_F(NodeFilterDrawTest, ABitmapNoLongerWantedRepaintsAllItCoveredAndGoesAtTheDirtyPass) {
    // A drop shadow reaches past the red square (12..32 pixels) to the
    // lower right. Taking the filters off (the node shown or hidden at the
    // same time) repaints the whole shadow and drops both canvases before
    // anything draws.
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden too" : "shown");
        withDisplayList([&](CTPlayer& player, DisplayList& list) {
            FilteredSpriteScene scene(player, list);
            FilterList filters;
            filters.append(new DropShadowFilter());
            scene.sprite->setFilters(&filters);
            scene.frame();
            ASSERT_NE(scene.surface().filterCanvas(), nullptr);
            ASSERT_NE(scene.at(34, 34), kFilterWhite);
            scene.sprite->setFilters(nullptr);
            if (hide)
                scene.sprite->setFlag(SObject::kVisible, false);
            list.calcDirty();
            EXPECT_EQ(scene.surface().canvas(), nullptr);
            EXPECT_EQ(scene.surface().filterCanvas(), nullptr);
            scene.frame();
            EXPECT_EQ(scene.at(34, 34), kFilterWhite);
            EXPECT_EQ(scene.at(20, 20), hide ? kFilterWhite : 0xFFFF0000u);
        });
    }
}

}  // namespace

namespace {

TEST_F(NodeFilterDrawTest, AFilteredBitmapTooLargeDrawsUncachedAndWarnsTheDebuggerOnceUntilItFits) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        FilteredSpriteScene scene(player, list);
        PlayerDebugger debugger;
        debugger.setConnected(true);
        player.setDebugger(&debugger);
        FilterList filters;
        filters.append(new BlurFilter());
        scene.sprite->setFilters(&filters);
        // A 90-pixel bar in the sprite, stretched to 9000 pixels: wider
        // than any cached bitmap.
        SObject* bar =
            scene.content.place(list, scene.sprite, scene.content.rect(4, 0, 0, 90 * 20, 2 * 20, 0xFF00FF00), 3);
        const SRECT tooWide = filterChainBounds(filters, {0, 9000, 0, 22}, {0, 9000, 0, 22}, 1, {});
        const std::string warning = "Notice #99 " + std::to_string(tooWide.xmax - tooWide.xmin) + " " +
                                    std::to_string(tooWide.ymax - tooWide.ymin);
        MATRIX narrow;
        narrow.setIdentity(MatrixForm::Float);
        MATRIX wide = narrow;
        wide.a.real = 100.0f;
        struct Step {
            const MATRIX* bar;
            size_t warnings;  // in all, after the frame
            bool cached;
        };
        const Step steps[] = {{&wide, 1, false}, {&wide, 1, false}, {&narrow, 1, true}, {&wide, 2, false}};
        for (const Step& step : steps) {
            bar->setMatrix(*step.bar);
            bar->setDirty(SObject::kNeedsRedraw);
            scene.frame();
            ASSERT_EQ(debugger.notices().size(), step.warnings);
            EXPECT_EQ(debugger.notices().back().kind, 3);
            EXPECT_EQ(debugger.notices().back().id, 99);
            EXPECT_EQ(debugger.notices().back().text, warning);
            EXPECT_EQ(scene.surface().filterCanvas() != nullptr, step.cached);
            // Drawn either way.
            EXPECT_EQ(scene.at(20, 20), 0xFFFF0000u);
        }
        player.setDebugger(nullptr);
    });
}

}  // namespace

namespace {

TEST_F(NodeFilterDrawTest, ACachedScrollRectangleMovedByWholePixelsMovesItsPixelsAndRedrawsTheUncoveredStrips) {
    // From kSceneScroll (10 × 10 pixels): the bitmap after the move has the
    // bytes of one drawn at the new position at once, and only the strips
    // the move uncovered were drawn again (all of it where the content moves
    // by a part of a pixel, or further than the bitmap).
    struct Case {
        const char* name;
        int32_t dx, dy;  // twips
        int64_t redrawn;
    };
    const Case cases[] = {
        {"right", 3 * 20, 0, 3 * 10},         {"down", 0, 4 * 20, 4 * 10},
        {"up and left", -2 * 20, -3 * 20, 2 * 10 + 8 * 3}, {"half a pixel", 10, 0, 10 * 10},
        {"past the bitmap", 12 * 20, 0, 10 * 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SRECT moved{kSceneScroll.xmin + c.dx, kSceneScroll.xmax + c.dx, kSceneScroll.ymin + c.dy,
                          kSceneScroll.ymax + c.dy};
        std::vector<uint32_t> stage[2], bitmap[2];
        for (int scrolled = 0; scrolled < 2; scrolled++) {
            withDisplayList([&](CTPlayer& player, DisplayList& list) {
                FilteredSpriteScene scene(player, list);
                // Edges between pixels, which a move by a part of a pixel
                // would shift.
                scene.content.place(list, scene.sprite,
                                    scene.content.rect(5, 0, 0, 7 * 20 + 5, 5 * 20 + 15, 0xFF00C000), 3,
                                    9 * 20 + 10, 11 * 20 + 7);
                // A veil over all the scroll rectangle shows at every
                // position, so that the bitmap keeps its size.
                scene.content.place(list, scene.sprite,
                                    scene.content.rect(6, 0, 0, 40 * 20, 40 * 20, 0x40FFFF00), 4);
                scene.sprite->setCacheAsBitmap(true);
                scene.sprite->setScrollRect(scrolled ? &kSceneScroll : &moved);
                scene.frame();
                if (scrolled) {
                    const uint32_t drawn = scene.surface().redrawCount();
                    scene.sprite->setScrollRect(&moved);
                    scene.frame();
                    EXPECT_GT(scene.surface().redrawCount(), drawn);
                    EXPECT_EQ(scene.surface().lastRedrawPixels(), c.redrawn);
                }
                for (int32_t y = 0; y < kFilterStageSide; y++)
                    for (int32_t x = 0; x < kFilterStageSide; x++)
                        stage[scrolled].push_back(scene.at(x, y));
                bitmap[scrolled] = canvasPixels(*scene.surface().canvas());
            });
        }
        EXPECT_EQ(bitmap[1], bitmap[0]);
        EXPECT_EQ(stage[1], stage[0]);
    }
}

}  // namespace
