// The script operators ==, ===, < and the two forms of + over every pair of
// kinds that exists so far: null, undefined, booleans, integers, doubles,
// strings, and namespaces where no conversion reads them.
#include <cmath>
#include <limits>
#include <string>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/names/Namespace.h"
#include "vm/values/ValueOperators.h"

namespace Nerith::testing {
namespace {

// Words of kinds whose types do not exist yet; the cases that need their
// type or conversions stop before reading through them.
constexpr TaggedValue kOneObject = TaggedValue(0x10000) | kTagObject;
constexpr TaggedValue kOneNamespace = TaggedValue(0x10000) | kTagNamespace;
constexpr TaggedValue kOtherNamespace = TaggedValue(0x20000) | kTagNamespace;

class ValueOperatorsTest : public CoreTest {};

const char* resultName(TaggedValue value) {
    return value == kTrueValue        ? "true"
           : value == kFalseValue     ? "false"
           : value == kUndefinedValue ? "undefined"
                                      : "?";
}

// Both equalities over the same pairs; each pair is checked in both orders,
// since both operators are symmetric on these kinds.
TEST_F(ValueOperatorsTest, EqualityAndStrictEquality) {
    run([](AvmCore& core) {
        AvmCore* c = &core;
        const TaggedValue nan = core.doubleToValue(kNaN);
        const TaggedValue negativeZero = core.doubleToValue(-0.0);
        const TaggedValue otherNegativeZero = core.doubleToValue(-0.0);
        const TaggedValue half = core.doubleToValue(1.5);
        const TaggedValue otherHalf = core.doubleToValue(1.5);
        const TaggedValue beyondMax = core.doubleToValue(268435456.0);
        const TaggedValue otherBeyondMax = core.doubleToValue(268435456.0);
        const TaggedValue belowMin = core.doubleToValue(-268435457.0);
        const TaggedValue infinity = core.doubleToValue(kInfinity);
        const TaggedValue one = integerValue(1);
        const TaggedValue zero = kZeroValue;
        const TaggedValue maxInt = integerValue(kIntegerValueMax);
        const TaggedValue minInt = integerValue(kIntegerValueMin);
        const TaggedValue sOne = stringValue(latin1(core, "1"));
        const TaggedValue sZero = stringValue(latin1(core, "0"));
        const TaggedValue sEmpty = stringValue(latin1(core, ""));
        const TaggedValue sPaddedOne = stringValue(latin1(core, " 1\t"));
        const TaggedValue sHex = stringValue(latin1(core, "0x10"));
        const TaggedValue sHalf = stringValue(latin1(core, "1.5"));
        const TaggedValue sAbc = stringValue(latin1(core, "abc"));
        const TaggedValue sAbcAgain = stringValue(latin1(core, "abc"));
        const TaggedValue sAbcWide = stringValue(wideString(core, u"abc"));
        const TaggedValue sAbd = stringValue(latin1(core, "abd"));
        const TaggedValue sNull = stringValue(latin1(core, "null"));
        const TaggedValue sUndefined = stringValue(latin1(core, "undefined"));
        const TaggedValue sNaN = stringValue(latin1(core, "NaN"));
        const TaggedValue sTrue = stringValue(latin1(core, "true"));
        const TaggedValue sBeyondMax = stringValue(latin1(core, "268435456"));
        const struct {
            const char* name;
            TaggedValue lhs, rhs;
            bool equal, strictlyEqual;
        } cases[] = {
            // Nulls and undefined.
            {"null object, null string", kNullObjectValue, kNullStringValue, true, true},
            {"word 0, null namespace", 0, kNullNamespaceValue, true, true},
            {"null, null", kNullObjectValue, kNullObjectValue, true, true},
            {"null, undefined", kNullObjectValue, kUndefinedValue, true, false},
            {"null string, undefined", kNullStringValue, kUndefinedValue, true, false},
            {"undefined, undefined", kUndefinedValue, kUndefinedValue, true, true},
            {"null, 0", kNullObjectValue, zero, false, false},
            {"null, false", kNullObjectValue, kFalseValue, false, false},
            {"null, empty string", kNullObjectValue, sEmpty, false, false},
            {"null, \"null\"", kNullStringValue, sNull, false, false},
            {"undefined, 0", kUndefinedValue, zero, false, false},
            {"undefined, NaN", kUndefinedValue, nan, false, false},
            {"undefined, false", kUndefinedValue, kFalseValue, false, false},
            {"undefined, \"undefined\"", kUndefinedValue, sUndefined, false, false},
            // Numbers: NaN, the zeros, the boundary of the integer range.
            {"NaN, the same NaN box", nan, nan, false, false},
            {"NaN, the shared NaN", nan, core.nanValue(), false, false},
            {"-0, 0", negativeZero, zero, true, true},
            {"-0, another -0", negativeZero, otherNegativeZero, true, true},
            {"1.5, another 1.5", half, otherHalf, true, true},
            {"1.5, 1", half, one, false, false},
            {"1, 1", one, integerValue(1), true, true},
            {"1, -1", one, integerValue(-1), false, false},
            {"max integer, 2^28 box", maxInt, beyondMax, false, false},
            {"2^28 box, another 2^28 box", beyondMax, otherBeyondMax, true, true},
            {"min integer, min - 1 box", minInt, belowMin, false, false},
            {"Infinity, itself", infinity, infinity, true, true},
            {"Infinity, max integer", infinity, maxInt, false, false},
            // Strings against numbers convert the string.
            {"\"1\", 1", sOne, one, true, false},
            {"\" 1\\t\", 1", sPaddedOne, one, true, false},
            {"\"\", 0", sEmpty, zero, true, false},
            {"\"0\", -0", sZero, negativeZero, true, false},
            {"\"0x10\", 16", sHex, integerValue(16), true, false},
            {"\"1.5\", 1.5", sHalf, half, true, false},
            {"\"268435456\", 2^28 box", sBeyondMax, beyondMax, true, false},
            {"\"NaN\", NaN", sNaN, nan, false, false},
            {"\"abc\", 0", sAbc, zero, false, false},
            // Strings by content.
            {"\"abc\", another \"abc\"", sAbc, sAbcAgain, true, true},
            {"\"abc\", itself", sAbc, sAbc, true, true},
            {"\"abc\", 16-bit \"abc\"", sAbc, sAbcWide, true, true},
            {"\"abc\", \"abd\"", sAbc, sAbd, false, false},
            {"\"\", \"0\"", sEmpty, sZero, false, false},
            // Booleans become 0 or 1.
            {"true, true", kTrueValue, kTrueValue, true, true},
            {"true, false", kTrueValue, kFalseValue, false, false},
            {"true, 1", kTrueValue, one, true, false},
            {"true, 1.5", kTrueValue, half, false, false},
            {"false, -0", kFalseValue, negativeZero, true, false},
            {"true, \"1\"", kTrueValue, sOne, true, false},
            {"false, \"\"", kFalseValue, sEmpty, true, false},
            {"false, \"0\"", kFalseValue, sZero, true, false},
            {"true, \"true\"", kTrueValue, sTrue, false, false},
            {"true, 2", kTrueValue, integerValue(2), false, false},
            // Namespaces against other kinds need no conversion.
            {"namespace, itself (strict)", kOneNamespace, kOneNamespace, true, true},
            {"namespace, string", kOneNamespace, sAbc, false, false},
            {"namespace, null", kOneNamespace, kNullNamespaceValue, false, false},
            {"namespace, undefined", kOneNamespace, kUndefinedValue, false, false},
            {"namespace, true", kOneNamespace, kTrueValue, false, false},
            {"namespace, 0", kOneNamespace, zero, false, false},
        };
        for (const auto& t : cases) {
            EXPECT_EQ(equalsValues(c, t.lhs, t.rhs), booleanValue(t.equal)) << "== " << t.name;
            EXPECT_EQ(equalsValues(c, t.rhs, t.lhs), booleanValue(t.equal)) << "== swapped " << t.name;
            EXPECT_EQ(strictEqualsValues(c, t.lhs, t.rhs), booleanValue(t.strictlyEqual)) << "=== " << t.name;
            EXPECT_EQ(strictEqualsValues(c, t.rhs, t.lhs), booleanValue(t.strictlyEqual))
                << "=== swapped " << t.name;
        }
        // Strict equality of objects and namespaces needs no type while the
        // words decide.
        EXPECT_EQ(strictEqualsValues(c, kOneObject, kOneObject), kTrueValue);
        EXPECT_EQ(strictEqualsValues(c, kOneObject, kNullObjectValue), kFalseValue);
        EXPECT_EQ(strictEqualsValues(c, kNullStringValue, kOneObject), kFalseValue);
        EXPECT_EQ(strictEqualsValues(c, kOneObject, sAbc), kFalseValue);
        EXPECT_EQ(strictEqualsValues(c, kOneNamespace, kOtherNamespace), kFalseValue);
        EXPECT_EQ(strictEqualsValues(c, kOneObject, kOneNamespace), kFalseValue);
    });
}

// == between namespaces is namespace equality (URI, kind and version, with
// parser-private namespaces equal only to themselves); === compares words.
TEST_F(ValueOperatorsTest, NamespacesAreLooselyEqualByUriKindAndVersion) {
    run([](AvmCore& core) {
        AvmCore* c = &core;
        String* uri = core.internCString("a.b");
        TXgc::GC* gc = core.gc();
        const TaggedValue ab = Namespace::create(gc, kUndefinedValue, uri, Namespace::kPublic, 36)->toValue();
        const TaggedValue abAgain =
            Namespace::create(gc, stringValue(core.internCString("p")), uri, Namespace::kPublic, 36)
                ->toValue();
        const TaggedValue abOlder =
            Namespace::create(gc, kUndefinedValue, uri, Namespace::kPublic, 6)->toValue();
        const TaggedValue abInternal =
            Namespace::create(gc, kUndefinedValue, uri, Namespace::kPackageInternal, 36)->toValue();
        const TaggedValue privateAb =
            Namespace::create(gc, kNullStringValue, uri, Namespace::kPublic, 36)->toValue();
        const struct {
            const char* name;
            TaggedValue lhs, rhs;
            bool equal, strictlyEqual;
        } cases[] = {
            {"itself", ab, ab, true, true},
            {"an equal namespace", ab, abAgain, true, false},
            {"another version", ab, abOlder, false, false},
            {"another kind", ab, abInternal, false, false},
            {"a private namespace of the same URI", privateAb, ab, false, false},
            {"a private namespace, itself", privateAb, privateAb, true, true},
            {"its URI string", ab, stringValue(uri), false, false},
        };
        for (const auto& t : cases) {
            EXPECT_EQ(equalsValues(c, t.lhs, t.rhs), booleanValue(t.equal)) << "== " << t.name;
            EXPECT_EQ(equalsValues(c, t.rhs, t.lhs), booleanValue(t.equal)) << "== swapped " << t.name;
            EXPECT_EQ(strictEqualsValues(c, t.lhs, t.rhs), booleanValue(t.strictlyEqual)) << "=== " << t.name;
        }
    });
}

// Elsewhere a namespace converts as its URI: + concatenates it next to a
// string and adds its number otherwise, < compares its number.
TEST_F(ValueOperatorsTest, NamespacesAddAndCompareAsTheirUri) {
    run([](AvmCore& core) {
        AvmCore* c = &core;
        const TaggedValue five =
            Namespace::create(core.gc(), kUndefinedValue, core.internCString("5"), Namespace::kPublic, 36)
                ->toValue();
        const TaggedValue ab =
            Namespace::create(core.gc(), kUndefinedValue, core.internCString("a.b"), Namespace::kPublic, 36)
                ->toValue();
        const TaggedValue text = stringValue(latin1(core, "x"));
        for (auto add : {addValues, addValuesInterpreted}) {
            EXPECT_EQ(textOf(stringOf(add(c, five, text))), u"5x");
            EXPECT_EQ(textOf(stringOf(add(c, text, ab))), u"xa.b");
            EXPECT_EQ(add(c, five, integerValue(1)), integerValue(6));
            const TaggedValue sum = add(c, ab, integerValue(1));
            EXPECT_TRUE(isDoubleValue(sum) && std::isnan(doubleOf(sum)));
        }
        EXPECT_EQ(compareValues(c, five, integerValue(6)), kTrueValue);
        EXPECT_EQ(compareValues(c, integerValue(6), five), kFalseValue);
        EXPECT_EQ(compareValues(c, ab, integerValue(1)), kUndefinedValue);
    });
}

TEST_F(ValueOperatorsTest, LessThanOrdersStringsByCodeUnitsAndTheRestAsNumbers) {
    run([](AvmCore& core) {
        AvmCore* c = &core;
        const TaggedValue nan = core.doubleToValue(kNaN);
        const TaggedValue negativeZero = core.doubleToValue(-0.0);
        const TaggedValue half = core.doubleToValue(0.5);
        const TaggedValue beyondMax = core.doubleToValue(268435456.0);
        const TaggedValue belowMin = core.doubleToValue(-268435457.0);
        const TaggedValue infinity = core.doubleToValue(kInfinity);
        const TaggedValue maxInt = integerValue(kIntegerValueMax);
        const TaggedValue minInt = integerValue(kIntegerValueMin);
        const TaggedValue sAbc = stringValue(latin1(core, "abc"));
        const TaggedValue sAbd = stringValue(latin1(core, "abd"));
        const TaggedValue sAb = stringValue(latin1(core, "ab"));
        const TaggedValue sEmpty = stringValue(latin1(core, ""));
        const TaggedValue sA = stringValue(latin1(core, "a"));
        const TaggedValue s10 = stringValue(latin1(core, "10"));
        const TaggedValue s9 = stringValue(latin1(core, "9"));
        const TaggedValue s1 = stringValue(latin1(core, "1"));
        const TaggedValue sEAcute = stringValue(latin1(core, "\xe9"));
        const TaggedValue sAMacron = stringValue(wideString(core, u"\u0100"));
        const TaggedValue sWideZ = stringValue(wideString(core, u"Z"));
        const TaggedValue sWideAbc = stringValue(wideString(core, u"abc"));
        const struct {
            const char* name;
            TaggedValue lhs, rhs, expected;
        } cases[] = {
            // Integers by their words.
            {"1 < 2", integerValue(1), integerValue(2), kTrueValue},
            {"2 < 1", integerValue(2), integerValue(1), kFalseValue},
            {"1 < 1", integerValue(1), integerValue(1), kFalseValue},
            {"-1 < 0", integerValue(-1), kZeroValue, kTrueValue},
            {"min < max", minInt, maxInt, kTrueValue},
            {"max < min", maxInt, minInt, kFalseValue},
            // Doubles and mixes at the integer range's edges.
            {"max < 2^28 box", maxInt, beyondMax, kTrueValue},
            {"2^28 box < max", beyondMax, maxInt, kFalseValue},
            {"min - 1 box < min", belowMin, minInt, kTrueValue},
            {"0.5 < 1", half, integerValue(1), kTrueValue},
            {"max < Infinity", maxInt, infinity, kTrueValue},
            {"-0 < 0", negativeZero, kZeroValue, kFalseValue},
            {"0 < -0", kZeroValue, negativeZero, kFalseValue},
            // NaN on either side.
            {"NaN < 1", nan, integerValue(1), kUndefinedValue},
            {"1 < NaN", integerValue(1), nan, kUndefinedValue},
            {"NaN < NaN", nan, nan, kUndefinedValue},
            {"undefined < 1", kUndefinedValue, integerValue(1), kUndefinedValue},
            {"null < undefined", kNullObjectValue, kUndefinedValue, kUndefinedValue},
            {"\"abc\" < 1", sAbc, integerValue(1), kUndefinedValue},
            {"1 < \"abc\"", integerValue(1), sAbc, kUndefinedValue},
            // Two strings by code units; a prefix first.
            {"\"abc\" < \"abd\"", sAbc, sAbd, kTrueValue},
            {"\"abd\" < \"abc\"", sAbd, sAbc, kFalseValue},
            {"\"ab\" < \"abc\"", sAb, sAbc, kTrueValue},
            {"\"abc\" < \"ab\"", sAbc, sAb, kFalseValue},
            {"\"abc\" < \"abc\"", sAbc, sWideAbc, kFalseValue},
            {"\"\" < \"a\"", sEmpty, sA, kTrueValue},
            {"\"a\" < \"\"", sA, sEmpty, kFalseValue},
            {"\"\" < \"\"", sEmpty, sEmpty, kFalseValue},
            {"\"10\" < \"9\"", s10, s9, kTrueValue},
            {"\"\\xe9\" < \"\\u0100\"", sEAcute, sAMacron, kTrueValue},
            {"\"\\u0100\" < \"\\xe9\"", sAMacron, sEAcute, kFalseValue},
            {"16-bit \"Z\" < \"a\"", sWideZ, sA, kTrueValue},
            // A string against a number converts the string.
            {"10 < \"9\"", integerValue(10), s9, kFalseValue},
            {"\"9\" < 10", s9, integerValue(10), kTrueValue},
            {"\"10\" < 9", s10, integerValue(9), kFalseValue},
            // Null, booleans and the null string convert to numbers.
            {"null < 1", kNullObjectValue, integerValue(1), kTrueValue},
            {"null < null", kNullObjectValue, kNullStringValue, kFalseValue},
            {"null string < \"a\"", kNullStringValue, sA, kUndefinedValue},
            {"null string < \"1\"", kNullStringValue, s1, kTrueValue},
            {"\"\" < null string", sEmpty, kNullStringValue, kFalseValue},
            {"false < true", kFalseValue, kTrueValue, kTrueValue},
            {"true < 0.5", kTrueValue, half, kFalseValue},
            {"true < \"10\"", kTrueValue, s10, kTrueValue},
        };
        for (const auto& t : cases)
            EXPECT_STREQ(resultName(compareValues(c, t.lhs, t.rhs)), resultName(t.expected)) << t.name;
    });
}

// What a sum should be: a number of the integer or the double kind, or a text.
struct Sum {
    enum Kind { kInteger, kBox, kText } kind;
    double number;
    const char16_t* text;
};
constexpr Sum integerSum(double number) {
    return {Sum::kInteger, number, nullptr};
}
constexpr Sum boxedSum(double number) {
    return {Sum::kBox, number, nullptr};
}
constexpr Sum textSum(const char16_t* text) {
    return {Sum::kText, 0, text};
}

::testing::AssertionResult isSum(TaggedValue value, const Sum& expected) {
    switch (expected.kind) {
        case Sum::kInteger:
            if (isIntegerValue(value) && integerOf(value) == expected.number)
                return ::testing::AssertionSuccess();
            break;
        case Sum::kBox:
            if (isDoubleValue(value) && sameDouble(doubleOf(value), expected.number))
                return ::testing::AssertionSuccess();
            break;
        case Sum::kText:
            if (isStringValue(value) && textOf(stringOf(value)) == expected.text)
                return ::testing::AssertionSuccess();
            break;
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure() << "word kind " << kindOf(value);
    if (isNumberValue(value))
        failure << ", number " << (isIntegerValue(value) ? double(integerOf(value)) : doubleOf(value));
    return failure;
}

// Both forms of + agree on every kind that exists so far.
TEST_F(ValueOperatorsTest, BothFormsOfAdditionAddNumbersAndConcatenateTexts) {
    run([](AvmCore& core) {
        AvmCore* c = &core;
        const TaggedValue nan = core.doubleToValue(kNaN);
        const TaggedValue negativeZero = core.doubleToValue(-0.0);
        const TaggedValue half = core.doubleToValue(1.5);
        const TaggedValue tenth = core.doubleToValue(0.1);
        const TaggedValue fifth = core.doubleToValue(0.2);
        const TaggedValue beyondMax = core.doubleToValue(268435456.0);
        const TaggedValue infinity = core.doubleToValue(kInfinity);
        const TaggedValue minusInfinity = core.doubleToValue(-kInfinity);
        const TaggedValue maxInt = integerValue(kIntegerValueMax);
        const TaggedValue minInt = integerValue(kIntegerValueMin);
        const TaggedValue sA = stringValue(latin1(core, "a"));
        const TaggedValue sB = stringValue(latin1(core, "bc"));
        const TaggedValue s1 = stringValue(latin1(core, "1"));
        const TaggedValue s2 = stringValue(latin1(core, "2"));
        const TaggedValue sEmpty = stringValue(latin1(core, ""));
        const TaggedValue sWide = stringValue(wideString(core, u"\u0100\u3000"));
        const struct {
            const char* name;
            TaggedValue lhs, rhs;
            Sum expected;
        } cases[] = {
            // Integers stay integers while the sum fits 29 bits.
            {"1 + 2", integerValue(1), integerValue(2), integerSum(3)},
            {"max + 0", maxInt, kZeroValue, integerSum(kIntegerValueMax)},
            {"max + 1", maxInt, integerValue(1), boxedSum(268435456.0)},
            {"min + -1", minInt, integerValue(-1), boxedSum(-268435457.0)},
            {"min + min", minInt, minInt, boxedSum(-536870912.0)},
            {"max + max", maxInt, maxInt, boxedSum(536870910.0)},
            {"max + min", maxInt, minInt, integerSum(-1)},
            // Doubles, and sums that come back into the integer range.
            {"2^28 box + -1", beyondMax, integerValue(-1), integerSum(kIntegerValueMax)},
            {"1.5 + 1.5", half, half, integerSum(3)},
            {"1 + 1.5", integerValue(1), half, boxedSum(2.5)},
            {"0.1 + 0.2", tenth, fifth, boxedSum(0.1 + 0.2)},
            {"-0 + -0", negativeZero, negativeZero, boxedSum(-0.0)},
            {"-0 + 0", negativeZero, kZeroValue, integerSum(0)},
            {"Infinity + -Infinity", infinity, minusInfinity, boxedSum(kNaN)},
            {"NaN + 1", nan, integerValue(1), boxedSum(kNaN)},
            // Other non-strings add as numbers.
            {"true + 1", kTrueValue, integerValue(1), integerSum(2)},
            {"true + true", kTrueValue, kTrueValue, integerSum(2)},
            {"null + 1", kNullObjectValue, integerValue(1), integerSum(1)},
            {"null + null", kNullObjectValue, kNullStringValue, integerSum(0)},
            {"false + 1.5", kFalseValue, half, boxedSum(1.5)},
            {"undefined + 1", kUndefinedValue, integerValue(1), boxedSum(kNaN)},
            {"null + undefined", kNullObjectValue, kUndefinedValue, boxedSum(kNaN)},
            // A string on either side concatenates the texts.
            {"\"a\" + \"bc\"", sA, sB, textSum(u"abc")},
            {"\"1\" + 2", s1, integerValue(2), textSum(u"12")},
            {"1 + \"2\"", integerValue(1), s2, textSum(u"12")},
            {"\"1\" + \"2\"", s1, s2, textSum(u"12")},
            {"\"a\" + 1.5", sA, half, textSum(u"a1.5")},
            {"2^28 box + \"a\"", beyondMax, sA, textSum(u"268435456a")},
            {"-0 + \"a\"", negativeZero, sA, textSum(u"0a")},
            {"NaN + \"a\"", nan, sA, textSum(u"NaNa")},
            {"\"a\" + -Infinity", sA, minusInfinity, textSum(u"a-Infinity")},
            {"true + \"a\"", kTrueValue, sA, textSum(u"truea")},
            {"\"a\" + false", sA, kFalseValue, textSum(u"afalse")},
            {"\"a\" + null string", sA, kNullStringValue, textSum(u"anull")},
            {"null string + \"a\"", kNullStringValue, sA, textSum(u"nulla")},
            {"null + \"a\"", kNullObjectValue, sA, textSum(u"nulla")},
            {"\"a\" + undefined", sA, kUndefinedValue, textSum(u"aundefined")},
            {"undefined + \"a\"", kUndefinedValue, sA, textSum(u"undefineda")},
            {"\"\" + 7", sEmpty, integerValue(7), textSum(u"7")},
            {"\"\" + \"\"", sEmpty, sEmpty, textSum(u"")},
            {"\"a\" + 16-bit", sA, sWide, textSum(u"a\u0100\u3000")},
            {"16-bit + 1", sWide, integerValue(1), textSum(u"\u0100\u30001")},
        };
        for (const auto& t : cases) {
            EXPECT_TRUE(isSum(addValues(c, t.lhs, t.rhs), t.expected)) << "compiled " << t.name;
            EXPECT_TRUE(isSum(addValuesInterpreted(c, t.lhs, t.rhs), t.expected)) << "interpreted " << t.name;
        }
    });
}

// Concatenation may extend a buffer in place; the operands must still read
// as they did, and so must an earlier result from the same buffer.
TEST_F(ValueOperatorsTest, ConcatenationLeavesItsOperandsUnchanged) {
    run([](AvmCore& core) {
        AvmCore* c = &core;
        const TaggedValue base =
            addValues(c, stringValue(latin1(core, "ab")), stringValue(latin1(core, "cd")));
        const TaggedValue withX = addValues(c, base, stringValue(latin1(core, "x")));
        const TaggedValue withY = addValuesInterpreted(c, base, integerValue(9));
        const TaggedValue withZ = addValues(c, withX, stringValue(latin1(core, "z")));
        EXPECT_EQ(textOf(stringOf(base)), u"abcd");
        EXPECT_EQ(textOf(stringOf(withX)), u"abcdx");
        EXPECT_EQ(textOf(stringOf(withY)), u"abcd9");
        EXPECT_EQ(textOf(stringOf(withZ)), u"abcdxz");
    });
}

// Cases that need a script object's type, defaultValue or toString must
// stop, never make up a value.

}  // namespace
}  // namespace Nerith::testing
