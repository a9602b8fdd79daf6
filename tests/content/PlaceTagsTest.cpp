// The display-list control tags of a timeline: PlaceObject to PlaceObject3
// placing, moving and naming nodes under the timeline's node, names that
// must end inside their tag, filter lists read past, RemoveObject and
// SetTabIndex.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "display/NodeCacheSurface.h"
#include "display/PlaceInfo.h"
#include "display/filters/DisplayFilter.h"
#include "display/filters/FilterList.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "player/CorePlayer.h"
#include "render/software/ColorTransform.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/swfgen/SwfDisplayTags.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

using namespace SwfGen;

constexpr uint16_t kPlaceShapeId = 1;
constexpr uint16_t kPlaceBitmapId = 2;

class PlaceTagsTest : public player_testing::PlayerTest {
protected:
    // A timeline that defines a shape (id 1) and a bitmap (id 2), then runs
    // the given frames: each a list of tags before its ShowFrame.
    void playFrames(const std::vector<std::function<void(SwfTimelineWriter&)>>& frames,
                    const std::function<void(CorePlayer&, ScriptPlayer*)>& check, uint8_t version = 8) {
        SwfTimelineWriter timeline;
        timeline.defineShape(kPlaceShapeId, SRECT{0, 200, 0, 200});
        timeline.defineBits(kPlaceBitmapId, {});
        for (const auto& frame : frames) {
            frame(timeline);
            timeline.showFrame();
        }
        timeline.end();
        SwfHeader header;
        header.version = version;  // no script content
        header.frameCount = uint16_t(frames.size());
        const std::vector<uint8_t> file = writeSwfFile(header, timeline.tags(), SwfCompression::None);
        ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
            ScriptPlayer* root = player.rootPlayer();
            content_testing::feedSwf(root, file);
            ASSERT_EQ(root->status(), 0);
            check(player, root);
        }));
    }

    static SObject* nodeAtDepth(ScriptPlayer* root, int32_t depth) {
        if (root->rootNode() == nullptr)
            return nullptr;
        for (SObject* child = root->rootNode()->firstChild(); child != nullptr; child = child->nextSibling())
            if (child->depth() == depth)
                return child;
        return nullptr;
    }

    static int childCount(ScriptPlayer* root) {
        int count = 0;
        for (SObject* child = root->rootNode()->firstChild(); child != nullptr; child = child->nextSibling())
            count++;
        return count;
    }
};

MATRIX placeTranslation(int32_t x, int32_t y) {
    MATRIX matrix;
    matrix.setTranslation(x, y, MatrixForm::Fixed);
    return matrix;
}

// PlaceObject2 (or 3 with a u16 of flags) placing the shape with a matrix.
void placeShape2(SwfTimelineWriter& timeline, uint16_t depth, int32_t x) {
    SwfBuffer body;
    body.ui8(PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix);
    body.ui16(depth);
    body.ui16(kPlaceShapeId);
    body.matrix(placeTranslation(x, 0));
    timeline.tag(SwfTag::kPlaceObject2, body);
}

TEST_F(PlaceTagsTest, PlaceObjectEndingAfterItsMatrixHasTheIdentityColourTransform) {
    ColorTransform tint;
    tint.redMultiplier = 128;
    tint.classify();
    playFrames({[&](SwfTimelineWriter& timeline) {
                   SwfBuffer bare;
                   bare.ui16(kPlaceShapeId);
                   bare.ui16(3);
                   bare.matrix(placeTranslation(40, 60));
                   timeline.tag(SwfTag::kPlaceObject, bare);
                   SwfBuffer tinted;
                   tinted.ui16(kPlaceShapeId);
                   tinted.ui16(4);
                   tinted.matrix(placeTranslation(0, 0));
                   tinted.colorTransform(tint, false);
                   timeline.tag(SwfTag::kPlaceObject, tinted);
               }},
               [](CorePlayer& player, ScriptPlayer* root) {
                   root->advanceFrame(1, false);
                   SObject* bare = nodeAtDepth(root, 3);
                   ASSERT_NE(bare, nullptr);
                   EXPECT_EQ(bare->character()->id(), kPlaceShapeId);
                   EXPECT_EQ(bare->matrix().tx, 40);
                   EXPECT_EQ(bare->matrix().ty, 60);
                   EXPECT_FALSE(bare->aux().colorTransform.hasTerms());
                   SObject* tinted = nodeAtDepth(root, 4);
                   ASSERT_NE(tinted, nullptr);
                   EXPECT_EQ(tinted->aux().colorTransform.redMultiplier, 128);
                   EXPECT_FALSE(player.contentError());
               });
}

