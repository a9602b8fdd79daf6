// The legacy filter classes through their dispatchers: the clamps of the
// constructors and accessors, bevel types, gradient stops, the convolution
// matrix's shape, the displacement map's mode and point, clones, and filter
// lists as legacy arrays.
#include <gtest/gtest.h>

#include <cmath>

#include "display/filters/BlurFilter.h"
#include "display/filters/ConvolutionFilter.h"
#include "display/filters/DropShadowFilter.h"
#include "display/filters/FilterList.h"
#include "legacy/natives/FilterNativeSupport.h"
#include "legacy/natives/LegacyBitmaps.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/GraphicsNativeTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace {

using namespace graphics_testing;
using legacy_testing::numberOf;
using legacy_testing::stringOf;
using legacy_testing::textOf;
using FilterNativesTest = natives_testing::NativeTest;

double readNumber(CorePlayer& player, NativeFunction dispatcher, ScriptObject* filter, intptr_t index) {
    return player.atomToNumber(callOn(player, dispatcher, filter, index), 1);
}

TEST_F(FilterNativesTest, DropShadowArgumentsAreClampedAsStored) {
    withContent(8, [](CorePlayer& player) {
        auto n = [&](double value) { return numberOf(player, value); };
        ScriptObject* shadow =
            constructWith(player, &DropShadowFilterNatives::dispatch,
                          {n(4), n(405), n(0x123456), n(1.5), n(300), n(-2), n(300), n(20)});
        ASSERT_NE(shadow, nullptr);
        struct Read {
            intptr_t index;
            double expected;
        };
        for (const Read& read : {Read{3, 45}, Read{5, 0x123456}, Read{7, 1}, Read{9, 15}, Read{15, 255},
                                 Read{17, 0}, Read{19, 255}}) {
            EXPECT_NEAR(readNumber(player, &DropShadowFilterNatives::dispatch, shadow, read.index),
                        read.expected, 1e-9)
                << "accessor " << read.index;
        }
        // Arguments end at the first absent one: inner and the rest keep
        // their defaults, hiding the object clears the draw flag.
        EXPECT_FALSE(callOn(player, &DropShadowFilterNatives::dispatch, shadow, 21).booleanValue());
        callOn(player, &DropShadowFilterNatives::dispatch, shadow, 22, {ScriptAtom::boolean(true)});
        EXPECT_TRUE(callOn(player, &DropShadowFilterNatives::dispatch, shadow, 21).booleanValue());
        EXPECT_EQ(
            static_cast<DropShadowFilter*>(legacyFilterOf(ScriptAtom::ofObject(shadow)))->compositeSource, 0);
        // Alphas: below 0 is 0, the integer part of alpha × 255 otherwise.
        callOn(player, &DropShadowFilterNatives::dispatch, shadow, 8, {n(-0.5)});
        EXPECT_EQ(readNumber(player, &DropShadowFilterNatives::dispatch, shadow, 7), 0);
        callOn(player, &DropShadowFilterNatives::dispatch, shadow, 8, {n(0.5)});
        EXPECT_DOUBLE_EQ(readNumber(player, &DropShadowFilterNatives::dispatch, shadow, 7), 127 / 255.0);
    });
}

TEST_F(FilterNativesTest, AccessorsServeOnlyTheirKindAndRange) {
    withContent(8, [](CorePlayer& player) {
        ScriptObject* blur = constructWith(player, &BlurFilterNatives::dispatch, {numberOf(player, 8)});
        ASSERT_NE(blur, nullptr);
        EXPECT_EQ(readNumber(player, &BlurFilterNatives::dispatch, blur, 1), 8);
        EXPECT_EQ(readNumber(player, &BlurFilterNatives::dispatch, blur, 3), 4);
        EXPECT_TRUE(callOn(player, &BlurFilterNatives::dispatch, blur, 7).isUndefined());
        EXPECT_TRUE(callOn(player, &GlowFilterNatives::dispatch, blur, 1).isUndefined());
        ScriptObject* plain = legacy_testing::newKeptObject(player);
        EXPECT_TRUE(callOn(player, &BlurFilterNatives::dispatch, plain, 1).isUndefined());
    });
}

