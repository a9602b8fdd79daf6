// The colour classes through their dispatchers: ColorTransform's values,
// concatenation and RGB, Color's tint of its target clip (percent
// multipliers, a removed clip left alone), and Transform following its
// clip by handle.
#include <gtest/gtest.h>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "legacy/natives/LegacyClipHelpers.h"
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::memberValue;
using legacy_testing::newKeptObject;
using legacy_testing::numberOf;
using legacy_testing::numberValueOf;
using legacy_testing::stringOf;
using ColorNativesTest = NativeTest;

// Reads 101..115 in pairs: alpha, red, green, blue multipliers, then
// offsets.
enum ColorValueRead : intptr_t { kRedMultiplierRead = 103, kGreenMultiplierRead = 105, kRedOffsetRead = 111 };

ScriptObject* newColorTransform(CorePlayer& player, std::initializer_list<double> numbers) {
    ScriptObject* object = newKeptObject(player);
    ScriptAtom argv[8];
    int32_t argc = 0;
    for (double number : numbers)
        argv[argc++] = numberOf(player, number);
    NativeCallInfo call{};
    call.player = &player;
    call.argc = argc;
    call.argv = argv;
    call.construct = true;
    call.thisAtom = ScriptAtom::ofObject(object);
    ColorTransformNatives::dispatch(&call);
    return object;
}

double colorValue(CorePlayer& player, ScriptObject* transform, intptr_t read) {
    return numberValueOf(legacy_testing::callNative(player, &ColorTransformNatives::dispatch, read,
                                                    ScriptAtom::ofObject(transform), {})
                             .result);
}

TEST_F(ColorNativesTest, ColorTransformValuesConcatenationAndRgb) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* seven = newColorTransform(player, {2, 2, 2, 2, 9, 9, 9});
        EXPECT_EQ(colorValue(player, seven, kRedMultiplierRead), 1);
        EXPECT_EQ(colorValue(player, seven, kRedOffsetRead), 0);

        ScriptObject* first = newColorTransform(player, {2, 0, 1, 1, 10, 0, 0, 0});
        ScriptObject* second = newColorTransform(player, {3, 1, 1, 1, 5, 0, 0, 0});
        legacy_testing::callNative(player, &ColorTransformNatives::dispatch, 1, ScriptAtom::ofObject(first),
                                   {ScriptAtom::ofObject(second)});
        EXPECT_EQ(colorValue(player, first, kRedMultiplierRead), 6);
        EXPECT_EQ(colorValue(player, first, kRedOffsetRead), 20);

        legacy_testing::callNative(player, &ColorTransformNatives::dispatch, 118, ScriptAtom::ofObject(first),
                                   {numberOf(player, 0x336699)});
        EXPECT_EQ(colorValue(player, first, kRedMultiplierRead), 0);
        EXPECT_EQ(colorValue(player, first, kGreenMultiplierRead), 0);
        EXPECT_EQ(colorValue(player, first, kRedOffsetRead), 0x33);
        EXPECT_EQ(colorValue(player, first, 117), 0x336699);
    });
}

// A Color object whose target is a new clip of that name.
struct TintedClip {
    SObject* node;
    ScriptObject* color;
};

TintedClip newTintedClip(CorePlayer& player, const char* name) {
    ScriptAtom argv[] = {stringOf(player, name), numberOf(player, 1)};
    NativeCallInfo create{};
    create.player = &player;
    create.argc = 2;
    create.argv = argv;
    LegacyClipHelpers::createClip(&create, LegacyClipHelpers::kEmptyClip, player.rootPlayer());
    ScriptObject* color = newKeptObject(player);
    color->setMemberByName("target", stringOf(player, name), 0);
    return {create.result.getScriptThread()->rootNode(), color};
}

ScriptAtom callColor(CorePlayer& player, ScriptObject* color, intptr_t method,
                     std::initializer_list<ScriptAtom> arguments) {
    return legacy_testing::callNative(player, &ColorNatives::dispatch, method, ScriptAtom::ofObject(color),
                                      arguments)
        .result;
}

TEST_F(ColorNativesTest, ColorTintsItsTargetInPercent) {
    withNatives(8, [](CorePlayer& player) {
        const TintedClip tinted = newTintedClip(player, "tinted");
        ScriptObject* terms = newKeptObject(player);
        terms->setMemberByName("ra", numberOf(player, 50), 0);
        callColor(player, tinted.color, 1, {ScriptAtom::ofObject(terms)});
        const ColorTransform& transform = tinted.node->aux().colorTransform;
        EXPECT_EQ(transform.redMultiplier, 128);
        EXPECT_EQ(transform.greenMultiplier, 256);
        EXPECT_EQ(transform.redOffset, 0);

        callColor(player, tinted.color, 0, {numberOf(player, 0x336699)});
        EXPECT_EQ(numberValueOf(callColor(player, tinted.color, 2, {})), 0x336699);
        EXPECT_EQ(tinted.node->aux().colorTransform.alphaMultiplier, 256);
        const ScriptAtom read = callColor(player, tinted.color, 3, {});
        ASSERT_TRUE(read.isObject());
        EXPECT_EQ(numberValueOf(memberValue(read.objectValue(), player, "aa")), 100);
        EXPECT_EQ(numberValueOf(memberValue(read.objectValue(), player, "gb")), 0x66);
    });
}

TEST_F(ColorNativesTest, ARemovedClipsColorAndTransformDoNothing) {
    withNatives(8, [](CorePlayer& player) {
        const TintedClip tinted = newTintedClip(player, "gone");
        ScriptObject* transform = newKeptObject(player);
        ScriptAtom clip;
        clip.setMovieClip(tinted.node->thread());
        legacy_testing::callNative(player, &TransformNatives::dispatch, 0, ScriptAtom::ofObject(transform),
                                   {clip}, true);
        ScriptObject* matrix = newKeptObject(player);
        for (const char* name : {"a", "b", "c", "d", "tx", "ty"})
            matrix->setMemberByName(name, numberOf(player, name[0] == 'a' || name[0] == 'd' ? 1 : 3), 0);
        legacy_testing::callNative(player, &TransformNatives::dispatch, 102, ScriptAtom::ofObject(transform),
                                   {ScriptAtom::ofObject(matrix)});
        EXPECT_EQ(tinted.node->matrix().tx, 60);

        player.displayList()->findChildAtDepth(player.rootPlayer()->rootNode(), tinted.node->depth());
        matrix->setMemberByName("tx", numberOf(player, 9), 0);
        legacy_testing::callNative(player, &TransformNatives::dispatch, 102, ScriptAtom::ofObject(transform),
                                   {ScriptAtom::ofObject(matrix)});
        EXPECT_EQ(tinted.node->matrix().tx, 60);
        EXPECT_TRUE(callColor(player, tinted.color, 0, {numberOf(player, 0xFF)}).isUndefined());
        EXPECT_EQ(tinted.node->aux().colorTransform.blueOffset, 0);
    });
}

}  // namespace
}  // namespace natives_testing
