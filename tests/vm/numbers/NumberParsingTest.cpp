#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "vm/numbers/DecimalToDouble.h"
#include "vm/numbers/NumberConversion.h"

namespace Nerith {
namespace {

constexpr uint32_t kOldContent = 0;
constexpr uint32_t kNewContent = kCompatDecimalParsing;

// Text in both storage forms, each in a heap block of exactly its length, so
// that reading past the end is caught.
class Text {
public:
    explicit Text(const std::u16string& units) : length_(static_cast<uint32_t>(units.size())) {
        wide_ = std::make_unique<char16_t[]>(units.size());
        std::copy(units.begin(), units.end(), wide_.get());
        narrowable_ = true;
        for (char16_t unit : units) {
            narrowable_ &= unit <= 0xFF;
        }
        if (narrowable_) {
            narrow_ = std::make_unique<uint8_t[]>(units.size());
            std::copy(units.begin(), units.end(), narrow_.get());
        }
    }
    explicit Text(const std::string& latin1) : Text(std::u16string(latin1.begin(), latin1.end())) {}

    // Every form the text has.
    std::vector<TextView> views() const {
        std::vector<TextView> result{TextView(wide_.get(), length_)};
        if (narrowable_) {
            result.emplace_back(narrow_.get(), length_);
        }
        return result;
    }

private:
    uint32_t length_;
    std::unique_ptr<char16_t[]> wide_;
    std::unique_ptr<uint8_t[]> narrow_;
    bool narrowable_;
};

// Same double, NaN included, and the same sign of zero.
::testing::AssertionResult sameParsedDouble(double actual, double expected) {
    if ((std::isnan(actual) && std::isnan(expected)) ||
        std::bit_cast<uint64_t>(actual) == std::bit_cast<uint64_t>(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got " << actual << " (" << std::hexfloat << actual << "), expected " << std::defaultfloat
           << expected << " (" << std::hexfloat << expected << ")";
}

struct NumberCase {
    std::u16string text;
    double value;
};

TEST(ConvertStringToNumber, EdgeCases) {
    const NumberCase cases[] = {
        {u"", 0.0},
        {u"   ", 0.0},
        {u"\t\n\v\f\r ", 0.0},
        {u"\u2000\u200B\u2028\u2029\u205F\u3000", 0.0},
        {u"0x1A", 26.0},
        {u"0X1a", 26.0},
        {u"-0x1A", -26.0},
        {u"0x", NAN},
        {u"1e", 1.0},
        {u"1e+", NAN},
        {u"1E3", 1000.0},
        {u"1e-3", 0.001},
        {u" Infinity ", INFINITY},
        {u"\u3000-Infinity\u2028", -INFINITY},
        {u"+Infinity", INFINITY},
        {u"Infinityx", NAN},
        {u"Infinity x", NAN},
        {u"eInfinity", NAN},
        {u"infinity", NAN},
        {std::u16string(u"12\0abc", 6), 12.0},
        {std::u16string(u"1.5\0", 4), 1.5},
        {u"abc", NAN},
        {u"1.5", 1.5},
        {u" 12 ", 12.0},
        {u"12 34", NAN},
        {u"-0", -0.0},
        {u"+.5", 0.5},
        {u"5.", 5.0},
        {u".", NAN},
        {u"-", NAN},
        {u"1.2.3", NAN},
        {u"1e5x", NAN},
        {u"\u00A012", NAN},  // no-break space is not white space here
        {u"\u205F12\u2028", 12.0},
        {u"0012", 12.0},
        {u"1e400", INFINITY},
        {u"-1e400", -INFINITY},
        {u"1e-400", 0.0},
        {u"-1e-400", -0.0},
        {u"1e99999999999999999999999", INFINITY},
        {u"0e99999999999999999999999", 0.0},
        {u"1e-99999999999999999999999", 0.0},
        {u"\u3000 -1.5e-3 \u2029", -0.0015},
    };
    for (const NumberCase& c : cases) {
        Text text(c.text);
        for (TextView view : text.views()) {
            EXPECT_TRUE(sameParsedDouble(convertStringToNumber(view), c.value))
                << std::string(c.text.begin(), c.text.end()) << (view.isWide() ? " (wide)" : " (narrow)");
        }
    }
}

struct PrefixCase {
    std::u16string text;
    uint32_t flags;
    bool found;
    double value;
};

TEST(ConvertStringToDouble, PrefixMode) {
    const PrefixCase cases[] = {
        {u"1.2.3", kNewContent, true, 1.2},
        {u"1.2.3", kOldContent, true, 12.3},
        {u"1.2.", kOldContent, true, 12.0},
        {u"1.2.3e5", kOldContent, true, 12.3},
        {u"1.5e3.7", kOldContent, true, 1500.0},
        {u"1.5e3.7", kNewContent, true, 1500.0},
        {u"1.5abc", kOldContent, true, 1.5},
        {u"  -.5e1xyz", kNewContent, true, -5.0},
        {u"1e", kNewContent, true, 1.0},
        {u"1e+", kNewContent, false, 0},
        {u"1e+x", kNewContent, true, 1.0},
        {u"1ex", kNewContent, true, 1.0},
        {u"abc", kNewContent, false, 0},
        {u"", kNewContent, false, 0},
        {u"  ", kNewContent, false, 0},
        {u".e5", kNewContent, false, 0},
        {u"Infinityx", kNewContent, false, 0},
        {u"-Infinity abc", kNewContent, true, -INFINITY},
        {std::u16string(u"12\0.5", 5), kOldContent, true, 12.0},
        {std::u16string(u"1.2\0.3", 6), kOldContent, true, 1.2},
        {u"0x10", kNewContent, true, 0.0},
    };
    for (const PrefixCase& c : cases) {
        Text text(c.text);
        for (TextView view : text.views()) {
            double value = -1;
            EXPECT_EQ(convertStringToDouble(view, value, false, c.flags), c.found)
                << std::string(c.text.begin(), c.text.end());
            if (c.found) {
                EXPECT_TRUE(sameParsedDouble(value, c.value)) << std::string(c.text.begin(), c.text.end());
            }
        }
    }
}

TEST(ConvertStringToDouble, StrictModeTakesWhiteSpaceAsZero) {
    double value = -1;
    EXPECT_TRUE(convertStringToDouble(TextView::fromCString(" \t "), value, true, 0));
    EXPECT_TRUE(sameParsedDouble(value, 0.0));
    EXPECT_FALSE(convertStringToDouble(TextView::fromCString("1.2.3"), value, true, kOldContent));
}

double referenceStrtod(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

double parsed(const std::string& text) {
    double value = 0;
    EXPECT_TRUE(convertStringToDouble(TextView::fromCString(text.c_str()), value, true, 0)) << text;
    return value;
}

TEST(ConvertStringToDouble, HardCasesRoundCorrectly) {
    const std::string halfSmallest =
        "2."
        "4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618"
        "9898"
        "2823477228588654633283551779698981993873980053909390631503565951557022639229085839244910518443593180"
        "2849"
        "9365361525003193704576782492193656236698636584807570015857692699037063119282795585513329278343384093"
        "5197"
        "8015531246597263579574622766465272827220056374006485499977096599470454020828166226237857393450736339"
        "0079"
        "6776193057750674017632467360096895134053553745851666113422376667860416215968046191446729184030053005"
        "7530"
        "8490487653917113865916462395249126236538818796362393732804238910186723484976682350898633885879256283"
        "0275"
        "5995657524455507255189313690836254779186948667994968324049705821028513185451396213837722826145437693"
        "4125"
        "32098591327667236328125e-324";
    const std::string cases[] = {
        "9007199254740993",
        "9007199254740993.0000000001",
        "9007199254740995",
        "0.1000000000000000055511151231257827021181583404541015625",
        "0.1000000000000000055511151231257827021181583404541015624",
        "2.2250738585072011e-308",
        "2.2250738585072012e-308",
        "2.2250738585072014e-308",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490179775872070"
        "96330286"
        "4166928879109465555478519404026306574886715058206819089020007083836762738548458177115317644757302700"
        "69855571"
        "366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497791."
        "9999999999",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        halfSmallest,
        halfSmallest.substr(0, halfSmallest.size() - 5) + "1e-324",
        "1e23",
        "8.98846567431158e307",
        "123456789012345678901234567890e-10",
        "0.000000000000000000000000000000000000000000000000000000000000000000000000001e-250",
        "3.0540412e5",
        "1e22",
        "1e-22",
        "4.35",
        "7.038531e-26",
        "1448997445238699",
        "1" + std::string(800, '0'),
        "1" + std::string(800, '0') + "e-800",
        "0." + std::string(400, '0') + "1e400",
        "1" + std::string(799, '0') + "1e-800",
        std::string(1000, '9') + "e-1000",
    };
    for (const std::string& text : cases) {
        EXPECT_TRUE(sameParsedDouble(parsed(text), referenceStrtod(text))) << text;
    }
}

// Texts at the edges of the one-pass reading of plain decimals (signs,
// leading zeros, points at either end, digits in and out of eights, 19 and
// 20 significant digits, exponent marks with and without digits, the ends
// of the range) and texts it must leave to the full parser (white space, a
// '+', hex, a second point): each form, in strict mode, reads as strtod
// reads the text, or fails.
TEST(ConvertStringToDouble, PlainDecimalsReadAsTheFullParserReadsThem) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"0", true},
        {"-0", true},
        {"-0.0e5", true},
        {"000", true},
        {".5", true},
        {"5.", true},
        {"-.5", true},
        {"1e", true},
        {"1e+", false},
        {"1E-5", true},
        {"1e+5", true},
        {"00000000000000000000000123", true},
        {"0.000000000000000000001234567890123456789", true},
        {"1234567890123456789", true},
        {"12345678901234567890", true},
        {"18446744073709551615", true},
        {"9999999999999999999e-10", true},
        {"123456781234567812345678", true},
        {"12345678.12345678", true},
        {"1234567.8", true},
        {"0.0000000012345678", true},
        {"1e308", true},
        {"1e309", true},
        {"-1e309", true},
        {"1e-400", true},
        {"4.9e-324", true},
        {"2.2250738585072014e-308", true},
        {"2.2250738585072011e-308", true},
        {"1.7976931348623157e308", true},
        {"-1.7976931348623159e308", true},
        {"9007199254740993", true},
        {"1e0000000000000000000000000000022", true},
        {"1e-99999999999999999999", true},
        {" 1", true},
        {"1 ", true},
        {"+1", true},
        {"1.2.3", false},
        {"1e5x", false},
        {"0x10", false},
        {"-", false},
        {".", false},
        {"-.e5", false},
    };
    for (const auto& c : cases) {
        const Text text{std::string(c.text)};
        for (TextView view : text.views()) {
            double value = 0;
            ASSERT_EQ(convertStringToDouble(view, value, true, kNewContent), c.accepted)
                << c.text << (view.isWide() ? " (16-bit)" : " (8-bit)");
            if (c.accepted) {
                EXPECT_TRUE(sameParsedDouble(value, referenceStrtod(c.text))) << c.text;
            }
        }
    }
}

TEST(ConvertStringToDouble, RandomDecimalsMatchTheStandardLibrary) {
    std::mt19937_64 random(8086);
    for (int i = 0; i < 3000; i++) {
        // Up to 40 significant digits with the point anywhere and exponents
        // across the whole range, subnormals included.
        int digitCount = 1 + static_cast<int>(random() % 40);
        std::string text;
        for (int d = 0; d < digitCount; d++) {
            text += static_cast<char>('0' + random() % 10);
        }
        text.insert(random() % (text.size() + 1), ".");
        text += "e" + std::to_string(static_cast<int>(random() % 680) - 360);
        EXPECT_TRUE(sameParsedDouble(parsed(text), referenceStrtod(text))) << text;

        double fromChars = 0;
        std::from_chars(text.data(), text.data() + text.size(), fromChars);
        if (std::isfinite(fromChars) && fromChars != 0) {
            EXPECT_TRUE(sameParsedDouble(parsed(text), fromChars)) << text;
        }
    }
}

TEST(ConvertStringToDouble, RandomLongMantissasNearOneMatchTheStandardLibrary) {
    // 16 to 20 digits with small exponents: the usual texts of doubles, and
    // the range where 64-bit significands suffice.
    std::mt19937_64 random(6502);
    for (int i = 0; i < 5000; i++) {
        int digitCount = 16 + static_cast<int>(random() % 5);
        std::string text = std::to_string(1 + random() % 9);
        for (int d = 1; d < digitCount; d++) {
            text += static_cast<char>('0' + random() % 10);
        }
        // Long runs of zeros or nines make ties and near-ties.
        if (random() % 4 == 0) {
            std::fill(text.begin() + 12, text.end(), random() % 2 ? '0' : '9');
        }
        text += "e" + std::to_string(static_cast<int>(random() % 71) - 35);
        EXPECT_TRUE(sameParsedDouble(parsed(text), referenceStrtod(text))) << text;
    }
}

TEST(ConvertStringToDouble, RandomDoublesReadBackFromEveryDigitCount) {
    std::mt19937_64 random(1999);
    for (int i = 0; i < 2000; i++) {
        double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) {
            continue;
        }
        int digits = 1 + static_cast<int>(random() % 25);
        char text[64];
        std::snprintf(text, sizeof text, "%.*e", digits, value);
        EXPECT_TRUE(sameParsedDouble(parsed(text), referenceStrtod(text))) << text;
        std::snprintf(text, sizeof text, "%.17g", value);
        EXPECT_TRUE(sameParsedDouble(parsed(text), value)) << text;
    }
}

// The exact conversion of a word significand: its decimal digits through
// decimalToDouble.
double exactWordValue(uint64_t significand, int64_t exponent) {
    uint8_t digits[20];
    uint32_t count = 0;
    for (uint64_t rest = significand; rest != 0; rest /= 10) {
        digits[count++] = static_cast<uint8_t>(rest % 10);
    }
    std::reverse(digits, digits + count);
    return decimalToDouble(digits, count, exponent);
}

struct WordCase {
    uint64_t significand;
    int64_t exponent;
};

// Random significands of every digit count over the whole exponent range;
// exact ties w x 10^q = odd 54-bit x 2^e (q 0..4, where ties exist) and
// their neighbours; the ends of the normal range and the neighbours of
// 2^53; the largest significands.
std::vector<WordCase> wordShortcutCases() {
    std::vector<WordCase> cases;
    std::mt19937_64 random(1202);
    for (int i = 0; i < 200000; i++) {
        const int digits = 1 + static_cast<int>(random() % 19);
        uint64_t limit = 1;
        for (int d = 0; d < digits; d++) {
            limit *= 10;
        }
        cases.push_back({1 + random() % (limit - 1), static_cast<int64_t>(random() % 700) - 360});
    }
    uint64_t powerOfFive = 1;
    for (int64_t q = 0; q <= 4; q++, powerOfFive *= 5) {
        for (int i = 0; i < 2000; i++) {
            uint64_t odd = ((uint64_t{1} << 53) + (random() >> 11)) | 1;
            odd -= odd % powerOfFive;
            if (odd % 2 == 0) {
                odd += powerOfFive;
            }
            const uint64_t t = odd / powerOfFive;
            for (int64_t e = q; e < q + 8; e++) {
                const unsigned __int128 significand = static_cast<unsigned __int128>(t) << (e - q);
                if (significand >= 10000000000000000000ull) {
                    break;
                }
                for (int delta : {-1, 0, 1}) {
                    cases.push_back({static_cast<uint64_t>(significand) + delta, q});
                }
            }
        }
    }
    const WordCase edges[] = {
        {9007199254740992, 0},   {9007199254740993, 0},    {9007199254740994, 0},   {9007199254740995, 0},
        {17976931348623157, 292}, {17976931348623158, 292}, {17976931348623159, 292}, {22250738585072011, -324},
        {22250738585072012, -324}, {22250738585072014, -324}, {49406564584124654, -340}, {1, -342},
        {1, 308},                {9999999999999999999ull, 308}, {9999999999999999999ull, -342},
        {10000000000000000000ull, 0}, {18446744073709551615ull, 0}, {1, 23}, {123456789, 300},
    };
    cases.insert(cases.end(), std::begin(edges), std::end(edges));
    return cases;
}

TEST(WordSignificandShortcut, MatchesTheExactConversionWhereverItAnswers) {
    const std::vector<WordCase> cases = wordShortcutCases();
    size_t answered = 0;
    for (const WordCase& c : cases) {
        double value = -1;
        if (!wordSignificandToDouble(c.significand, c.exponent, value)) {
            EXPECT_EQ(value, -1) << "a declined case leaves the value";
            continue;
        }
        answered++;
        EXPECT_TRUE(sameParsedDouble(value, exactWordValue(c.significand, c.exponent)))
            << c.significand << "e" << c.exponent;
    }
    // It declines only near halfway points and outside the normal range:
    // about a tenth of the random exponents reach past it.
    EXPECT_GT(answered, cases.size() * 8 / 10);
}

struct IntegerCase {
    std::u16string text;
    int32_t radix;
    bool strict;
    double value;
};

TEST(ParseIntDigits, EdgeCases) {
    const IntegerCase cases[] = {
        {u"0x10", 16, false, 16.0},
        {u"0x10", 10, false, 0.0},
        {u"0x10", 0, false, 16.0},
        {u"010", 0, false, 10.0},
        {u"10", 1, false, NAN},
        {u"10", 37, false, NAN},
        {u"10", -1, false, NAN},
        {u"  -ff", 16, false, -255.0},
        {u"z", 36, false, 35.0},
        {u"Z", 36, false, 35.0},
        {u"12abc", 10, false, 12.0},
        {u"12abc", 10, true, NAN},
        {u"\u3000 12 \u2029", 10, true, 12.0},
        {u"", 10, false, NAN},
        {u"-", 10, false, NAN},
        {u"0x", 0, false, NAN},
        {u"0xg", 0, false, NAN},
        {u"1010", 2, false, 10.0},
        {u"1012", 2, false, 5.0},
        {u"-0", 10, false, -0.0},
        {std::u16string(u"12\0"
                        u"3",
                        4),
         10, false, 12.0},
        {u"9007199254740993", 10, false, 9007199254740992.0},
        // Power-of-two radixes above 2^53 round to nearest, ties to even.
        {u"20000000000001", 16, false, 9007199254740992.0},
        {u"20000000000003", 16, false, 9007199254740996.0},
        {u"20000000000001000000001", 16, false, std::ldexp(1.0, 89) + std::ldexp(1.0, 37)},
        {u"0x20000000000001", 0, false, 9007199254740992.0},
        {u"000020000000000003", 16, false, 9007199254740996.0},
        {u"1" + std::u16string(52, u'0') + u"1", 2, false, 9007199254740992.0},
        {u"1" + std::u16string(52, u'0') + u"11", 2, false, 18014398509481988.0},
        {u"1" + std::u16string(300, u'0'), 16, false, INFINITY},
    };
    for (const IntegerCase& c : cases) {
        Text text(c.text);
        for (TextView view : text.views()) {
            EXPECT_TRUE(sameParsedDouble(parseIntDigits(view, c.radix, c.strict), c.value))
                << std::string(c.text.begin(), c.text.end()) << " radix " << c.radix;
        }
    }
}

// The exact value of digits in a power-of-two radix, rounded by the C
// library's hexadecimal reader.
double referencePowerOfTwoRadix(const std::string& digits, int bitsPerDigit) {
    std::string bits;
    for (char c : digits) {
        int digit = digitValue(static_cast<char16_t>(c));
        for (int b = bitsPerDigit - 1; b >= 0; b--) {
            bits += ((digit >> b) & 1) ? '1' : '0';
        }
    }
    while (bits.size() % 4 != 0) {
        bits.insert(0, "0");
    }
    std::string hex = "0x";
    for (size_t i = 0; i < bits.size(); i += 4) {
        hex += "0123456789abcdef"[std::stoi(bits.substr(i, 4), nullptr, 2)];
    }
    return std::strtod(hex.c_str(), nullptr);
}

TEST(ParseIntDigits, PowerOfTwoRadixesRoundToNearestEven) {
    std::mt19937_64 random(4096);
    const int radixes[] = {2, 4, 8, 16, 32};
    for (int i = 0; i < 2000; i++) {
        int radix = radixes[random() % 5];
        int bitsPerDigit = std::countr_zero(static_cast<unsigned>(radix));
        // 54 to 140 bits, often with long runs of zeros so that ties and
        // near-ties come up.
        int digitCount = (54 + static_cast<int>(random() % 87) + bitsPerDigit - 1) / bitsPerDigit;
        std::string digits = "1";
        for (int d = 1; d < digitCount; d++) {
            int digit = (random() % 3 == 0) ? static_cast<int>(random() % static_cast<uint64_t>(radix)) : 0;
            digits += "0123456789abcdefghijklmnopqrstuv"[digit];
        }
        Text text(digits);
        for (TextView view : text.views()) {
            EXPECT_TRUE(
                sameParsedDouble(parseIntDigits(view, radix, true), referencePowerOfTwoRadix(digits, bitsPerDigit)))
                << digits << " radix " << radix;
        }
    }
}

TEST(SkipSpacesAndSign, StepOverTheirUnits) {
    Text text(u"\u2028 \t-+5");
    for (TextView view : text.views()) {
        uint32_t index = skipSpaces(view, 0);
        EXPECT_EQ(index, 3u);
        bool negative = false;
        index = handleSign(view, index, negative);
        EXPECT_EQ(index, 4u);
        EXPECT_TRUE(negative);
        index = handleSign(view, index, negative);
        EXPECT_EQ(index, 5u);
        EXPECT_FALSE(negative);
        EXPECT_EQ(handleSign(view, index, negative), 5u);
        EXPECT_EQ(skipSpaces(view, 6), 6u);
    }
}

TEST(DigitValue, CoversZeroToZ) {
    EXPECT_EQ(digitValue(u'0'), 0);
    EXPECT_EQ(digitValue(u'9'), 9);
    EXPECT_EQ(digitValue(u'a'), 10);
    EXPECT_EQ(digitValue(u'Z'), 35);
    for (char16_t unit : {u'/', u':', u'@', u'[', u'`', u'{', u'\0', char16_t{0xFF10}}) {
        EXPECT_EQ(digitValue(unit), -1);
    }
}

}  // namespace
}  // namespace Nerith