TEST_F(FilterNativesTest, BevelTypesReadBackByTheirFlags) {
    withContent(8, [](CorePlayer& player) {
        ScriptObject* bevel = constructWith(player, &BevelFilterNatives::dispatch, {});
        ASSERT_NE(bevel, nullptr);
        EXPECT_EQ(textOf(callOn(player, &BevelFilterNatives::dispatch, bevel, 23)), "inner");
        for (const char* type : {"outer", "full", "inner", "middle"}) {
            callOn(player, &BevelFilterNatives::dispatch, bevel, 24, {stringOf(player, type)});
            const std::string expected = std::string(type) == "middle" ? "full" : type;
            EXPECT_EQ(textOf(callOn(player, &BevelFilterNatives::dispatch, bevel, 23)), expected) << type;
        }
    });
}

TEST_F(FilterNativesTest, GradientStopsKeepSixteenAndRatiosShortenTheCount) {
    withContent(8, [](CorePlayer& player) {
        ScriptObject* glow = constructWith(player, &GradientFilterNatives::dispatch, {});
        ScriptObject* bevel = constructWith(player, &GradientFilterNatives::dispatch, {}, 1000);
        ASSERT_NE(glow, nullptr);
        ASSERT_NE(bevel, nullptr);
        EXPECT_EQ(glow->kind(), kNativeKindGradientGlowFilter);
        EXPECT_EQ(bevel->kind(), kNativeKindGradientBevelFilter);

        ScriptObject* twenty = player.newArray(20);
        for (int i = 0; i < 20; i++)
            twenty->pushElement(numberOf(player, 0x010101 * i), 0);
        callOn(player, &GradientFilterNatives::dispatch, bevel, 6, {ScriptAtom::ofObject(twenty)});
        EXPECT_EQ(numbersInArray(player, callOn(player, &GradientFilterNatives::dispatch, bevel, 5)).size(),
                  16u);
        callOn(player, &GradientFilterNatives::dispatch, bevel, 8, {numberArrayOf(player, {0.5, 2})});
        EXPECT_EQ(numbersInArray(player, callOn(player, &GradientFilterNatives::dispatch, bevel, 7)),
                  (std::vector<double>{128 / 255.0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
        callOn(player, &GradientFilterNatives::dispatch, bevel, 10, {numberArrayOf(player, {0, 300, -4})});
        EXPECT_EQ(numbersInArray(player, callOn(player, &GradientFilterNatives::dispatch, bevel, 9)),
                  (std::vector<double>{0, 255, 0}));
        EXPECT_EQ(numbersInArray(player, callOn(player, &GradientFilterNatives::dispatch, bevel, 5)),
                  (std::vector<double>{0, 0x010101, 0x020202}));
    });
}

TEST_F(FilterNativesTest, ConvolutionMatrixFollowsItsSizeAndStaysBounded) {
    withContent(8, [](CorePlayer& player) {
        ScriptObject* convolution = constructWith(player, &ConvolutionFilterNatives::dispatch,
                                                  {numberOf(player, 3), numberOf(player, 3)});
        ASSERT_NE(convolution, nullptr);
        EXPECT_EQ(numbersInArray(player, callOn(player, &ConvolutionFilterNatives::dispatch, convolution, 5)),
                  std::vector<double>(9, 0));
        EXPECT_EQ(readNumber(player, &ConvolutionFilterNatives::dispatch, convolution, 7), 0);

        callOn(player, &ConvolutionFilterNatives::dispatch, convolution, 6,
               {numberArrayOf(player, {1, 2, 3, 4, 5, 6, 7, 8, 9})});
        callOn(player, &ConvolutionFilterNatives::dispatch, convolution, 2, {numberOf(player, 4)});
        EXPECT_EQ(numbersInArray(player, callOn(player, &ConvolutionFilterNatives::dispatch, convolution, 5)),
                  (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));

        // An array that claims 2^30 elements gives at most 15 × 15 entries.
        ScriptObject* huge = player.newArray(0);
        huge->setArrayLength(1 << 30, true);
        callOn(player, &ConvolutionFilterNatives::dispatch, convolution, 6, {ScriptAtom::ofObject(huge)});
        callOn(player, &ConvolutionFilterNatives::dispatch, convolution, 2, {numberOf(player, 99)});
        auto* filter = static_cast<ConvolutionFilter*>(legacyFilterOf(ScriptAtom::ofObject(convolution)));
        EXPECT_EQ(filter->matrixX, 15);
        EXPECT_LE(filter->matrixCount, 225);

        // A constructed matrix sums into the divisor; its colour is opaque.
        ScriptObject* summed =
            constructWith(player, &ConvolutionFilterNatives::dispatch,
                          {numberOf(player, 2), numberOf(player, 1), numberArrayOf(player, {1.5, 2})});
        EXPECT_EQ(readNumber(player, &ConvolutionFilterNatives::dispatch, summed, 7), 3.5);
    });
}

TEST_F(FilterNativesTest, DisplacementMapModesAndPoint) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* map = constructWith(player, &DisplacementMapFilterNatives::dispatch, {});
        ASSERT_NE(map, nullptr);
        struct Mode {
            const char* written;
            const char* read;
        };
        for (const Mode& mode : {Mode{"clamp", "clamp"}, Mode{"ignore", "ignore"}, Mode{"color", "color"},
                                 Mode{"CLAMP", "wrap"}}) {
            callOn(player, &DisplacementMapFilterNatives::dispatch, map, 14,
                   {stringOf(player, mode.written)});
            EXPECT_EQ(textOf(callOn(player, &DisplacementMapFilterNatives::dispatch, map, 13)), mode.read)
                << mode.written;
        }
        // No Point class: the point reads undefined until one is defined.
        EXPECT_TRUE(callOn(player, &DisplacementMapFilterNatives::dispatch, map, 3).isUndefined());
        defineGeometryClasses(player);
        ScriptObject* point = legacy_testing::newKeptObject(player);
        point->setMemberByName("x", numberOf(player, 7.9), 0);
        point->setMemberByName("y", numberOf(player, -3.2), 0);
        callOn(player, &DisplacementMapFilterNatives::dispatch, map, 4, {ScriptAtom::ofObject(point)});
        const ScriptAtom read = callOn(player, &DisplacementMapFilterNatives::dispatch, map, 3);
        ASSERT_TRUE(read.isObject());
        EXPECT_EQ(player.atomToNumber(legacy_testing::memberValue(read.objectValue(), player, "x"), 1), 7);
        EXPECT_EQ(player.atomToNumber(legacy_testing::memberValue(read.objectValue(), player, "y"), 1), -3);
    });
}

