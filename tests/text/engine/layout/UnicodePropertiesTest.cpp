// The character database: properties of Unicode 5.1 data, UTF-16 decoding,
// composition, case mapping, line-break opportunities and the cluster
// machine.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text/engine/layout/UnicodeProperties.h"

namespace {

struct PropertyCase {
    const char* name;
    uint32_t (*property)(uint32_t);
    uint32_t c, expected;
};

TEST(UnicodePropertiesTest, PropertiesOfTheData) {
    const PropertyCase cases[] = {
        {"Greek capital alpha is Lu", generalCategory, 0x0391, 21},
        {"Greek small alpha is Ll", generalCategory, 0x03B1, 17},
        {"soft hyphen is Cf", generalCategory, 0x00AD, 10},
        {"U+0900 is unassigned", generalCategory, 0x0900, 11},
        {"an emoji is unassigned", generalCategory, 0x1F600, 11},
        {"'a' is Ll", generalCategory, 'a', 17},
        {"digit is Nd", generalCategory, '7', 33},
        {"space is Zs", generalCategory, ' ', 59},
        {"GA is H2", lineBreakClass, 0xAC00, 21},
        {"GAG is H3", lineBreakClass, 0xAC01, 22},
        {"soft hyphen is CM", lineBreakClass, 0x00AD, 19},
        {"'(' is OP", lineBreakClass, '(', 0},
        {"')' is CL (CP in later data)", lineBreakClass, ')', 1},
        {"small hiragana a is NS (CJ in later data)", lineBreakClass, 0x3041, 4},
        {"Hebrew alef is AL (HL in later data)", lineBreakClass, 0x05D0, 11},
        {"arabic-indic one is AN", bidiClass, 0x0661, 1},
        {"hyphen-minus is ES", bidiClass, '-', 6},
        {"alef is R", bidiClass, 0x05D0, 14},
        {"Latin a", scriptCode, 'a', 35},
        {"Greek", scriptCode, 0x03B1, 20},
        {"Cyrillic", scriptCode, 0x0416, 13},
        {"Arabic", scriptCode, 0x0627, 1},
        {"Hebrew", scriptCode, 0x05D0, 26},
        {"Han", scriptCode, 0x4E2D, 24},
        {"Hiragana", scriptCode, 0x3042, 27},
        {"Katakana", scriptCode, 0x30A2, 30},
        {"Hangul", scriptCode, 0xAC00, 23},
        {"Thai", scriptCode, 0x0E01, 60},
        {"Yi", scriptCode, 0xA000, 65},
        {"space is Common", scriptCode, ' ', 126},
        {"GA is LV", graphemeClusterBreak, 0xAC00, 8},
        {"GAG is LVT", graphemeClusterBreak, 0xAC01, 9},
        {"combining acute is Extend", graphemeClusterBreak, 0x0301, 4},
        {"Thai sara e is Prepend", graphemeClusterBreak, 0x0E40, 10},
        {"ideograph is Wide", eastAsianWidth, 0x4E2D, 5},
        {"'a' is Narrow", eastAsianWidth, 'a', 3},
        {"beh is dual-joining", joiningType, 0x0628, 3},
        {"alef is right-joining", joiningType, 0x0627, 5},
        {"fatha is transparent", joiningType, 0x064E, 2},
        {"'a' is ALetter", wordBreakClass, 'a', 3},
        {"katakana is Katakana", wordBreakClass, 0x30A2, 2},
    };
    for (const PropertyCase& c : cases)
        EXPECT_EQ(c.property(c.c), c.expected) << c.name;
    EXPECT_TRUE(isWhiteSpaceChar(' '));
    EXPECT_FALSE(isWhiteSpaceChar('a'));
    EXPECT_TRUE(isIgnorableChar(0x200B));
    EXPECT_TRUE(isVariationSelectorChar(0xFE0F));
    EXPECT_FALSE(isIgnorableChar(0xFE0F));
    EXPECT_TRUE(isNonspacingMark(0x0301));
    EXPECT_EQ(mirrorChar('('), uint32_t(')'));
    EXPECT_EQ(mirrorChar(')'), uint32_t('('));
    EXPECT_EQ(mirrorChar('a'), uint32_t('a'));
}

// The plane-0 blocks are a second copy of the range tables: they must agree
// at every code point the blocks hold.
TEST(UnicodePropertiesTest, PlaneZeroBlocksAgreeWithTheRanges) {
    const std::pair<const char*, const UnicodeRangeTable*> tables[] = {
        {"GeneralCategory", &kGeneralCategory}, {"BidiClass", &kBidiClass},
        {"GraphemeBreak", &kGraphemeBreak},     {"Script", &kScript},
        {"LineBreak", &kLineBreak},             {"WordBreak", &kWordBreak},
        {"EastAsianWidth", &kEastAsianWidth},   {"JoiningType", &kJoiningType},
        {"WhiteSpace", &kWhiteSpace},           {"Ignorable", &kIgnorable},
        {"IndicCategory", &kIndicCategory},     {"EastAsianClass", &kEastAsianClass},
    };
    for (auto [name, t] : tables) {
        EXPECT_NE(t->blockIndex, nullptr) << name;
        int differences = 0;
        for (uint32_t c = 0; c < 0x10000; ++c)
            differences += charPropertyValue(*t, c) !=
                           lookupCharProperty(t->entries, t->asciiCount, t->latin1Count, t->totalCount, c) >> 21;
        EXPECT_EQ(differences, 0) << name;
    }
}

TEST(UnicodePropertiesTest, Utf16Decoding) {
    const uint16_t pair[] = {0xD83D, 0xDE00};
    size_t index = 0;
    EXPECT_EQ(nextCodePoint(pair, &index, 2), 0x1F600);
    EXPECT_EQ(nextCodePoint(pair, &index, 2), -1);
    const uint16_t lone[] = {0xD83D, 0x0041};
    index = 0;
    EXPECT_EQ(nextCodePoint(lone, &index, 2), -2);
    EXPECT_EQ(nextCodePoint(lone, &index, 2), 0x41);
    const uint16_t lows[] = {0xDC00, 0xDC01, 0x42};
    index = 0;
    EXPECT_EQ(nextCodePoint(lows, &index, 3), -2);
    EXPECT_EQ(index, 2u);
}

TEST(UnicodePropertiesTest, Composition) {
    const uint32_t jamo[] = {0x1100, 0x1161, 0x11A8};
    EXPECT_EQ(composeSequence(jamo, 3), 0xAC01);
    const uint32_t syllable[] = {0xAC00, 0x11A8};
    EXPECT_EQ(composeSequence(syllable, 2), 0xAC01);
    const uint32_t accented[] = {'e', 0x0301};
    EXPECT_EQ(composeSequence(accented, 2), 0xE9);
    const uint32_t twice[] = {'o', 0x0302, 0x0301};
    EXPECT_EQ(composeSequence(twice, 3), 0x1ED1);
    const uint32_t none[] = {'x', 0x0301};
    EXPECT_EQ(composeSequence(none, 2), -1);
}

TEST(UnicodePropertiesTest, FullCaseMapping) {
    uint32_t out[3];
    ASSERT_EQ(toUpperFull(0xDF, out, false), 2);
    EXPECT_EQ(out[0], uint32_t('S'));
    EXPECT_EQ(out[1], uint32_t('S'));
    ASSERT_EQ(toUpperFull('i', out, true), 1);
    EXPECT_EQ(out[0], 0x130u);
    ASSERT_EQ(toUpperFull('i', out, false), 1);
    EXPECT_EQ(out[0], uint32_t('I'));
    ASSERT_EQ(toLowerFull('I', out, true), 1);
    EXPECT_EQ(out[0], 0x131u);
    ASSERT_EQ(toLowerFull(0x391, out, false), 1);
    EXPECT_EQ(out[0], 0x3B1u);
}

struct TextClasses {
    CharClassSource source{classOf, this};
    std::u32string text;
    static uint32_t classOf(const CharClassSource* source, size_t position) {
        return lineBreakClass(static_cast<const TextClasses*>(source->context)->text[position]);
    }
};

TEST(UnicodePropertiesTest, LineBreakOpportunities) {
    struct Case {
        const char32_t* text;
        size_t position;
        int32_t kind;
    } cases[] = {
        {U"a b", 2, kLineBreakOpportunity},   // AL SP AL: after the spaces
        {U"a(", 1, kLineBreakOpportunity},    // the pair table breaks AL then OP
        {U"ab", 2, kLineBreakMandatory},
        {U"a\nb", 2, kLineBreakMandatory},
        {U"a\r\nb", 3, kLineBreakMandatory},
        {U"\u4E00\u4E01", 1, kLineBreakOpportunity},
        {U"a\u0301b", 3, kLineBreakMandatory},
        {U"a ", 2, kLineBreakMandatory},
    };
    for (const Case& c : cases) {
        TextClasses classes;
        classes.text = c.text;
        int32_t kind = 0;
        EXPECT_EQ(nextLineBreak(0, classes.text.size(), &classes.source, &kind), c.position);
        EXPECT_EQ(kind, c.kind);
    }
}

struct ClusterClasses {
    CharClassSource source{classOf, this};
    std::vector<uint32_t> classes;
    static uint32_t classOf(const CharClassSource* source, size_t position) {
        return static_cast<const ClusterClasses*>(source->context)->classes[position];
    }
};

TEST(UnicodePropertiesTest, ClusterMachine) {
    struct Case {
        std::vector<uint32_t> classes;
        size_t end;
    } cases[] = {
        {{0, 1, 0}, 3},   // state 0 goes on through classes 0 and 1
        {{1, 1, 4}, 2},   // state 1 ends before class 4
        {{3, 4, 1, 2}, 1}, // 3 then 4 remembers; 14 ends at the remembered character on class 2
        {{3, 4, 1}, 1},    // the text ends in state 14: the remembered position
        {{8, 9, 9}, 2},
    };
    for (const Case& c : cases) {
        ClusterClasses classes;
        classes.classes = c.classes;
        EXPECT_EQ(clusterBoundary(0, c.classes.size(), &classes.source), c.end);
    }
}

}  // namespace
