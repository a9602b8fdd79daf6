// The legacy BitmapData through its dispatcher: construction and the size
// rule, pixel reads, the argument defaults and clamps of threshold, noise
// and hit tests, statuses, comparison, a copy of a bitmap onto itself, and
// draws and colour transforms through colour transform objects.
#include <gtest/gtest.h>

#include "display/bitmapdata/BitmapDataImpl.h"
#include "legacy/natives/LegacyBitmaps.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "tests/legacy/natives/GraphicsNativeTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace {

using namespace graphics_testing;
using legacy_testing::numberOf;
using legacy_testing::stringOf;
using BitmapDataNativesTest = natives_testing::NativeTest;

// An object constructed by the dispatcher from the numbers; null when the
// construction refused it.
ScriptObject* constructedBy(CorePlayer& player, NativeFunction dispatcher,
                            std::initializer_list<double> numbers) {
    ScriptAtom argv[8];
    int32_t argc = 0;
    for (double number : numbers)
        argv[argc++] = numberOf(player, number);
    ScriptObject* self = legacy_testing::newKeptObject(player);
    NativeCallInfo call{};
    call.player = &player;
    call.argc = argc;
    call.argv = argv;
    call.construct = true;
    call.thisAtom = ScriptAtom::ofObject(self);
    dispatcher(&call);
    return call.thisAtom.isObject() ? self : nullptr;
}

ScriptObject* newBitmap(CorePlayer& player, std::initializer_list<double> arguments) {
    return constructedBy(player, &BitmapDataNatives::dispatch, arguments);
}

double bitmapCall(CorePlayer& player, ScriptObject* bitmap, intptr_t index,
                  std::initializer_list<ScriptAtom> arguments) {
    const ScriptAtom result = callOn(player, &BitmapDataNatives::dispatch, bitmap, index, arguments);
    return result.isBoolean() ? double(result.booleanValue()) : player.atomToNumber(result, 1);
}

double pixel32(CorePlayer& player, ScriptObject* bitmap, int x, int y) {
    return bitmapCall(player, bitmap, 10, {numberOf(player, x), numberOf(player, y)});
}

ScriptAtom pointAt(CorePlayer& player, double x, double y) {
    ScriptObject* point = legacy_testing::newKeptObject(player);
    point->setMemberByName("x", numberOf(player, x), 0);
    point->setMemberByName("y", numberOf(player, y), 0);
    return ScriptAtom::ofObject(point);
}

ScriptAtom rectangleAt(CorePlayer& player, double x, double y, double width, double height) {
    ScriptObject* rect = legacy_testing::newKeptObject(player);
    rect->setMemberByName("x", numberOf(player, x), 0);
    rect->setMemberByName("y", numberOf(player, y), 0);
    rect->setMemberByName("width", numberOf(player, width), 0);
    rect->setMemberByName("height", numberOf(player, height), 0);
    return ScriptAtom::ofObject(rect);
}

// A legacy ColorTransform of the eight numbers (multipliers, then offsets).
ScriptAtom colorTransformOf(CorePlayer& player, std::initializer_list<double> numbers) {
    return ScriptAtom::ofObject(constructedBy(player, &ColorTransformNatives::dispatch, numbers));
}

TEST_F(BitmapDataNativesTest, ConstructionFollowsTheSizeRuleAndDefaults) {
    struct Case {
        int version;
        double width;
        double height;
        bool made;
    };
    for (const Case& c : {Case{9, 0, 10, false}, Case{9, 2881, 10, false}, Case{9, 2880, 10, true},
                          Case{10, 2881, 10, true}, Case{9, 4, -1, false}}) {
        withNatives(c.version, [&](CorePlayer& player) {
            EXPECT_EQ(newBitmap(player, {c.width, c.height}) != nullptr, c.made)
                << c.width << " x " << c.height << " in SWF " << c.version;
        });
    }
    withNatives(8, [](CorePlayer& player) {
        EXPECT_EQ(newBitmap(player, {4}), nullptr);
        ScriptObject* bitmap = newBitmap(player, {4, 3});
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->kind(), kNativeKindBitmapData);
        EXPECT_EQ(bitmapCall(player, bitmap, 106, {}), 1);
        EXPECT_EQ(pixel32(player, bitmap, 3, 2), 0xFFFFFFFFu);
        EXPECT_EQ(bitmapCall(player, bitmap, 100, {}), 4);
        EXPECT_EQ(bitmapCall(player, bitmap, 102, {}), 3);
    });
}

