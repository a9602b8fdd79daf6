// The value classes as script reaches them: functions the table makes for
// (class id, method index), called and constructed through the player.
#include <gtest/gtest.h>

#include <cmath>

#include "legacy/natives/NativeConventions.h"
#include "tests/legacy/natives/NativeTestSupport.h"
#include "tests/vm/library/DateTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::numberOf;
using legacy_testing::stringOf;
using ValueClassTableTest = NativeTest;

double numberIn(ScriptAtom value) {
    return value.isNumber() ? value.getNumber() : -12345;
}

TEST_F(ValueClassTableTest, WrappersAndFunctionsThroughTheTable) {
    withNatives(8, [&](CorePlayer& player) {
        const ScriptAtom number = callNative(player, 106, 2, nullptr, {numberOf(player, 255)}, true);
        ASSERT_TRUE(number.isObject());
        EXPECT_EQ(number.objectValue()->kind(), kNativeKindNumber);
        EXPECT_EQ(textOf(callNative(player, 106, 1, number.objectValue(), {numberOf(player, 16)})), "ff");
        EXPECT_EQ(textOf(callNative(player, 106, 1, number.objectValue(), {numberOf(player, 40)})), "255");

        const ScriptAtom wrapped = callNative(player, 3, 3, nullptr, {numberOf(player, 2.5)});
        ASSERT_TRUE(wrapped.isObject()) << "Object(2.5) wraps the number";
        EXPECT_EQ(numberIn(callNative(player, 106, 0, wrapped.objectValue(), {})), 2.5);

        EXPECT_EQ(numberIn(callNative(player, 100, 2, nullptr, {stringOf(player, "-0x1F")})), -31);
        EXPECT_EQ(numberIn(callNative(player, 200, 10, nullptr, {numberOf(player, -2.5)})), -2);
        EXPECT_TRUE(std::isnan(numberIn(callNative(player, 200, 1, nullptr, {numberOf(player, 1)}))));

        const ScriptAtom text = callNative(player, 251, 0, nullptr, {stringOf(player, "a--b")}, true);
        ASSERT_TRUE(text.isObject());
        EXPECT_EQ(textOf(callNative(player, 102, 0, text.objectValue(), {})), "A--B");
        const ScriptAtom pieces = callNative(player, 251, 12, text.objectValue(), {stringOf(player, "--")});
        ASSERT_TRUE(pieces.isObject());
        EXPECT_EQ(pieces.objectValue()->getArrayLength(), 2);
    });
}

TEST_F(ValueClassTableTest, ArraysAndDatesThroughTheTable) {
    Nerith::testing::ScopedTimeZone zone("UTC");
    withNatives(7, [&](CorePlayer& player) {
        const ScriptAtom array = callNative(player, 252, 0, nullptr,
                                            {numberOf(player, 10), numberOf(player, 9), numberOf(player, 1)}, true);
        ASSERT_TRUE(array.isObject());
        EXPECT_EQ(array.objectValue()->kind(), kObjectKindArray);
        callNative(player, 252, 10, array.objectValue(), {numberOf(player, 16)});
        EXPECT_EQ(textOf(callNative(player, 252, 9, array.objectValue(), {})), "1,9,10");

        const ScriptAtom date = callNative(player, 103, 256, nullptr,
                                           {numberOf(player, 2024), numberOf(player, 0), numberOf(player, 31)}, true);
        ASSERT_TRUE(date.isObject());
        callNative(player, 103, 10, date.objectValue(), {numberOf(player, 1)});
        EXPECT_EQ(numberIn(callNative(player, 103, 3, date.objectValue(), {})), 29);
        EXPECT_EQ(textOf(callNative(player, 103, 19, date.objectValue(), {})), "Thu Feb 29 00:00:00 GMT+0000 2024");
    });
}

}  // namespace
}  // namespace natives_testing
