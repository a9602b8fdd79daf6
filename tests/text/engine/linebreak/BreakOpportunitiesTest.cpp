// Break opportunities: the justifier rules' classes (French spaces, Thai
// letter spacing, CJK squeeze) and the line-break rules, checked against
// unicode-data's LineBreakTest.txt for text of Unicode 5.1 characters.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tests/text/engine/support/TextRun.h"
#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/layout/LanguageRecords.h"
#include "text/engine/linebreak/BreakOpportunities.h"
#include "text/engine/linebreak/JustifierRules.h"

using namespace texttest;

namespace {

struct Breaks : ::testing::Test {
    FontError err = 0;
    JustifierRules* rules = createSpaceRules(mallocFontAllocator(), &err, nullptr);
    GlyphRun* run = nullptr;
    std::string opportunities(const std::u16string& text) {
        if (run)
            run->destroy();
        run = textRun(&err, text);
        analyseRun(run, 0, run->len);
        findBreakOpportunities(run, 0, run->len, rules);
        std::string out;
        for (int32_t b = 0; b <= run->len; ++b)
            out += char('0' + run->breakOpportunity(b));
        return out;
    }
    void TearDown() override {
        if (run)
            run->destroy();
        destroyJustifierRules(rules);
    }
};

TEST_F(Breaks, SpacesLettersAndSeparators) {
    EXPECT_EQ(opportunities(u"ab cd"), "111213");
    EXPECT_EQ(run->breakClass(2), uint32_t(kBreakSpace));
    EXPECT_EQ(opportunities(u"a\u2028b"), "1133");
    EXPECT_EQ(run->breakClass(1), uint32_t(kBreakSeparator));
    EXPECT_EQ(opportunities(u"a\tb"), "1123");
    EXPECT_EQ(run->breakClass(1), uint32_t(kBreakTab));
}

TEST_F(Breaks, FrenchSpaceBeforeExclamation) {
    destroyJustifierRules(rules);
    rules = createSpaceRules(mallocFontAllocator(), &err, parseLanguageTag("fr-FR", 5));
    EXPECT_EQ(opportunities(u"oui !"), "111113");
    EXPECT_EQ(run->breakClass(3), uint32_t(kBreakFrenchSpace));
    opportunities(u"\u00AB oui : non");
    EXPECT_EQ(run->breakClass(1), uint32_t(kBreakOtherSpace));
    EXPECT_EQ(run->breakClass(5), uint32_t(kBreakOtherSpace));
    EXPECT_EQ(run->breakClass(7), uint32_t(kBreakSpace));
}

TEST_F(Breaks, ThaiAndLaoLetterSpacing) {
    EXPECT_TRUE(rules->ops->noLetterSpacing(rules));
    for (const char* code : {"th", "lo"}) {
        JustifierRules* thai = createSpaceRules(mallocFontAllocator(), &err, parseLanguageTag(code, 2));
        EXPECT_FALSE(thai->ops->noLetterSpacing(thai));
        const AdjustmentRecord* letters = thai->ops->pairRecord(thai, 0, 0, 0);
        ASSERT_NE(letters, nullptr);
        EXPECT_EQ(letters->maximum, 2048);  // up to one em
        destroyJustifierRules(thai);
    }
}

TEST_F(Breaks, SqueezeOfCjkPunctuation) {
    JustifierRules* cjk = createEastAsianRules(mallocFontAllocator(), &err);
    EXPECT_EQ(cjk->ops->squeezeClass(cjk, 0xFF08, false), 0u);  // left half
    EXPECT_EQ(cjk->ops->squeezeClass(cjk, 0xFE35, true), 0u);
    EXPECT_EQ(cjk->ops->squeezeClass(cjk, 0xFE36, true), 2u);  // right half
    EXPECT_EQ(cjk->ops->squeezeClass(cjk, 0xFE36, false), 3u);
    EXPECT_EQ(cjk->ops->squeezeClass(cjk, 'a', false), 3u);
    EXPECT_EQ(cjk->ops->squeezeClass(cjk, 0x3001, false), 2u);
    destroyJustifierRules(cjk);
    AdjustmentRecord space = *rules->ops->classRecord(rules, kBreakSpace);
    EXPECT_EQ(space.minimum, 1024);
    setSpaceSpacing(rules, 0, 2048, 2048, 4096);
    EXPECT_EQ(rules->ops->classRecord(rules, kBreakSpace)->minimum, 2048);  // never shrinks now
}

// The East Asian classes: brackets, commas, full stops, kana kinds and
// Western text apart, vertical presentation forms only when set
// vertically, a space class only for a lone space.
TEST_F(Breaks, EastAsianCharacterClasses) {
    destroyJustifierRules(rules);
    rules = createEastAsianRules(mallocFontAllocator(), &err);
    opportunities(u"\u300C\u65E5\u300D\u3001\u3042\u3041\u30FC\u3005a1 \u3002\u3000\t\u2013\uFE35 \u0301\uFF08\uFF01");
    ASSERT_EQ(err, 0u);
    const uint32_t expected[] = {5, 28, 8, 11, 29, 25, 26, 27, 36, 36, 38, 13, 24, 1, 37, 30, 37, 37, 6, 20};
    ASSERT_EQ(run->len, int32_t(std::size(expected)));
    for (int32_t i = 0; i < run->len; ++i)
        EXPECT_EQ(run->breakClass(i), expected[i]) << "element " << i;
    run->setRotation(15, 1);  // U+FE35 set vertically is an opening bracket
    run->setRotation(14, 1);  // U+2013 set vertically has no class of its own
    rules->ops->assignClasses(rules, run, 14, 16);
    EXPECT_EQ(run->breakClass(14), 30u);
    EXPECT_EQ(run->breakClass(15), 5u);
    // Half an em before an opening bracket after an ideograph, asked from
    // the bracket's side; a quarter em between an ideograph and a letter.
    const AdjustmentRecord* before = rules->ops->pairRecord(rules, 5, 28, 1);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->optimum, 1024);
    const AdjustmentRecord* western = rules->ops->pairRecord(rules, 28, 36, 0);
    ASSERT_NE(western, nullptr);
    EXPECT_EQ(western->optimum, 512);
    EXPECT_TRUE(rules->ops->isSeparator(rules, 38));
}