TEST_F(PlaceTagsTest, PlaceObject3WithHasImageAndAShapePlacesNothing) {
    playFrames({[](SwfTimelineWriter& timeline) {
                   SwfBuffer body;
                   body.ui16(PlaceInfo::kHasCharacter | 0x1000);
                   body.ui16(1);
                   body.ui16(kPlaceShapeId);
                   timeline.tag(SwfTag::kPlaceObject3, body);
               }},
               [](CorePlayer&, ScriptPlayer* root) {
                   root->advanceFrame(1, false);
                   EXPECT_EQ(childCount(root), 0);
               });
}

TEST_F(PlaceTagsTest, AMoveChangesOnlyWhatItCarries) {
    playFrames({[](SwfTimelineWriter& timeline) { placeShape2(timeline, 1, 100); },
                [](SwfTimelineWriter& timeline) {
                    SwfBuffer moveOnly;
                    moveOnly.ui8(PlaceInfo::kMove);
                    moveOnly.ui16(1);
                    timeline.tag(SwfTag::kPlaceObject2, moveOnly);
                },
                [](SwfTimelineWriter& timeline) {
                    SwfBuffer move;
                    move.ui8(PlaceInfo::kMove | PlaceInfo::kHasMatrix | PlaceInfo::kHasRatio);
                    move.ui16(1);
                    move.matrix(placeTranslation(300, 20));
                    move.ui16(7);
                    timeline.tag(SwfTag::kPlaceObject2, move);
                }},
               [](CorePlayer& player, ScriptPlayer* root) {
                   root->advanceFrame(1, false);
                   SObject* node = nodeAtDepth(root, 1);
                   ASSERT_NE(node, nullptr);
                   root->advanceFrame(1, false);
                   EXPECT_EQ(nodeAtDepth(root, 1), node);
                   EXPECT_EQ(node->matrix().tx, 100);
                   root->advanceFrame(1, false);
                   EXPECT_EQ(node->matrix().tx, 300);
                   EXPECT_EQ(node->matrix().ty, 20);
                   EXPECT_EQ(node->aux().ratio, 7);
                   EXPECT_EQ(childCount(root), 1);
                   EXPECT_FALSE(player.contentError());
               });
}

// Names must end at their NUL inside the tag; the bytes after the tag (the
// next tag's header here) never complete one.
TEST_F(PlaceTagsTest, ANameEndsAtItsNulInsideTheTag) {
    playFrames({[](SwfTimelineWriter& timeline) {
                   SwfBuffer named;
                   named.ui8(PlaceInfo::kHasCharacter | PlaceInfo::kHasName);
                   named.ui16(1);
                   named.ui16(kPlaceShapeId);
                   named.string("box");
                   timeline.tag(SwfTag::kPlaceObject2, named);
                   SwfBuffer cut;
                   cut.ui8(PlaceInfo::kHasCharacter | PlaceInfo::kHasName);
                   cut.ui16(2);
                   cut.ui16(kPlaceShapeId);
                   for (char letter : std::string("unended"))
                       cut.ui8(uint8_t(letter));
                   timeline.tag(SwfTag::kPlaceObject2, cut);
               }},
               [](CorePlayer& player, ScriptPlayer* root) {
                   root->advanceFrame(1, false);
                   ASSERT_NE(nodeAtDepth(root, 1), nullptr);
                   EXPECT_EQ(nodeAtDepth(root, 1)->name(), "box");
                   ASSERT_NE(nodeAtDepth(root, 2), nullptr);
                   EXPECT_EQ(nodeAtDepth(root, 2)->name(), "");
                   EXPECT_TRUE(player.contentError());
               });
}

