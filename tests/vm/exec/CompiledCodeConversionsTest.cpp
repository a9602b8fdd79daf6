// The conversions and operators compiled code calls: number values read as
// int, uint and double with saturation, the ECMAScript conversions, string
// coercions, element escaping, and the comparisons whose C++ boolean hides
// the undefined result of a NaN comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/vm/support/MethodEnvTestSupport.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

class CompiledCodeConversionsTest : public EnvTest {};

TEST_F(CompiledCodeConversionsTest, NumberValuesSaturateTowardZero) {
    struct Case {
        bool isInteger;
        int32_t integer;
        double number;
        int32_t asInt;
        uint32_t asUint;
    };
    const Case cases[] = {
        {true, 5, 0, 5, 5u},
        // An int value keeps its bits when read as uint.
        {true, -7, 0, -7, 4294967289u},
        {false, 0, 3.9, 3, 3u},
        {false, 0, -3.9, -3, 0u},
        {false, 0, 1e10, INT32_MAX, UINT32_MAX},
        {false, 0, -1e10, INT32_MIN, 0u},
        {false, 0, 4294967296.5, INT32_MAX, UINT32_MAX},
        {false, 0, kInfinity, INT32_MAX, UINT32_MAX},
        {false, 0, -kInfinity, INT32_MIN, 0u},
        {false, 0, kNaN, 0, 0u},
        {false, 0, -0.0, 0, 0u},
    };
    runWithEnvs([&](EnvWorld& w) {
        for (const Case& c : cases) {
            const TaggedValue value = c.isInteger ? integerValue(c.integer) : w.core->doubleToValue(c.number);
            const double expected = c.isInteger ? double(c.integer) : c.number;
            EXPECT_EQ(aotNumberValueToInt(value), c.asInt) << expected;
            EXPECT_EQ(aotNumberValueToUint(value), c.asUint) << expected;
            EXPECT_TRUE(sameDouble(aotNumberValueToDouble(value), expected)) << expected;
        }
    });
}

TEST_F(CompiledCodeConversionsTest, ValuesConvertAsScriptConversions) {
    runWithEnvs([&](EnvWorld& w) {
        AvmCore& core = *w.core;
        struct Case {
            TaggedValue value;
            double number;
            int32_t asInt;
            bool asBoolean;
        };
        // ToInt32 wraps where the number-value reads saturate.
        const Case cases[] = {
            {w.str("12"), 12, 12, true},
            {w.str(" 3 "), 3, 3, true},
            {w.str("x"), kNaN, 0, true},
            {w.str(""), 0, 0, false},
            {kUndefinedValue, kNaN, 0, false},
            {kNullObjectValue, 0, 0, false},
            {kTrueValue, 1, 1, true},
            {core.doubleToValue(4294967301.0), 4294967301.0, 5, true},
            {core.doubleToValue(-1.5), -1.5, -1, true},
            {core.doubleToValue(kNaN), kNaN, 0, false},
        };
        for (const Case& c : cases) {
            EXPECT_TRUE(sameDouble(aotToNumber(c.value), c.number)) << c.number;
            EXPECT_EQ(aotToInt(c.value), c.asInt) << c.number;
            EXPECT_EQ(aotToUint(c.value), uint32_t(c.asInt)) << c.number;
            EXPECT_EQ(aotToBoolean(c.value), c.asBoolean) << c.number;
            EXPECT_EQ(aotToPrimitive(c.value), c.value);
        }
        EXPECT_EQ(aotDoubleToInt(&core, 4294967301.0), 5);
        for (double falsy : {0.0, -0.0, kNaN})
            EXPECT_FALSE(aotDoubleToBoolean(falsy)) << falsy;
        for (double truthy : {0.5, -kInfinity})
            EXPECT_TRUE(aotDoubleToBoolean(truthy)) << truthy;
        EXPECT_TRUE(aotIsTrue(kTrueValue));
        EXPECT_FALSE(aotIsTrue(integerValue(1)));
        EXPECT_EQ(aotUndefinedToNull(kUndefinedValue), kNullObjectValue);
        EXPECT_EQ(aotUndefinedToNull(kNullStringValue), kNullStringValue);
        EXPECT_TRUE(isDoubleValue(aotDoubleToValue(&core, -0.0)));
        EXPECT_EQ(aotDoubleToValue(&core, 7.0), integerValue(7));
    });
}