TEST_F(BitmapDataNativesTest, PixelReadsAndWrites) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* bitmap = newBitmap(player, {2, 2, 1, 0});
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmapCall(player, bitmap, 11,
                             {numberOf(player, 1), numberOf(player, 0), numberOf(player, 0xFF3366CC)}),
                  0);
        EXPECT_EQ(pixel32(player, bitmap, 1, 0), 0xFF3366CCu);
        EXPECT_EQ(bitmapCall(player, bitmap, 1, {numberOf(player, 1), numberOf(player, 0)}), 0x3366CC);
        // Fill: the rectangle must read; the colour is premultiplied.
        EXPECT_EQ(bitmapCall(player, bitmap, 3, {numberOf(player, 1), numberOf(player, 0xFF00FF00)}), -1);
        EXPECT_EQ(
            bitmapCall(player, bitmap, 3, {rectangleAt(player, 0, 1, 2, 1), numberOf(player, 0xFF00FF00)}),
            0);
        EXPECT_EQ(pixel32(player, bitmap, 0, 1), 0xFF00FF00u);
        EXPECT_EQ(pixel32(player, bitmap, 0, 0), 0u);
    });
}

TEST_F(BitmapDataNativesTest, ArgumentDefaultsAndClamps) {
    withNatives(8, [](CorePlayer& player) {
        auto n = [&](double value) { return numberOf(player, value); };
        ScriptObject* bitmap = newBitmap(player, {2, 1, 0, 0xFF000010});
        ASSERT_NE(bitmap, nullptr);
        // "=<" is no test name: "<" is used, so the pixel (0x10 under the
        // mask) below 0x20 takes the colour.
        const double changed =
            bitmapCall(player, bitmap, 7,
                       {ScriptAtom::ofObject(bitmap), rectangleAt(player, 0, 0, 1, 1), pointAt(player, 0, 0),
                        stringOf(player, "=<"), n(0x20), n(0xFFFF0000), n(0xFF)});
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(pixel32(player, bitmap, 0, 0), 0xFFFF0000u);
        // noise with low 200 and high 100 draws every channel at 200.
        EXPECT_EQ(bitmapCall(player, bitmap, 19, {n(5), n(200), n(100)}), 0);
        EXPECT_EQ(pixel32(player, bitmap, 1, 0), 0xFFC8C8C8u);
    });
}

