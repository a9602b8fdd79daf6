// The legacy MovieClip through its dispatcher: depths as script sees them
// (next highest, removal limits, swaps), hit tests against stage bounds,
// opaque backgrounds, drag constraints and blend modes.
#include <gtest/gtest.h>

#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/filters/FilterList.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/input/DragState.h"
#include "player/util/ZarvoString.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::numberOf;
using legacy_testing::numberValueOf;
using legacy_testing::stringOf;
using MovieClipNativesTest = NativeTest;

enum ClipMethod : intptr_t {
    kClipSwapDepths = 1,
    kClipHitTest = 4,
    kClipGetDepth = 10,
    kClipRemove = 19,
    kClipStartDrag = 20,
    kClipNextHighestDepth = 22,
    kClipInstanceAtDepth = 23,
    kClipGetLockRoot = 300,
    kClipSetLockRoot = 301,
    kClipGetOpaqueBackground = 403,
    kClipSetOpaqueBackground = 404,
    kClipGetBlendMode = 500,
    kClipSetBlendMode = 501,
};

ScriptAtom clipOf(ScriptThread* timeline) {
    ScriptAtom clip;
    clip.setMovieClip(timeline);
    return clip;
}

ScriptAtom callClip(CorePlayer& player, ScriptAtom clip, intptr_t method,
                    std::initializer_list<ScriptAtom> arguments) {
    return legacy_testing::callNative(player, &MovieClipNatives::dispatch, method, clip, arguments).result;
}

// A root with the exported symbol "box", a 100 × 100 pixel shape.
ScriptAtom rootWithSymbol(CorePlayer& player) {
    ScriptPlayer* root = player.rootPlayer();
    SCharacter* shape = SCharacter::create(root, 50, SCharacter::kShape, 2);
    shape->bounds = SRECT{0, 2000, 0, 2000};
    root->fonts().addExport("box", shape);
    return clipOf(root);
}

SObject* nodeOfClip(ScriptAtom clip) {
    return clip.getScriptThread()->rootNode();
}

TEST_F(MovieClipNativesTest, DepthsAsScriptSeesThem) {
    withNatives(8, [](CorePlayer& player) {
        SCharacter* sprite = SCharacter::create(player.rootPlayer(), 51, SCharacter::kSprite, 39);
        player.rootPlayer()->fonts().addExport("holder", sprite);
        const ScriptAtom root = rootWithSymbol(player);
        const ScriptAtom holder = callClip(
            player, root, 0, {stringOf(player, "holder"), stringOf(player, "holder"), numberOf(player, 1)});
        ASSERT_TRUE(holder.isMovieClip());
        EXPECT_EQ(numberValueOf(callClip(player, holder, kClipNextHighestDepth, {})), 0);
        callClip(player, holder, 0, {stringOf(player, "holder"), stringOf(player, "a"), numberOf(player, 0)});
        const ScriptAtom five = callClip(
            player, holder, 0, {stringOf(player, "holder"), stringOf(player, "b"), numberOf(player, 5)});
        EXPECT_EQ(numberValueOf(callClip(player, holder, kClipNextHighestDepth, {})), 6);
        EXPECT_EQ(numberValueOf(callClip(player, five, kClipGetDepth, {})), 5);
        EXPECT_EQ(callClip(player, holder, kClipInstanceAtDepth, {numberOf(player, 5)}), five);
        EXPECT_TRUE(callClip(player, holder, kClipInstanceAtDepth, {numberOf(player, 4)}).isUndefined());

        // Swapped with a free depth the clip just moves there.
        callClip(player, five, kClipSwapDepths, {numberOf(player, 9)});
        EXPECT_EQ(nodeOfClip(five)->depth(), 0x4009);
        // A target under another parent is refused.
        callClip(player, five, kClipSwapDepths, {stringOf(player, "_level0.holder")});
        EXPECT_EQ(nodeOfClip(five)->depth(), 0x4009);

        // SWF 8 attaches nothing at negative list depths.
        EXPECT_FALSE(callClip(player, holder, 0,
                              {stringOf(player, "holder"), stringOf(player, "low"), numberOf(player, -16385)})
                         .isMovieClip());
        SObject* fiveNode = nodeOfClip(five);
        callClip(player, five, kClipRemove, {});
        EXPECT_EQ(fiveNode->parent(), nullptr);
    });
}

TEST_F(MovieClipNativesTest, RemovalKeepsClipsBelowTheScriptDepths) {
    withNatives(8, [](CorePlayer& player) {
        SCharacter* sprite = SCharacter::create(player.rootPlayer(), 51, SCharacter::kSprite, 39);
        player.rootPlayer()->fonts().addExport("holder", sprite);
        // Script depth -1 is list depth 0x3FFF, among the timeline's own.
        legacy_testing::callNative(
            player, &MovieClipNatives::dispatch, 0, clipOf(player.rootPlayer()),
            {stringOf(player, "holder"), stringOf(player, "low"), numberOf(player, -1)});
        SObject* low = nullptr;
        for (SObject* child = player.rootPlayer()->rootNode()->firstChild(); child;
             child = child->nextSibling())
            low = child->name() == "low" ? child : low;
        ASSERT_NE(low, nullptr);
        ASSERT_EQ(low->depth(), 0x3FFF);
        callClip(player, clipOf(low->thread()), kClipRemove, {});
        EXPECT_NE(low->parent(), nullptr);
    });
}

