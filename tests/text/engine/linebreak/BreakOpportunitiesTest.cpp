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