TEST_F(CompiledCodeConversionsTest, StringsAndNamespacesCoerceWithNullsKept) {
    runWithEnvs([&](EnvWorld& w) {
        AvmCore& core = *w.core;
        CallFrameRecord rec(w.probeEnv());
        EXPECT_EQ(aotCoerceToString(&rec, kNullObjectValue), nullptr);
        EXPECT_EQ(aotCoerceToString(&rec, kUndefinedValue), nullptr);
        EXPECT_TRUE(aotValueToString(&rec, kNullObjectValue)->equalsLatin1("null"));
        EXPECT_TRUE(aotValueToString(&rec, kUndefinedValue)->equalsLatin1("undefined"));
        EXPECT_TRUE(aotCoerceToString(&rec, integerValue(-4))->equalsLatin1("-4"));
        EXPECT_TRUE(isIntegerValue(aotUintToValue(&rec, (1u << 28) - 1)));
        EXPECT_TRUE(sameDouble(doubleOf(aotUintToValue(&rec, UINT32_MAX)), 4294967295.0));
        EXPECT_TRUE(aotTypeofString(&rec, kUndefinedValue)->equalsLatin1("undefined"));

        EXPECT_EQ(aotCoerceToNamespace(&rec, kUndefinedValue), nullptr);
        EXPECT_EQ(aotCoerceToNamespace(&rec, w.publicNs->toValue()), w.publicNs);
        EXPECT_EQ(raisedErrorId(core, [&] { aotCoerceToNamespace(&rec, w.str("ns")); }),
                  kErrorCoercionFailed);
    });
}

TEST_F(CompiledCodeConversionsTest, ElementTextIsTrimmedAndEscaped) {
    runWithEnvs([&](EnvWorld& w) {
        AvmCore& core = *w.core;
        CallFrameRecord rec(w.probeEnv());
        String* text = core.newStringUTF16(u" \ta<b&c>\0d\r\n", 12);
        EXPECT_TRUE(aotEscapeXmlElement(&rec, stringValue(text))->equalsLatin1("a&lt;b&amp;c&gt;&#x0;d"));
        EXPECT_TRUE(aotEscapeXmlElement(&rec, w.str("  "))->equalsLatin1(""));
        EXPECT_TRUE(aotEscapeXmlElement(&rec, kNullObjectValue)->equalsLatin1("null"));
        EXPECT_TRUE(aotEscapeXmlElement(&rec, kUndefinedValue)->equalsLatin1("undefined"));
        EXPECT_TRUE(aotEscapeXmlElement(&rec, integerValue(12))->equalsLatin1("12"));
    });
}

TEST_F(CompiledCodeConversionsTest, ComparisonsAnswerFalseForNaN) {
    runWithEnvs([&](EnvWorld& w) {
        AvmCore& core = *w.core;
        const TaggedValue nan = core.doubleToValue(kNaN);
        struct Case {
            TaggedValue a, b;
            bool greaterOrEqual;
        };
        const Case cases[] = {
            {nan, integerValue(1), false},
            {integerValue(1), nan, false},
            {integerValue(2), integerValue(1), true},
            {integerValue(1), integerValue(1), true},
            {integerValue(0), integerValue(1), false},
            {w.str("b"), w.str("a"), true},
            {w.str("a"), w.str("ab"), false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(aotGreaterOrEqual(c.a, c.b), c.greaterOrEqual) << &c - cases;

        CallFrameRecord rec(w.probeEnv());
        EXPECT_TRUE(aotEquals(&rec, kNullObjectValue, kUndefinedValue));
        EXPECT_FALSE(aotStrictEquals(kNullObjectValue, kUndefinedValue));
        EXPECT_FALSE(aotEquals(&rec, nan, nan));
        EXPECT_TRUE(aotStrictEquals(integerValue(3), core.doubleToValue(3.0)));
        EXPECT_TRUE(sameDouble(aotFmod(-5.5, 2), -1.5));
    });
}

TEST_F(CompiledCodeConversionsTest, StringEqualityAndConcatenationReadNullSides) {
    runWithEnvs([&](EnvWorld& w) {
        AvmCore& core = *w.core;
        String* empty = core.emptyString();
        String* ab = core.newStringFromCString("ab");
        String* otherAb = core.newStringFromCString("ab");
        struct Case {
            String* a;
            String* b;
            bool equal;
        };
        const Case cases[] = {
            {nullptr, nullptr, true}, {nullptr, empty, false}, {empty, nullptr, false},
            {ab, otherAb, true},      {ab, empty, false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(aotStringsEqual(c.a, c.b), c.equal) << &c - cases;

        CallFrameRecord rec(w.probeEnv());
        EXPECT_TRUE(aotConcatStrings(&rec, ab, nullptr)->equalsLatin1("abnull"));
        EXPECT_TRUE(aotConcatStrings(&rec, nullptr, ab)->equalsLatin1("nullab"));
    });
}

TEST_F(CompiledCodeConversionsTest, DescendantsOfAPrimitiveAreRefused) {
    runWithEnvs([&](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        const Multiname name = w.name("x");
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotGetDescendants(&rec, &name, integerValue(1)); }),
                  kErrorDescendantsNotSupported);
    });
}

}  // namespace
}  // namespace Nerith::testing
