// Numbers as VM strings and back: the string-making wrappers of the number
// printers take the core's compatibility flags and shared strings, and
// ToNumber reads strings of either width and every storage kind.
#include <cmath>
#include <limits>
#include <string>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/numbers/StringNumberConversion.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

class StringNumberConversionTest : public CoreTest {};

TEST_F(StringNumberConversionTest, DoublesInEveryMode) {
    const struct {
        double value;
        NumberFormatMode mode;
        int32_t precision;
        std::u16string text;
    } cases[] = {
        {0.1, kNumberFormatNormal, 15, u"0.1"},
        {-1e21, kNumberFormatNormal, 15, u"-1e+21"},
        {2.5, kNumberFormatFixed, 0, u"3"},
        {0.016, kNumberFormatFixed, 2, u"0.02"},
        {123.456, kNumberFormatPrecision, 2, u"1.2e+2"},
        {0.00001234, kNumberFormatPrecision, 2, u"0.000012"},
        {12345, kNumberFormatExponential, 2, u"1.23e+4"},
        {std::numeric_limits<double>::quiet_NaN(), kNumberFormatFixed, 2, u"NaN"},
    };
    run([&](AvmCore& core) {
        for (const auto& c : cases) {
            String* text = convertDoubleToString(&core, c.value, c.mode, c.precision);
            ASSERT_NE(text, nullptr) << c.value;
            EXPECT_EQ(textOf(text), c.text) << c.value << " mode " << c.mode;
            EXPECT_TRUE(text->is8Bit());
        }
        EXPECT_EQ(convertDoubleToString(&core, 3.0, kNumberFormatNormal, 15),
                  core.sharedStrings()->ascii('3'));
        // Out-of-range precisions are the caller's error.
        EXPECT_EQ(convertDoubleToString(&core, 1.0, kNumberFormatPrecision, 0), nullptr);
        EXPECT_EQ(convertDoubleToString(&core, 1.0, kNumberFormatFixed, kMaxFormatPrecision + 1), nullptr);
    });
}

TEST_F(StringNumberConversionTest, FixedPointPrintingFollowsTheCoreFlags) {
    run([](AvmCore& core) {
        EXPECT_EQ(textOf(convertDoubleToString(&core, 0.006, kNumberFormatFixed, 2)), u"0.01");
        EXPECT_EQ(textOf(convertDoubleToString(&core, 0.5, kNumberFormatFixed, 0)), u"1.");
        core.setBuiltinCompatibilityFlags(kCompatFixedPointPrinting);
        EXPECT_EQ(textOf(convertDoubleToString(&core, 0.006, kNumberFormatFixed, 2)), u"0.00");
        EXPECT_EQ(convertDoubleToString(&core, 0.5, kNumberFormatFixed, 0), core.sharedStrings()->ascii('0'));
    });
}

TEST_F(StringNumberConversionTest, IntegersInAnyRadix) {
    const struct {
        int32_t value;
        int32_t radix;
        bool unsignedMode;
        std::u16string text;
    } cases[] = {
        {255, 16, false, u"ff"},
        {-255, 16, false, u"-ff"},
        {-1, 16, true, u"ffffffff"},
        {INT32_MIN, 10, false, u"-2147483648"},
        {INT32_MIN, 2, false, u"-1" + std::u16string(31, u'0')},
        {-1, 2, true, std::u16string(32, u'1')},
        {1295, 36, false, u"zz"},
    };
    run([&](AvmCore& core) {
        for (const auto& c : cases)
            EXPECT_EQ(textOf(integerToString(&core, c.value, c.radix, c.unsignedMode)), c.text)
                << c.value << " radix " << c.radix;
        EXPECT_EQ(integerToString(&core, 35, 36, false), core.sharedStrings()->ascii('z'));
        EXPECT_EQ(integerToString(&core, 5, 37, false), nullptr);
        EXPECT_EQ(integerToString(&core, 5, 1, false), nullptr);

        EXPECT_EQ(textOf(intToDecimalString(&core, INT32_MIN, false)), u"-2147483648");
        EXPECT_EQ(textOf(intToDecimalString(&core, -1, true)), u"4294967295");
        EXPECT_EQ(textOf(intToDecimalString(&core, INT32_MAX, false)), u"2147483647");
        EXPECT_EQ(intToDecimalString(&core, 0, false), core.sharedStrings()->ascii('0'));
    });
}

TEST_F(StringNumberConversionTest, IntegerPartsOfDoublesInAnyRadix) {
    run([](AvmCore& core) {
        EXPECT_EQ(textOf(convertDoubleToStringRadix(&core, 255.9, 16)), u"ff");
        EXPECT_EQ(textOf(convertDoubleToStringRadix(&core, -255.9, 16)), u"-ff");
        EXPECT_EQ(textOf(convertDoubleToStringRadix(&core, 9007199254740992.0, 2)),
                  u"1" + std::u16string(53, u'0'));
        EXPECT_EQ(textOf(convertDoubleToStringRadix(&core, 1e20, 10)), u"100000000000000000000");
        EXPECT_EQ(convertDoubleToStringRadix(&core, 0.5, 2), core.sharedStrings()->ascii('0'));
        EXPECT_EQ(convertDoubleToStringRadix(&core, -0.75, 8), core.sharedStrings()->ascii('0'));
        EXPECT_EQ(convertDoubleToStringRadix(&core, 10, 37), nullptr);
        EXPECT_EQ(convertDoubleToStringRadix(&core, 10, 1), nullptr);
        // 2^1023 in radix 2: the longest integer part of any double.
        String* longest = convertDoubleToStringRadix(&core, std::ldexp(1.0, 1023), 2);
        EXPECT_EQ(longest->length(), 1024);
    });
}

TEST_F(StringNumberConversionTest, StringsOfEveryWidthAndKindReadAsNumbers) {
    run([](AvmCore& core) {
        String* narrow = latin1(core, " 0x1A ");
        EXPECT_EQ(stringToNumber(narrow), 26);
        String* wide = String::createUTF16(core.gc(), core.sharedStrings(), u"\u3000-2.5e1\u2029");
        ASSERT_FALSE(wide->is8Bit());
        EXPECT_EQ(stringToNumber(wide), -25);
        String* outer = latin1(core, "x12.5y");
        String* inner = outer->substring(core.sharedStrings(), 1, 5);
        ASSERT_TRUE(inner->isDependent());
        EXPECT_EQ(stringToNumber(inner), 12.5);
        String* fixedText =
            String::createLatin1(core.gc(), core.sharedStrings(), "-Infinity", -1, String::kWidthAuto, true);
        EXPECT_EQ(stringToNumber(fixedText), -std::numeric_limits<double>::infinity());
        EXPECT_EQ(stringToNumber(core.emptyString()), 0);
        EXPECT_TRUE(std::isnan(stringToNumber(core.constant(kStrUndefined))));
    });
}

}  // namespace
}  // namespace Nerith::testing
