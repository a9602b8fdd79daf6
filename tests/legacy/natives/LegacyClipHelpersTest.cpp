// The clip helpers the clip and colour natives share: where new clips land
// (64-bit depth sums, attach limits by version), bounds in the clip's own
// space, points that do not read, nine-slice grids, and builders that
// answer undefined without a constructor at their class path.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "content/ContentFonts.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/natives/GeometryObjects.h"
#include "legacy/natives/LegacyClipHelpers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::memberValue;
using legacy_testing::newKeptObject;
using legacy_testing::numberOf;
using legacy_testing::numberValueOf;
using legacy_testing::stringOf;
using LegacyClipHelpersTest = NativeTest;
namespace helpers = LegacyClipHelpers;

// A call record on the stack whose arguments live as long as it does.
struct HelperCall {
    ScriptAtom argv[8];
    NativeCallInfo info{};

    HelperCall(CorePlayer& player, ScriptAtom self, std::initializer_list<ScriptAtom> arguments) {
        for (ScriptAtom argument : arguments)
            argv[info.argc++] = argument;
        info.player = &player;
        info.argv = argv;
        info.result = ScriptAtom::undefined();
        info.thisAtom = self;
    }
};

ScriptAtom newClip(CorePlayer& player, helpers::CreateMode mode,
                   std::initializer_list<ScriptAtom> arguments) {
    HelperCall call(player, ScriptAtom::undefined(), arguments);
    helpers::createClip(&call.info, mode, player.rootPlayer());
    return call.info.result;
}

SObject* nodeOf(ScriptAtom clip) {
    ScriptThread* timeline = clip.getScriptThread();
    return timeline != nullptr ? timeline->rootNode() : nullptr;
}

TEST_F(LegacyClipHelpersTest, NewClipsLandAboveTheScriptDepthWithinTheInt32Depths) {
    struct Case {
        int version;
        helpers::CreateMode mode;
        double depth;
        int32_t landed;  // INT32_MIN: nothing placed
    };
    const Case cases[] = {
        {8, helpers::kEmptyClip, 5, 0x4005},
        {8, helpers::kEmptyClip, -16385, -1},
        {8, helpers::kEmptyClip, double(INT_MAX), INT32_MIN},
        {8, helpers::kEmptyClip, double(INT_MAX - 0x4000), INT_MAX},
        {8, helpers::kLibrarySymbol, 5, 0x4005},
        {8, helpers::kLibrarySymbol, -16385, INT32_MIN},
        {8, helpers::kLibrarySymbol, double(0x7EFFFFFC - 0x4000 + 1), INT32_MIN},
    };
    for (const Case& c : cases) {
        withNatives(c.version, [&](CorePlayer& player) {
            SCharacter* symbol = SCharacter::create(player.rootPlayer(), 40, SCharacter::kSprite, 39);
            player.rootPlayer()->fonts().addExport("ball", symbol);
            const ScriptAtom clip =
                c.mode == helpers::kEmptyClip
                    ? newClip(player, c.mode, {stringOf(player, "made"), numberOf(player, c.depth)})
                    : newClip(
                          player, c.mode,
                          {stringOf(player, "ball"), stringOf(player, "made"), numberOf(player, c.depth)});
            SObject* node = nodeOf(clip);
            if (c.landed == INT32_MIN) {
                EXPECT_EQ(node, nullptr) << "mode " << c.mode << " depth " << c.depth;
                return;
            }
            ASSERT_NE(node, nullptr) << "mode " << c.mode << " depth " << c.depth;
            EXPECT_EQ(node->depth(), c.landed);
            EXPECT_EQ(node->name(), "made");
        });
    }
}

TEST_F(LegacyClipHelpersTest, OnlySwf5AttachesBelowTheScriptDepths) {
    withNatives(5, [](CorePlayer& player) {
        SCharacter* symbol = SCharacter::create(player.rootPlayer(), 40, SCharacter::kSprite, 39);
        player.rootPlayer()->fonts().addExport("ball", symbol);
        HelperCall call(player, ScriptAtom::undefined(),
                        {stringOf(player, "ball"), stringOf(player, "low"), numberOf(player, -16385)});
        helpers::createClip(&call.info, helpers::kLibrarySymbol, player.rootPlayer());
        // SWF 5 answers nothing, but the clip is there.
        EXPECT_TRUE(call.info.result.isUndefined());
        SObject* low = nullptr;
        for (SObject* child = player.rootPlayer()->rootNode()->firstChild(); child;
             child = child->nextSibling())
            low = child->name() == "low" ? child : low;
        ASSERT_NE(low, nullptr);
        EXPECT_EQ(low->depth(), -1);
    });
}