TEST_F(PlaceTagsTest, FiltersGoToTheNodeAndTheBlendModeAfterThemIsRead) {
    playFrames({[](SwfTimelineWriter& timeline) {
                   SwfBuffer body;
                   body.ui16(PlaceInfo::kHasCharacter | PlaceInfo::kHasFilters | PlaceInfo::kHasBlendMode | 0x2000);
                   body.ui16(5);
                   body.ui16(kPlaceShapeId);
                   body.ui8(2);  // two filters
                   body.ui8(1);  // blur
                   body.ui32(0x40000);
                   body.ui32(0x40000);
                   body.ui8(1 << 3);
                   body.ui8(6);  // colour matrix
                   for (int i = 0; i < 20; i++)
                       body.ui32(0);
                   body.ui8(8);  // blend mode
                   body.ui8(1);  // visible
                   timeline.tag(SwfTag::kPlaceObject3, body);
               }},
               [](CorePlayer& player, ScriptPlayer* root) {
                   root->advanceFrame(1, false);
                   SObject* node = nodeAtDepth(root, 5);
                   ASSERT_NE(node, nullptr);
                   EXPECT_EQ(node->aux().blendMode, 8);
                   EXPECT_FALSE(player.contentError());
                   // Drawn through a cache surface of the node's own.
                   ASSERT_NE(node->filters(), nullptr);
                   ASSERT_EQ(node->filters()->count(), 2);
                   EXPECT_EQ(node->filters()->head()->filterType(), DisplayFilter::kBlur);
                   EXPECT_EQ(node->filters()->tail()->filterType(), DisplayFilter::kColorMatrix);
                   ASSERT_NE(node->cacheSurface(), nullptr);
                   EXPECT_TRUE(node->cacheSurface()->caches());
               });
}

// PlaceObject3 placing the shape at depth 5 (or moving it) with a
// cache-as-bitmap byte and an opaque background of red, green, blue, alpha.
void placeCachedShape(SwfTimelineWriter& timeline, bool move, uint8_t cache, uint32_t rgba) {
    SwfBuffer body;
    body.ui16(uint16_t((move ? PlaceInfo::kMove : PlaceInfo::kHasCharacter) | PlaceInfo::kHasCacheAsBitmap |
                       PlaceInfo::kHasOpaqueBackground));
    body.ui16(5);
    if (!move)
        body.ui16(kPlaceShapeId);
    body.ui8(cache);
    body.ui32(__builtin_bswap32(rgba));  // red first
    timeline.tag(SwfTag::kPlaceObject3, body);
}

TEST_F(PlaceTagsTest, PlaceObject3CachesAsBitmapAndFromVersion11DrawsAnOpaqueBackground) {
    for (uint8_t version : {uint8_t(10), uint8_t(11)}) {
        SCOPED_TRACE(version);
        playFrames({[](SwfTimelineWriter& timeline) { placeCachedShape(timeline, false, 1, 0x12345680); },
                    [](SwfTimelineWriter& timeline) { placeCachedShape(timeline, true, 0, 0x12345600); }},
                   [version](CorePlayer& player, ScriptPlayer* root) {
                       root->advanceFrame(1, false);
                       SObject* node = nodeAtDepth(root, 5);
                       ASSERT_NE(node, nullptr);
                       EXPECT_TRUE(node->getCacheAsBitmap());
                       const bool background =
                           (node->cacheSurface()->options() & NodeCacheSurface::kOpaqueBackground) != 0;
                       EXPECT_EQ(background, version >= 11);
                       if (background) {
                           EXPECT_EQ(node->cacheSurface()->background(), 0x123456u);
                       }
                       // A move with a zero byte and a background of alpha 0
                       // clears both.
                       root->advanceFrame(1, false);
                       EXPECT_FALSE(node->getCacheAsBitmap());
                       EXPECT_EQ(node->cacheSurface()->options(), 0u);
                       EXPECT_FALSE(player.contentError());
                   },
                   version);
    }
}