// Paths are never kept across a lock-root write: the next path that
// honours lock roots starts at the newly marked clip, and no longer once
// the mark is cleared.
TEST_F(MovieClipNativesTest, LockRootWritesChangeTheNextPathBelowTheClip) {
    withNatives(8, [](CorePlayer& player) {
        SCharacter* sprite = SCharacter::create(player.rootPlayer(), 51, SCharacter::kSprite, 39);
        player.rootPlayer()->fonts().addExport("holder", sprite);
        const ScriptAtom root = rootWithSymbol(player);
        const ScriptAtom outer = callClip(
            player, root, 0, {stringOf(player, "holder"), stringOf(player, "outer"), numberOf(player, 1)});
        const ScriptAtom inner = callClip(
            player, outer, 0, {stringOf(player, "holder"), stringOf(player, "x"), numberOf(player, 1)});
        ASSERT_TRUE(inner.isMovieClip());
        auto path = [&] {
            ZarvoString out;
            player.getTargetPath(&out, inner.getScriptThread(), '.', CorePlayer::kHonourLockRoot);
            return std::string(out.text());
        };
        EXPECT_EQ(path(), "_level0.outer.x");
        for (const bool locked : {true, false}) {
            callClip(player, outer, kClipSetLockRoot, {ScriptAtom::boolean(locked)});
            EXPECT_EQ(callClip(player, outer, kClipGetLockRoot, {}).booleanValue(), locked);
            EXPECT_EQ(path(), locked ? "_root.x" : "_level0.outer.x");
        }
    });
}

TEST_F(MovieClipNativesTest, HitTestsAgainstStageBoundsEdgesIncluded) {
    withNatives(8, [](CorePlayer& player) {
        const ScriptAtom root = rootWithSymbol(player);
        SCharacter* sprite = SCharacter::create(player.rootPlayer(), 51, SCharacter::kSprite, 39);
        player.rootPlayer()->fonts().addExport("holder", sprite);
        const ScriptAtom clip = callClip(
            player, root, 0, {stringOf(player, "holder"), stringOf(player, "target"), numberOf(player, 1)});
        SObject* shape = SObject::create(player.gc());
        SCharacter* square = SCharacter::create(player.rootPlayer(), 52, SCharacter::kShape, 2);
        square->bounds = SRECT{0, 2000, 0, 2000};
        shape->setCharacter(square);
        nodeOfClip(clip)->addChild(shape);
        struct Case {
            double x, y;
            bool hit;
        };
        for (const Case& c :
             {Case{100, 100, true}, Case{0, 0, true}, Case{100.05, 50, false}, Case{-1, 5, false}}) {
            EXPECT_EQ(callClip(player, clip, kClipHitTest,
                               {numberOf(player, c.x), numberOf(player, c.y), ScriptAtom::boolean(false)}),
                      ScriptAtom::boolean(c.hit))
                << c.x << ", " << c.y;
        }
        const ScriptAtom other = callClip(
            player, root, 0, {stringOf(player, "holder"), stringOf(player, "other"), numberOf(player, 2)});
        EXPECT_EQ(callClip(player, clip, kClipHitTest, {other}), ScriptAtom::boolean(false));
    });
}

TEST_F(MovieClipNativesTest, OpaqueBackgroundDragAndBlendMode) {
    withNatives(8, [](CorePlayer& player) {
        SCharacter* sprite = SCharacter::create(player.rootPlayer(), 51, SCharacter::kSprite, 39);
        player.rootPlayer()->fonts().addExport("holder", sprite);
        const ScriptAtom clip =
            callClip(player, clipOf(player.rootPlayer()), 0,
                     {stringOf(player, "holder"), stringOf(player, "c"), numberOf(player, 1)});
        EXPECT_TRUE(callClip(player, clip, kClipGetOpaqueBackground, {}).isUndefined());
        callClip(player, clip, kClipSetOpaqueBackground, {numberOf(player, 0x123456)});
        EXPECT_EQ(numberValueOf(callClip(player, clip, kClipGetOpaqueBackground, {})), 0x123456);
        callClip(player, clip, kClipSetOpaqueBackground, {stringOf(player, "x")});
        EXPECT_TRUE(callClip(player, clip, kClipGetOpaqueBackground, {}).isUndefined());

        callClip(player, clip, kClipStartDrag, {ScriptAtom::boolean(true), numberOf(player, 10)});
        EXPECT_EQ(player.dragState().rect.xmin, DragState::kUnconstrained);
        callClip(
            player, clip, kClipStartDrag,
            {ScriptAtom::boolean(false), numberOf(player, 10), numberOf(player, 20), numberOf(player, 5)});
        EXPECT_EQ(player.dragState().rect.xmin, 100);
        EXPECT_EQ(player.dragState().rect.xmax, 200);

        callClip(player, clip, kClipSetBlendMode, {stringOf(player, "multiply")});
        EXPECT_EQ(legacy_testing::textOf(callClip(player, clip, kClipGetBlendMode, {})), "multiply");
        callClip(player, clip, kClipSetBlendMode, {numberOf(player, 14)});
        EXPECT_EQ(legacy_testing::textOf(callClip(player, clip, kClipGetBlendMode, {})), "hardlight");
        callClip(player, clip, kClipSetBlendMode, {stringOf(player, "sideways")});
        EXPECT_EQ(nodeOfClip(clip)->aux().blendMode, 14);
    });
}

}  // namespace
}  // namespace natives_testing