TEST_F(LegacyClipHelpersTest, BoundsAgainstItselfIgnoreTheClipsOwnTransform) {
    withNatives(8, [](CorePlayer& player) {
        const ScriptAtom clip =
            newClip(player, helpers::kEmptyClip, {stringOf(player, "box"), numberOf(player, 1)});
        SObject* node = nodeOf(clip);
        SCharacter* shape = SCharacter::create(player.rootPlayer(), 41, SCharacter::kShape, 2);
        shape->bounds = SRECT{200, 600, -100, 300};
        SObject* child = SObject::create(player.gc());
        child->setCharacter(shape);
        node->addChild(child);
        MATRIX moved;
        moved.setIdentity(MatrixForm::Float);
        moved.setValues(2, 0, 0, 2, 1000, 2000);
        node->setMatrix(moved);

        HelperCall call(player, clip, {});
        helpers::getBounds(&call.info, helpers::kWithStrokes);
        ASSERT_TRUE(call.info.result.isObject());
        ScriptObject* bounds = call.info.result.objectValue();
        EXPECT_EQ(numberValueOf(memberValue(bounds, player, "xMin")), 10);
        EXPECT_EQ(numberValueOf(memberValue(bounds, player, "xMax")), 30);
        EXPECT_EQ(numberValueOf(memberValue(bounds, player, "yMin")), -5);
        EXPECT_EQ(numberValueOf(memberValue(bounds, player, "yMax")), 15);
        EXPECT_EQ(node->matrix().tx, 1000);

        // To the stage and back through the parent: the clip's transform.
        HelperCall toParent(player, clip, {stringOf(player, "_level0")});
        helpers::getBounds(&toParent.info, helpers::kWithStrokes);
        ASSERT_TRUE(toParent.info.result.isObject());
        EXPECT_EQ(numberValueOf(memberValue(toParent.info.result.objectValue(), player, "xMin")), 70);
    });
}

TEST_F(LegacyClipHelpersTest, PointsThatDoNotReadStayAsTheyAre) {
    withNatives(8, [](CorePlayer& player) {
        const ScriptAtom clip =
            newClip(player, helpers::kEmptyClip, {stringOf(player, "dot"), numberOf(player, 2)});
        MATRIX moved;
        moved.setIdentity(MatrixForm::Float);
        moved.setValues(1, 0, 0, 1, 200, 400);
        nodeOf(clip)->setMatrix(moved);
        ScriptObject* point = newKeptObject(player);
        point->setMemberByName("x", stringOf(player, "3"), 0);
        point->setMemberByName("y", numberOf(player, 4), 0);
        HelperCall unread(player, clip, {ScriptAtom::ofObject(point)});
        helpers::convertPoint(&unread.info, helpers::kLocalToGlobal);
        EXPECT_EQ(legacy_testing::textOf(memberValue(point, player, "x")), "3");

        point->setMemberByName("x", numberOf(player, 3), 0);
        HelperCall read(player, clip, {ScriptAtom::ofObject(point)});
        helpers::convertPoint(&read.info, helpers::kLocalToGlobal);
        EXPECT_EQ(numberValueOf(memberValue(point, player, "x")), 13);
        EXPECT_EQ(numberValueOf(memberValue(point, player, "y")), 24);
    });
}

TEST_F(LegacyClipHelpersTest, NineSliceGridsAnswerWhetherTheyApply) {
    withNatives(9, [](CorePlayer& player) {
        const ScriptAtom clip =
            newClip(player, helpers::kEmptyClip, {stringOf(player, "grid"), numberOf(player, 3)});
        SObject* node = nodeOf(clip);
        ScriptObject* rectangle = newKeptObject(player);
        const auto setRectangle = [&](double width) {
            rectangle->setMemberByName("x", numberOf(player, 1), 0);
            rectangle->setMemberByName("y", numberOf(player, 2), 0);
            rectangle->setMemberByName("width", numberOf(player, width), 0);
            rectangle->setMemberByName("height", numberOf(player, 10), 0);
        };
        setRectangle(20);
        HelperCall set(player, clip, {ScriptAtom::ofObject(rectangle)});
        helpers::setScale9GridFromObject(node, &set.info);
        EXPECT_EQ(set.info.result, ScriptAtom::boolean(true));
        EXPECT_EQ(node->aux().scale9Grid.xmax, 420);
        EXPECT_TRUE(node->hasFlag(SObject::kScriptControlled));

        setRectangle(-5);
        HelperCall negative(player, clip, {ScriptAtom::ofObject(rectangle)});
        helpers::setScale9GridFromObject(node, &negative.info);
        EXPECT_EQ(negative.info.result, ScriptAtom::boolean(false));
        EXPECT_TRUE(node->aux().scale9Grid.isEmpty());
    });
}

// A constructor that records its arguments as members "0".."n".
void recordArguments(NativeCallInfo* call) {
    ScriptObject* self = call->thisAtom.objectValue();
    for (int32_t index = 0; self != nullptr && index < call->argc; index++)
        self->setMemberByName(std::to_string(index).c_str(), call->argv[index], 0);
}

TEST_F(LegacyClipHelpersTest, BuildersNeedAConstructorAtTheirClassPath) {
    withNatives(8, [](CorePlayer& player) {
        HelperCall call(player, ScriptAtom::undefined(), {});
        EXPECT_TRUE(newRectangleObject(&call.info, 1, 2, 3, 4).isUndefined());

        ScriptObject* zarvo = newKeptObject(player);
        ScriptObject* geom = newKeptObject(player);
        player.getGlobalObject(true)->setMemberByName("zarvo", ScriptAtom::ofObject(zarvo), 0);
        zarvo->setMemberByName("geom", ScriptAtom::ofObject(geom), 0);
        geom->setMemberByName("Rectangle", numberOf(player, 7), 0);
        EXPECT_TRUE(newRectangleObject(&call.info, 1, 2, 3, 4).isUndefined());

        ScriptAtom rectangleClass, rectanglePrototype;
        player.makeNativeClass(&recordArguments, 0, &rectangleClass, &rectanglePrototype);
        geom->setMemberByName("Rectangle", rectangleClass, 0);
        const ScriptAtom made = newRectangleObject(&call.info, 1, 2, 3, 4);
        ASSERT_TRUE(made.isObject());
        EXPECT_EQ(numberValueOf(memberValue(made.objectValue(), player, "3")), 4);
    });
}

}  // namespace
}  // namespace natives_testing