TEST_F(PlaceTagsTest, RemoveObjectAndSetTabIndexFindTheirDepth) {
    playFrames({[](SwfTimelineWriter& timeline) {
                    placeShape2(timeline, 1, 0);
                    placeShape2(timeline, 2, 0);
                    SwfBuffer tab;
                    tab.ui16(2);
                    tab.ui16(9);
                    timeline.tag(SwfTag::kSetTabIndex, tab);
                },
                [](SwfTimelineWriter& timeline) {
                    SwfBuffer remove;
                    remove.ui16(kPlaceShapeId);
                    remove.ui16(1);
                    timeline.tag(SwfTag::kRemoveObject, remove);
                    SwfBuffer empty;
                    empty.ui16(40);  // nothing there: nothing happens
                    timeline.tag(SwfTag::kRemoveObject2, empty);
                }},
               [](CorePlayer& player, ScriptPlayer* root) {
                   root->advanceFrame(1, false);
                   EXPECT_EQ(childCount(root), 2);
                   EXPECT_EQ(nodeAtDepth(root, 2)->aux().tabIndex, 9);
                   root->advanceFrame(1, false);
                   EXPECT_EQ(nodeAtDepth(root, 1), nullptr);
                   EXPECT_NE(nodeAtDepth(root, 2), nullptr);
                   EXPECT_FALSE(player.contentError());
               });
}

// A looping timeline going back to its first frame keeps the sprite it
// places again and an unchanged shape, replaces a shape whose placement
// the replay changes, and drops what the first frame does not place.
TEST_F(PlaceTagsTest, GoingBackKeepsWhatTheReplayPlacesAgainAlike) {
    playFrames({[](SwfTimelineWriter& timeline) {
                    SwfTimelineWriter sprite;
                    sprite.showFrame();
                    sprite.end();
                    timeline.defineSprite(3, 1, sprite);
                    timeline.placeObject2({.depth = 1, .characterId = 3, .x = 0, .y = 0, .name = ""});
                    placeShape2(timeline, 2, 0);
                    placeShape2(timeline, 3, 0);
                },
                [](SwfTimelineWriter& timeline) {
                    SwfBuffer move;
                    move.ui8(PlaceInfo::kMove | PlaceInfo::kHasMatrix);
                    move.ui16(2);
                    move.matrix(placeTranslation(50, 0));
                    timeline.tag(SwfTag::kPlaceObject2, move);
                    SwfBuffer remove;
                    remove.ui16(3);
                    timeline.tag(SwfTag::kRemoveObject2, remove);
                    placeShape2(timeline, 4, 0);
                }},
               [](CorePlayer& player, ScriptPlayer* root) {
                   root->advanceFrame(1, false);
                   SObject* sprite = nodeAtDepth(root, 1);
                   SObject* unchanged = nodeAtDepth(root, 3);
                   ASSERT_NE(sprite, nullptr);
                   ASSERT_NE(unchanged, nullptr);
                   root->advanceFrame(1, false);
                   SObject* moved = nodeAtDepth(root, 2);
                   ASSERT_NE(moved, nullptr);
                   EXPECT_EQ(moved->matrix().tx, 50);
                   EXPECT_EQ(nodeAtDepth(root, 3), nullptr);
                   EXPECT_NE(nodeAtDepth(root, 4), nullptr);
                   root->advanceFrame(1, false);  // the end: back to the first frame
                   EXPECT_EQ(root->currentFrame(), 0);
                   EXPECT_EQ(nodeAtDepth(root, 1), sprite) << "the same sprite";
                   ASSERT_NE(nodeAtDepth(root, 2), nullptr);
                   EXPECT_NE(nodeAtDepth(root, 2), moved) << "placed anew where the replay moved it back";
                   EXPECT_EQ(nodeAtDepth(root, 2)->matrix().tx, 0);
                   EXPECT_NE(nodeAtDepth(root, 3), nullptr);
                   EXPECT_EQ(nodeAtDepth(root, 4), nullptr);
                   EXPECT_EQ(childCount(root), 3);
                   EXPECT_FALSE(player.contentError());
               });
}

}  // namespace