TEST_F(BitmapDataNativesTest, HitTestsAndStatuses) {
    withNatives(8, [](CorePlayer& player) {
        auto n = [&](double value) { return numberOf(player, value); };
        ScriptObject* first = newBitmap(player, {4, 4, 1, 0xFFFFFFFF});
        ScriptObject* second = newBitmap(player, {2, 2, 1, 0xFFFFFFFF});
        ScriptObject* narrow = newBitmap(player, {3, 4});
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        const ScriptAtom origin = pointAt(player, 0, 0);
        EXPECT_EQ(bitmapCall(player, first, 16, {origin, n(1), ScriptAtom::ofObject(second)}), 1);
        EXPECT_EQ(bitmapCall(player, first, 16,
                             {origin, n(1), ScriptAtom::ofObject(second), pointAt(player, 9, 9)}),
                  0);
        EXPECT_EQ(bitmapCall(player, first, 16, {origin, n(1), ScriptAtom::ofObject(second), n(3)}), -4);
        EXPECT_EQ(bitmapCall(player, first, 16, {n(0), n(1), ScriptAtom::ofObject(second)}), -2);
        EXPECT_EQ(bitmapCall(player, first, 16, {origin, n(1), pointAt(player, 3, 3)}), 1);

        EXPECT_EQ(bitmapCall(player, first, 24, {ScriptAtom::ofObject(narrow)}), -3);
        EXPECT_EQ(bitmapCall(player, first, 24, {n(1)}), -2);
        EXPECT_EQ(bitmapCall(player, first, 24, {ScriptAtom::ofObject(first)}), 0);
        EXPECT_EQ(bitmapCall(player, first, 4, {n(1), rectangleAt(player, 0, 0, 1, 1), origin}), -2);
        EXPECT_EQ(bitmapCall(player, first, 4, {ScriptAtom::ofObject(second), n(1), origin}), -4);
        EXPECT_EQ(bitmapCall(player, first, 5,
                             {ScriptAtom::ofObject(second), rectangleAt(player, 0, 0, 1, 1), origin, n(1)}),
                  -5);
        EXPECT_EQ(bitmapCall(player, first, 22, {}), -1);
        EXPECT_EQ(bitmapCall(player, first, 1, {n(0), n(0)}), -1);
        EXPECT_EQ(bitmapCall(player, second, 4,
                             {ScriptAtom::ofObject(first), rectangleAt(player, 0, 0, 1, 1), origin}),
                  -3);
    });
}

TEST_F(BitmapDataNativesTest, CopyOntoItselfReadsTheOldPixels) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* bitmap = newBitmap(player, {3, 1, 0, 0});
        ASSERT_NE(bitmap, nullptr);
        BitmapDataImpl* impl = legacyBitmapOf(nullptr, ScriptAtom::ofObject(bitmap), true);
        const uint32_t colors[] = {0xFF0000AA, 0xFF0000BB, 0xFF0000CC};
        for (int x = 0; x < 3; x++)
            impl->setPixel32(x, 0, colors[x]);
        const ScriptAtom self = ScriptAtom::ofObject(bitmap);
        EXPECT_EQ(
            bitmapCall(player, bitmap, 4, {self, rectangleAt(player, 0, 0, 2, 1), pointAt(player, 1, 0)}), 0);
        EXPECT_EQ(pixel32(player, bitmap, 1, 0), 0xFF0000AAu);
        EXPECT_EQ(pixel32(player, bitmap, 2, 0), 0xFF0000BBu);
        // One pixel left of the corner copies directly, which reads the same.
        EXPECT_EQ(
            bitmapCall(player, bitmap, 4, {self, rectangleAt(player, 1, 0, 2, 1), pointAt(player, 0, 0)}), 0);
        EXPECT_EQ(pixel32(player, bitmap, 0, 0), 0xFF0000AAu);
        EXPECT_EQ(pixel32(player, bitmap, 1, 0), 0xFF0000BBu);
    });
}

TEST_F(BitmapDataNativesTest, ResultObjectsNeedTheirClasses) {
    withNatives(8, [](CorePlayer& player) {
        ScriptObject* bitmap = newBitmap(player, {5, 6});
        ASSERT_NE(bitmap, nullptr);
        EXPECT_TRUE(callOn(player, &BitmapDataNatives::dispatch, bitmap, 104).isUndefined());
        defineGeometryClasses(player);
        const ScriptAtom rect = callOn(player, &BitmapDataNatives::dispatch, bitmap, 104);
        ASSERT_TRUE(rect.isObject());
        EXPECT_EQ(player.atomToNumber(legacy_testing::memberValue(rect.objectValue(), player, "height"), 1),
                  6);

        defineTableClass(player, "zarvo.display.BitmapData", 1100);
        ScriptObject* other = newBitmap(player, {5, 6, 1, 0xFF000000});
        const ScriptAtom difference =
            callOn(player, &BitmapDataNatives::dispatch, bitmap, 24, {ScriptAtom::ofObject(other)});
        ASSERT_TRUE(difference.isObject());
        EXPECT_EQ(bitmapCall(player, difference.objectValue(), 100, {}), 5);
        const ScriptAtom copy = callOn(player, &BitmapDataNatives::dispatch, bitmap, 21);
        ASSERT_TRUE(copy.isObject());
        EXPECT_EQ(pixel32(player, copy.objectValue(), 4, 5), 0xFFFFFFFFu);
    });
}

