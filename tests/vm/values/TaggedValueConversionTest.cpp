// The ECMAScript conversions of tagged values: ToBoolean, ToNumber,
// ToString, ToInt32 and typeof, over every kind that exists so far.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/vm/support/TaggedValueTestSupport.h"

namespace Nerith::testing {
namespace {

// Words of kinds whose types do not exist yet; conversions that need only
// the kind never read through them.
constexpr TaggedValue kSomeObject = TaggedValue(0x10000) | kTagObject;
constexpr TaggedValue kSomeNamespace = TaggedValue(0x10000) | kTagNamespace;

class TaggedValueConversionTest : public CoreTest {};

std::u16string widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

TEST_F(TaggedValueConversionTest, ToBoolean) {
    run([](AvmCore& core) {
        String* empty = latin1(core, "");
        String* zero = latin1(core, "0");
        String* text = latin1(core, "false");
        const TaggedValue nan = core.doubleToValue(kNaN);
        const TaggedValue negativeZero = core.doubleToValue(-0.0);
        const TaggedValue half = core.doubleToValue(0.5);
        const TaggedValue infinity = core.doubleToValue(-kInfinity);
        const TaggedValue large = core.intToValue(INT32_MIN);
        const struct {
            const char* name;
            TaggedValue value;
            bool expected;
        } cases[] = {
            {"word 0", 0, false},
            {"null object", kNullObjectValue, false},
            {"null string", kNullStringValue, false},
            {"null namespace", kNullNamespaceValue, false},
            {"undefined", kUndefinedValue, false},
            {"false", kFalseValue, false},
            {"true", kTrueValue, true},
            {"integer 0", kZeroValue, false},
            {"integer 1", integerValue(1), true},
            {"integer -1", integerValue(-1), true},
            {"integer min", integerValue(kIntegerValueMin), true},
            {"boxed NaN", nan, false},
            {"boxed -0", negativeZero, false},
            {"boxed 0.5", half, true},
            {"boxed -Infinity", infinity, true},
            {"boxed int min", large, true},
            {"empty string", stringValue(empty), false},
            {"string 0", stringValue(zero), true},
            {"string false", stringValue(text), true},
            {"namespace", kSomeNamespace, true},
            {"object", kSomeObject, true},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(AvmCore::valueToBoolean(c.value), c.expected) << c.name;
            EXPECT_EQ(AvmCore::toBooleanValue(c.value), booleanValue(c.expected)) << c.name;
        }
    });
}

TEST_F(TaggedValueConversionTest, ToNumber) {
    run([](AvmCore& core) {
        const TaggedValue box = core.doubleToValue(-2.5);
        const TaggedValue negativeZero = core.doubleToValue(-0.0);
        EXPECT_TRUE(std::isnan(core.valueToNumber(kUndefinedValue)));
        for (TaggedValue null = 0; null < 4; null++)
            EXPECT_TRUE(sameDouble(core.valueToNumber(null), 0.0)) << null;
        EXPECT_EQ(core.valueToNumber(kTrueValue), 1.0);
        EXPECT_TRUE(sameDouble(core.valueToNumber(kFalseValue), 0.0));
        EXPECT_EQ(core.valueToNumber(integerValue(kIntegerValueMin)), -268435456.0);
        EXPECT_EQ(core.valueToNumber(box), -2.5);
        EXPECT_TRUE(sameDouble(core.valueToNumber(negativeZero), -0.0));

        const struct {
            std::string text;
            double expected;
        } strings[] = {
            {"", 0},
            {" \t\n", 0},
            {"0x1A", 26},
            {"1e", 1},
            {"1e+", kNaN},
            {" -Infinity ", -kInfinity},
            {"Infinity", kInfinity},
            {"abc", kNaN},
            {std::string("12\0xyz", 6), 12},
            {"-0", -0.0},
            {"1.5e3", 1500},
        };
        for (const auto& c : strings) {
            String* string = latin1(core, c.text.data(), int32_t(c.text.size()));
            EXPECT_TRUE(sameDouble(core.valueToNumber(stringValue(string)), c.expected)) << c.text;
        }
        // Wide strings read the same, with the wide white space.
        String* wide = core.newStringUTF16(u"\u3000\u2028 7.25\u00a0\u205f");
        ASSERT_FALSE(is8Bit(wide));
        // U+00A0 is not white space for ToNumber.
        EXPECT_TRUE(std::isnan(core.valueToNumber(stringValue(wide))));
        String* wideNumber = core.newStringUTF16(u"\u3000\u2028 7.25\u205f");
        EXPECT_EQ(core.valueToNumber(stringValue(wideNumber)), 7.25);
    });
}

TEST_F(TaggedValueConversionTest, ToStringGivesTheCoreConstants) {
    run([](AvmCore& core) {
        for (TaggedValue null = 0; null < 4; null++)
            EXPECT_EQ(core.valueToString(null), core.constant(kStrNull)) << null;
        EXPECT_EQ(core.valueToString(kUndefinedValue), core.constant(kStrUndefined));
        EXPECT_EQ(core.valueToString(kTrueValue), core.constant(kStrTrue));
        EXPECT_EQ(core.valueToString(kFalseValue), core.constant(kStrFalse));
        EXPECT_EQ(core.valueToString(kZeroValue), core.constant(kStrZero));
        EXPECT_EQ(textOf(core.valueToString(kNullStringValue)), u"null");

        String* string = latin1(core, "text");
        EXPECT_EQ(core.valueToString(stringValue(string)), string);

        EXPECT_EQ(core.stringOrNullOf(kUndefinedValue), nullptr);
        for (TaggedValue null = 0; null < 4; null++)
            EXPECT_EQ(core.stringOrNullOf(null), nullptr) << null;
        EXPECT_EQ(core.stringOrNullOf(stringValue(string)), string);
        EXPECT_EQ(core.stringOrNullOf(kFalseValue), core.constant(kStrFalse));
    });
}

TEST_F(TaggedValueConversionTest, ToStringOfNumbers) {
    const std::vector<std::pair<double, std::u16string>> doubles = {
        {-0.0, u"0"},
        {0.1, u"0.1"},
        {-2.5, u"-2.5"},
        {1e21, u"1e+21"},
        {123456789012345680000.0, u"123456789012345680000"},
        {1.7976931348623157e308, u"1.79769313486232e+308"},  // 15 digits, rounded
        {0.000001, u"0.000001"},
        {0.0000001, u"1e-7"},
        {kNaN, u"NaN"},
        {kInfinity, u"Infinity"},
        {-kInfinity, u"-Infinity"},
        {268435456.0, u"268435456"},
        {-2147483648.0, u"-2147483648"},
        {4294967295.0, u"4294967295"},
    };
    run([&](AvmCore& core) {
        for (const auto& [value, text] : doubles) {
            const TaggedValue word = core.doubleToValue(value);
            ASSERT_TRUE(isDoubleValue(word)) << value;
            EXPECT_EQ(textOf(core.valueToString(word)), text) << value;
        }
        for (int32_t value : {1, -1, 10, kIntegerValueMax, kIntegerValueMin})
            EXPECT_EQ(textOf(core.valueToString(integerValue(value))), widen(std::to_string(value))) << value;
        EXPECT_EQ(core.valueToString(integerValue(7)), core.sharedStrings()->ascii('7'));
    });
}

TEST_F(TaggedValueConversionTest, ToInt32) {
    const struct {
        double value;
        int32_t expected;
    } doubles[] = {
        {4294967296.5, 0},
        {-1.5, -1},
        {1.9, 1},
        {2147483648.0, INT32_MIN},
        {2147483647.0, INT32_MAX},
        {2147483647.9, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MAX},
        {4294967295.0, -1},
        {4294967297.0, 1},
        {-4294967297.0, -1},
        {9007199254740994.0, 2},
        {1e300, 0},
        {kNaN, 0},
        {kInfinity, 0},
        {-kInfinity, 0},
        {-0.0, 0},
    };
    for (const auto& c : doubles)
        EXPECT_EQ(toInt32FromDouble(c.value), c.expected) << c.value;

    run([&](AvmCore& core) {
        for (const auto& c : doubles) {
            const TaggedValue word = core.doubleToValue(c.value);
            EXPECT_EQ(core.valueToInt32(word), c.expected) << c.value;
        }
        EXPECT_EQ(core.valueToInt32(kTrueValue), 1);
        EXPECT_EQ(core.valueToInt32(kFalseValue), 0);
        EXPECT_EQ(core.valueToInt32(integerValue(-5)), -5);
        EXPECT_EQ(core.valueToInt32(kUndefinedValue), 0);
        EXPECT_EQ(core.valueToInt32(kNullObjectValue), 0);
        String* wrapped = latin1(core, "4294967297");
        EXPECT_EQ(core.valueToInt32(stringValue(wrapped)), 1);
        String* hex = latin1(core, "0x80000000");
        EXPECT_EQ(core.valueToInt32(stringValue(hex)), INT32_MIN);
        // ToUint32 is the same bits.
        EXPECT_EQ(uint32_t(core.valueToInt32(integerValue(-1))), UINT32_MAX);
    });
}

TEST_F(TaggedValueConversionTest, TypeofGivesTheCoreConstants) {
    run([](AvmCore& core) {
        String* string = latin1(core, "s");
        const TaggedValue box = core.doubleToValue(0.5);
        const struct {
            TaggedValue value;
            CoreString expected;
        } cases[] = {
            {0, kStrObject},
            {kNullObjectValue, kStrObject},
            {kNullStringValue, kStrObject},
            {kNullNamespaceValue, kStrObject},
            {kSomeNamespace, kStrObject},
            {stringValue(string), kStrString},
            {kUndefinedValue, kStrUndefined},
            {kTrueValue, kStrBoolean},
            {kFalseValue, kStrBoolean},
            {integerValue(-3), kStrNumber},
            {box, kStrNumber},
        };
        for (const auto& c : cases)
            EXPECT_EQ(core.typeofString(c.value), core.constant(c.expected)) << c.value;
    });
}

// Conversions of objects need types that do not exist yet; they must stop,
// never make up a value. (Namespaces convert as their URI:
// NamespaceInterningTest.)

}  // namespace
}  // namespace Nerith::testing