TEST_F(FilterNativesTest, CloneIsAnIndependentFilterOfTheSameKind) {
    withContent(8, [](CorePlayer& player) {
        ScriptObject* blur = constructWith(player, &BlurFilterNatives::dispatch, {numberOf(player, 9)});
        const ScriptAtom copy = callOn(player, &FilterCloneNative::dispatch, blur, 1);
        ASSERT_TRUE(copy.isObject());
        EXPECT_EQ(copy.objectValue()->kind(), kNativeKindBlurFilter);
        callOn(player, &BlurFilterNatives::dispatch, copy.objectValue(), 2, {numberOf(player, 1)});
        EXPECT_EQ(readNumber(player, &BlurFilterNatives::dispatch, copy.objectValue(), 1), 1);
        EXPECT_EQ(readNumber(player, &BlurFilterNatives::dispatch, blur, 1), 9);
    });
}

TEST_F(FilterNativesTest, FilterListsTravelAsArraysOfCopies) {
    withNatives(8, [](CorePlayer& player) {
        FilterList list;
        auto* blur = new BlurFilter();
        blur->blurX = 12;
        list.append(blur);
        list.append(new GlowFilter());
        // Without classes at the filters' paths the elements are null.
        EXPECT_EQ(numbersInArray(player, list.toScriptArray(&player, nullptr)).size(), 2u);
        ScriptObject* unmade = list.toScriptArray(&player, nullptr).objectValue();
        ScriptAtom first;
        unmade->getElement(0, &first);
        EXPECT_TRUE(first.isNull());

        defineTableClass(player, "zarvo.filters.BlurFilter", 1102);
        defineTableClass(player, "zarvo.filters.GlowFilter", 1103);
        const ScriptAtom array = list.toScriptArray(&player, nullptr);
        ScriptAtom element;
        array.objectValue()->getElement(0, &element);
        ASSERT_TRUE(element.isObject());
        EXPECT_EQ(element.objectValue()->kind(), kNativeKindBlurFilter);
        EXPECT_EQ(readNumber(player, &BlurFilterNatives::dispatch, element.objectValue(), 1), 12);
        EXPECT_NE(legacyFilterOf(element), blur);

        array.objectValue()->pushElement(numberOf(player, 3), 0);
        FilterList back;
        back.fromScriptArray(array);
        EXPECT_EQ(back.count(), 2);
        EXPECT_TRUE(back.equals(list));
        EXPECT_NE(back.head(), legacyFilterOf(element));
    });
}