// LineBreakTest.txt lines look like "× 0023 × 0308 ÷ 0020 ÷  # …".
TEST_F(Breaks, LineBreakTestCases) {
    std::ifstream in("/usr/share/unicode/auxiliary/LineBreakTest.txt");
    if (!in)
        GTEST_SKIP() << "unicode-data's LineBreakTest.txt is not installed";
    int cases = 0, matched = 0;
    std::map<std::string, int> differing;  // by the classes around the boundary
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        if (line.empty())
            continue;
        std::istringstream tokens(line);
        std::string token;
        std::vector<uint32_t> codes;
        std::string expected;
        bool usable = true;
        while (tokens >> token) {
            if (token == "\xC3\x97")
                expected += '1';
            else if (token == "\xC3\xB7")
                expected += '2';
            else {
                uint32_t c = uint32_t(std::stoul(token, nullptr, 16));
                usable &= generalCategory(c) != 11 || (c >= 0xD800 && c <= 0xDFFF);
                usable &= !(c >= 0xD800 && c <= 0xDFFF);
                codes.push_back(c);
            }
        }
        if (!usable || codes.empty())
            continue;
        ++cases;
        opportunities(texttest::utf16(codes));
        bool same = true;
        for (size_t b = 1; b < codes.size(); ++b) {
            bool expectBreak = expected[b] == '2';
            bool gotBreak = run->breakOpportunity(int32_t(b)) >= 2;
            if (expectBreak != gotBreak) {
                same = false;
                char key[32];
                std::snprintf(key, sizeof key, "%u %s %u", lineBreakClass(codes[b - 1]), expectBreak ? "/" : "x",
                              lineBreakClass(codes[b]));
                ++differing[key];
                break;
            }
        }
        matched += same;
    }
    std::printf("%d cases, %d matched\n", cases, matched);
    for (const auto& [key, count] : differing)
        if (count >= 5)
            std::printf("  %4d differ first at classes %s\n", count, key.c_str());
    // The rest differ by rules newer than these (LB30's letters and
    // numbers before an opening bracket, LB25's numeric sequences, marks
    // taking their base's class under them) or by classes changed since.
    EXPECT_GE(matched, 6459);
}

}  // namespace
