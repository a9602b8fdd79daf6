// Tagged values: the word encoding, the boxing boundary of numbers and the
// conversions that produce number words.
#include <cmath>
#include <limits>
#include <vector>

#include "tests/vm/support/TaggedValueTestSupport.h"

namespace Nerith::testing {
namespace {

class TaggedValueTest : public CoreTest {};

TEST(TaggedValueEncodingTest, NullAndUndefinedAreSingleComparisons) {
    for (TaggedValue word = 0; word < 16; word++) {
        EXPECT_EQ(isNull(word), word < 4) << word;
        EXPECT_EQ(isNullOrUndefined(word), word < 5) << word;
    }
    EXPECT_EQ(kFalseValue, 5u);
    EXPECT_EQ(kTrueValue, 13u);
    EXPECT_EQ(booleanValue(true), kTrueValue);
    EXPECT_EQ(booleanValue(false), kFalseValue);
    EXPECT_EQ(stringValue(nullptr), kNullStringValue);
    EXPECT_FALSE(isStringValue(kNullStringValue));
    EXPECT_FALSE(isObjectValue(kNullObjectValue));
    EXPECT_FALSE(isNamespaceValue(kNullNamespaceValue));
}

TEST(TaggedValueEncodingTest, IntegersRoundTripOverTheWholeRange) {
    for (int32_t value : {0, 1, -1, 12345, -12345, kIntegerValueMax, kIntegerValueMin}) {
        const TaggedValue word = integerValue(value);
        EXPECT_TRUE(isIntegerValue(word)) << value;
        EXPECT_TRUE(isNumberValue(word)) << value;
        EXPECT_EQ(integerOf(word), value);
    }
    EXPECT_EQ(integerValue(0), kZeroValue);
    EXPECT_EQ(integerValue(0), 6u);
    EXPECT_TRUE(fitsIntegerValue(268435455));
    EXPECT_TRUE(fitsIntegerValue(-268435456));
    EXPECT_FALSE(fitsIntegerValue(268435456));
    EXPECT_FALSE(fitsIntegerValue(-268435457));
}

// What a number becomes: an integer word, or a box holding exactly the
// value.
struct NumberCase {
    double value;
    bool integer;
};

void expectNumberWord(TaggedValue word, const NumberCase& c) {
    if (c.integer) {
        ASSERT_TRUE(isIntegerValue(word)) << c.value;
        EXPECT_EQ(double(integerOf(word)), c.value);
    } else {
        ASSERT_TRUE(isDoubleValue(word)) << c.value;
        EXPECT_TRUE(sameDouble(doubleOf(word), c.value)) << doubleOf(word) << " for " << c.value;
    }
}

TEST_F(TaggedValueTest, DoublesBoxOutsideTheIntegerRangeAndForFractions) {
    const std::vector<NumberCase> cases = {
        {268435455.0, true},   {-268435456.0, true},  {268435456.0, false},
        {-268435457.0, false}, {0.0, true},           {-0.0, false},
        {1.0, true},           {-1.0, true},          {0.5, false},
        {-268435455.5, false}, {kNaN, false},         {kInfinity, false},
        {-kInfinity, false},   {2147483647.0, false}, {-2147483648.0, false},
        {4294967296.0, false}, {1e300, false},        {5e-324, false},
    };
    run([&](AvmCore& core) {
        for (const NumberCase& c : cases)
            expectNumberWord(core.doubleToValue(c.value), c);
        EXPECT_EQ(core.doubleToValue(0.0), kZeroValue);
    });
}

TEST_F(TaggedValueTest, IntegersBoxOnlyOutsideTheTwentyNineBitRange) {
    run([](AvmCore& core) {
        const struct {
            int32_t value;
            bool integer;
        } signedCases[] = {
            {268435455, true},   {-268435456, true}, {268435456, false},
            {-268435457, false}, {INT32_MAX, false}, {INT32_MIN, false},
        };
        for (const auto& c : signedCases)
            expectNumberWord(core.intToValue(c.value), {double(c.value), c.integer});
        const struct {
            uint32_t value;
            bool integer;
        } unsignedCases[] = {
            {0, true},
            {268435455, true},
            {268435456, false},  // fits an int32, still boxed
            {0x80000000u, false},
            {UINT32_MAX, false},
        };
        for (const auto& c : unsignedCases)
            expectNumberWord(core.uintToValue(c.value), {double(c.value), c.integer});
    });
}

TEST_F(TaggedValueTest, EqualValuesGetDifferentBoxes) {
    run([](AvmCore& core) {
        const TaggedValue a = core.doubleToValue(2.5);
        const TaggedValue b = core.doubleToValue(2.5);
        EXPECT_NE(a, b);
        EXPECT_EQ(doubleOf(a), doubleOf(b));
    });
}

TEST_F(TaggedValueTest, ToNumberValueKeepsNumbersAndSharesTheNaNBoxForUndefined) {
    run([](AvmCore& core) {
        const TaggedValue box = core.doubleToValue(1.5);
        EXPECT_EQ(core.toNumberValue(box), box);
        EXPECT_EQ(core.toNumberValue(integerValue(-7)), integerValue(-7));
        for (TaggedValue null = 0; null < 4; null++)
            EXPECT_EQ(core.toNumberValue(null), kZeroValue);
        EXPECT_EQ(core.toNumberValue(kTrueValue), integerValue(1));
        EXPECT_EQ(core.toNumberValue(kFalseValue), integerValue(0));

        const TaggedValue nan = core.toNumberValue(kUndefinedValue);
        EXPECT_EQ(nan, core.nanValue());
        EXPECT_EQ(core.toNumberValue(kUndefinedValue), nan);
        ASSERT_TRUE(isDoubleValue(nan));
        EXPECT_TRUE(std::isnan(doubleOf(nan)));

        const struct {
            const char* text;
            NumberCase expected;
        } strings[] = {
            {"42", {42, true}},
            {" -0 ", {-0.0, false}},
            {"1.5", {1.5, false}},
            {"0x10", {16, true}},
            {"abc", {kNaN, false}},
            {"", {0, true}},
            {"268435456", {268435456, false}},
        };
        for (const auto& c : strings) {
            String* string = latin1(core, c.text);
            expectNumberWord(core.toNumberValue(stringValue(string)), c.expected);
        }
    });
}

TEST_F(TaggedValueTest, AddToNumberBoxesOnlyWhenTheSumLeavesTheRange) {
    run([](AvmCore& core) {
        const struct {
            TaggedValue number;
            int32_t d;
            NumberCase expected;
        } integerCases[] = {
            {integerValue(5), -3, {2, true}},
            {integerValue(kIntegerValueMax), 1, {268435456, false}},
            {integerValue(kIntegerValueMin), -1, {-268435457, false}},
            {integerValue(kIntegerValueMax), INT32_MAX, {268435455.0 + 2147483647.0, false}},
            {integerValue(kIntegerValueMin), INT32_MIN, {-268435456.0 - 2147483648.0, false}},
        };
        for (const auto& c : integerCases)
            expectNumberWord(core.addToNumber(c.number, c.d), c.expected);

        const TaggedValue half = core.doubleToValue(1.5);
        expectNumberWord(core.addToNumber(half, 1), {2.5, false});
        const TaggedValue above = core.doubleToValue(268435456.0);
        expectNumberWord(core.addToNumber(above, -1), {268435455, true});
        const TaggedValue negativeZero = core.doubleToValue(-0.0);
        EXPECT_EQ(core.addToNumber(negativeZero, 0), kZeroValue);
    });
}

TEST_F(TaggedValueTest, AddToInt32WrapsInThirtyTwoBits) {
    run([](AvmCore& core) {
        const TaggedValue max = core.intToValue(INT32_MAX);
        expectNumberWord(core.addToInt32(max, 1), {double(INT32_MIN), false});
        expectNumberWord(core.addToInt32(integerValue(3), 4), {7, true});
        expectNumberWord(core.addToInt32(kTrueValue, 1), {2, true});
        expectNumberWord(core.addToInt32(kUndefinedValue, 1), {1, true});
        // A double converts by ToInt32, not by saturation.
        const TaggedValue large = core.doubleToValue(4294967296.5);
        expectNumberWord(core.addToInt32(large, 1), {1, true});
        String* ten = latin1(core, "10");
        expectNumberWord(core.addToInt32(stringValue(ten), 5), {15, true});
    });
}

}  // namespace
}  // namespace Nerith::testing