TEST_F(BitmapDataNativesTest, DrawTakesABitmapThroughAMatrix) {
    withNatives(8, [](CorePlayer& player) {
        auto n = [&](double value) { return numberOf(player, value); };
        ScriptObject* target = newBitmap(player, {4, 4, 0, 0xFF000000});
        ScriptObject* source = newBitmap(player, {1, 1, 0, 0xFF00FF00});
        ASSERT_NE(target, nullptr);
        ASSERT_NE(source, nullptr);
        ScriptObject* matrix = legacy_testing::newKeptObject(player);
        for (const char* name : {"a", "b", "c", "d", "tx", "ty"})
            matrix->setMemberByName(name,
                                    n(name[0] == 'a' || name[0] == 'd' ? 1
                                      : name[0] == 't'                 ? 2
                                                                       : 0),
                                    0);
        EXPECT_EQ(bitmapCall(player, target, 8, {ScriptAtom::ofObject(source), ScriptAtom::ofObject(matrix)}),
                  0);
        EXPECT_EQ(pixel32(player, target, 2, 2), 0xFF00FF00u);
        EXPECT_EQ(pixel32(player, target, 1, 1), 0xFF000000u);
        EXPECT_EQ(bitmapCall(player, target, 8, {ScriptAtom::ofObject(source), n(1)}), -4);
        EXPECT_EQ(bitmapCall(player, target, 8, {n(1)}), -2);
    });
}

TEST_F(BitmapDataNativesTest, ColorTransformsChangeTheRectangleAndDrawsThroughThem) {
    withNatives(8, [](CorePlayer& player) {
        auto n = [&](double value) { return numberOf(player, value); };
        // Blue offset 255 and red halved.
        const ScriptAtom blue = colorTransformOf(player, {0.5, 1, 1, 1, 0, 0, 255, 0});
        ScriptObject* target = newBitmap(player, {4, 4, 0, 0xFF800000});
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(bitmapCall(player, target, 15, {rectangleAt(player, 0, 0, 2, 2), blue}), -1);
        EXPECT_EQ(pixel32(player, target, 1, 1), 0xFF4000FFu);
        EXPECT_EQ(pixel32(player, target, 2, 2), 0xFF800000u);
        // A rectangle that does not read, then a transform that is no
        // colour transform object.
        EXPECT_EQ(bitmapCall(player, target, 15, {n(1), blue}), -2);
        EXPECT_EQ(bitmapCall(player, target, 15, {rectangleAt(player, 0, 0, 4, 4), pointAt(player, 0, 0)}),
                  -3);
        EXPECT_EQ(pixel32(player, target, 3, 3), 0xFF800000u);

        ScriptObject* source = newBitmap(player, {1, 1, 0, 0xFF00FF00});
        ASSERT_NE(source, nullptr);
        ScriptObject* identity = legacy_testing::newKeptObject(player);
        for (const char* name : {"a", "b", "c", "d", "tx", "ty"})
            identity->setMemberByName(name, n(name[0] == 'a' || name[0] == 'd' ? 1 : 0), 0);
        EXPECT_EQ(bitmapCall(player, target, 8,
                             {ScriptAtom::ofObject(source), ScriptAtom::ofObject(identity), blue}),
                  0);
        EXPECT_EQ(pixel32(player, target, 0, 0), 0xFF00FFFFu);
    });
}

}  // namespace