namespace natives_testing {
namespace {

constexpr intptr_t kClipDuplicate = 18;

TEST_F(MovieClipNativesTest, DuplicatesKeepPlacementAndTakeTheInitObject) {
    withNatives(8, [](CorePlayer& player) {
        SCharacter* sprite = SCharacter::create(player.rootPlayer(), 51, SCharacter::kSprite, 39);
        player.rootPlayer()->fonts().addExport("holder", sprite);
        const ScriptAtom clip =
            callClip(player, clipOf(player.rootPlayer()), 0,
                     {stringOf(player, "holder"), stringOf(player, "first"), numberOf(player, 1)});
        SObject* node = nodeOfClip(clip);
        MATRIX moved;
        moved.setIdentity(MatrixForm::Float);
        moved.setValues(1, 0, 0, 1, 300, 500);
        node->setMatrix(moved);
        ColorTransform tint;
        tint.redOffset = 40;
        tint.classify();
        node->setColorTransform(tint);
        ScriptObject* init = legacy_testing::newKeptObject(player);
        init->setMemberByName("speed", numberOf(player, 3), 0);

        const ScriptAtom copy =
            callClip(player, clip, kClipDuplicate,
                     {stringOf(player, "second"), numberOf(player, 7), ScriptAtom::ofObject(init)});
        ASSERT_TRUE(copy.isMovieClip());
        SObject* copied = nodeOfClip(copy);
        EXPECT_EQ(copied->depth(), 0x4007);
        EXPECT_EQ(copied->name(), "second");
        EXPECT_EQ(copied->character(), sprite);
        EXPECT_EQ(copied->matrix().tx, 300);
        EXPECT_EQ(copied->aux().colorTransform.redOffset, 40);
        EXPECT_EQ(numberValueOf(legacy_testing::memberValue(player.clipObjectOf(copy.getScriptThread()),
                                                            player, "speed")),
                  3);

        EXPECT_TRUE(callClip(player, clipOf(player.rootPlayer()), kClipDuplicate,
                             {stringOf(player, "root"), numberOf(player, 8)})
                        .isUndefined());
        EXPECT_TRUE(
            callClip(player, clip, kClipDuplicate, {stringOf(player, "far"), numberOf(player, 0x7EFFFFFC)})
                .isUndefined());
    });
}

}  // namespace
}  // namespace natives_testing

namespace natives_testing {
namespace {

constexpr intptr_t kClipGetFiltersRead = 417;
constexpr intptr_t kClipSetFiltersWrite = 418;

TEST_F(MovieClipNativesTest, FiltersGoThroughTheNodesFilterList) {
    withNatives(8, [](CorePlayer& player) {
        SCharacter* sprite = SCharacter::create(player.rootPlayer(), 51, SCharacter::kSprite, 39);
        player.rootPlayer()->fonts().addExport("holder", sprite);
        const ScriptAtom clip =
            callClip(player, clipOf(player.rootPlayer()), 0,
                     {stringOf(player, "holder"), stringOf(player, "f"), numberOf(player, 1)});
        ScriptObject* blur = legacy_testing::newKeptObject(player);
        legacy_testing::callNative(player, &BlurFilterNatives::dispatch, 0, ScriptAtom::ofObject(blur),
                                   {numberOf(player, 4), numberOf(player, 4), numberOf(player, 1)}, true);
        ScriptObject* array = player.newArray(0);
        array->pushElement(ScriptAtom::ofObject(blur), 0);
        array->pushElement(numberOf(player, 3), 0);
        callClip(player, clip, kClipSetFiltersWrite, {ScriptAtom::ofObject(array)});
        ASSERT_NE(nodeOfClip(clip)->filters(), nullptr);
        EXPECT_EQ(nodeOfClip(clip)->filters()->count(), 1);
        const ScriptAtom read = callClip(player, clip, kClipGetFiltersRead, {});
        ASSERT_TRUE(read.isObject());
        EXPECT_EQ(read.objectValue()->getArrayLength(), 1);
    });
}

}  // namespace
}  // namespace natives_testing