TEST_F(FilterNativesTest, AFilterArrayIsReadForWhatItHoldsNotForItsLength) {
    withNatives(8, [](CorePlayer& player) {
        defineTableClass(player, "zarvo.filters.BlurFilter", 1102);
        defineTableClass(player, "zarvo.filters.GlowFilter", 1103);
        FilterList list;
        list.append(new BlurFilter());
        list.append(new GlowFilter());
        ScriptObject* made = list.toScriptArray(&player, nullptr).objectValue();
        ScriptAtom blur;
        ScriptAtom glow;
        made->getElement(0, &blur);
        made->getElement(1, &glow);

        ScriptAtom sparse;
        sparse.setNewArray(&player);
        ScriptObject* array = sparse.objectValue();
        // Held out of index order, beside a name that reads as an index
        // but names none.
        array->setElement(150000, glow);
        array->setElement(7, blur);
        array->setMember(player.internedNameOf("07", 8), glow, 0);
        array->setArrayLength(200000, true);

        const uint32_t namesBefore = player.nameTable().count();
        FilterList back;
        back.fromScriptArray(sparse);
        EXPECT_LT(player.nameTable().count(), namesBefore + 10) << "no name for every index of the length";
        EXPECT_TRUE(back.equals(list)) << "the blur at 7, then the glow at 150000";
    });
}

TEST_F(FilterNativesTest, FiltersMeetBitmaps) {
    withNatives(8, [](CorePlayer& player) {
        auto n = [&](double value) { return numberOf(player, value); };
        defineGeometryClasses(player);
        defineTableClass(player, "zarvo.display.BitmapData", 1100);
        ScriptObject* bitmap = constructWith(player, &BitmapDataNatives::dispatch,
                                             {n(8), n(8), ScriptAtom::boolean(true), n(0)});
        ScriptObject* map = constructWith(player, &DisplacementMapFilterNatives::dispatch, {});
        ASSERT_NE(bitmap, nullptr);
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(callOn(player, &DisplacementMapFilterNatives::dispatch, map, 1).isUndefined());
        callOn(player, &DisplacementMapFilterNatives::dispatch, map, 2, {ScriptAtom::ofObject(bitmap)});
        const ScriptAtom read = callOn(player, &DisplacementMapFilterNatives::dispatch, map, 1);
        ASSERT_TRUE(read.isObject());
        EXPECT_EQ(legacyBitmapOf(nullptr, read, false),
                  legacyBitmapOf(nullptr, ScriptAtom::ofObject(bitmap), false));

        // A blur grows the filter rectangle and applies into the bitmap.
        ScriptObject* blur = constructWith(player, &BlurFilterNatives::dispatch, {n(4), n(4), n(1)});
        ScriptObject* rect = legacy_testing::newKeptObject(player);
        for (const char* name : {"x", "y"})
            rect->setMemberByName(name, n(2), 0);
        for (const char* name : {"width", "height"})
            rect->setMemberByName(name, n(4), 0);
        const ScriptAtom grown = callOn(player, &BitmapDataNatives::dispatch, bitmap, 23,
                                        {ScriptAtom::ofObject(rect), ScriptAtom::ofObject(blur)});
        ASSERT_TRUE(grown.isObject());
        EXPECT_LT(player.atomToNumber(legacy_testing::memberValue(grown.objectValue(), player, "x"), 1), 2);
        EXPECT_GT(player.atomToNumber(legacy_testing::memberValue(grown.objectValue(), player, "width"), 1),
                  4);
        ScriptObject* origin = legacy_testing::newKeptObject(player);
        origin->setMemberByName("x", n(0), 0);
        origin->setMemberByName("y", n(0), 0);
        EXPECT_EQ(player.atomToNumber(callOn(player, &BitmapDataNatives::dispatch, bitmap, 5,
                                             {ScriptAtom::ofObject(bitmap), ScriptAtom::ofObject(rect),
                                              ScriptAtom::ofObject(origin), ScriptAtom::ofObject(blur)}),
                                      1),
                  0);
    });
}

}  // namespace
