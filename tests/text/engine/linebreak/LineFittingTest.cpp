// Fitting lines of characters whose advances the test sets (10 px a
// letter, 4 px a space): emergency breaks, tabs with the default and an
// explicit stop, justification of all but the last line, a soft hyphen
// from the hyphenation provider, a mandatory break.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/text/engine/support/TextRun.h"
#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/linebreak/BreakOpportunities.h"
#include "text/engine/linebreak/JustifierRules.h"
#include "text/engine/linebreak/LineFitting.h"

using namespace texttest;

namespace {

constexpr int32_t kFitPx = 2048;

// Stops every 48 px from the line's start, or one given stop.
struct Stops {
    TabStopProvider base{next, false};
    int32_t position = 0;  // 0: the default stops
    int32_t alignment = kTabStart;
    static bool next(TabStopProvider* provider, int32_t width, TabStop* stop) {
        auto* self = reinterpret_cast<Stops*>(provider);
        if (self->position && self->position > width) {
            *stop = {self->position - width, self->alignment, nullptr, 0};
            return true;
        }
        int32_t every = 48 * kFitPx;
        *stop = {(width / every + 1) * every - width, kTabStart, nullptr, 0};
        return true;
    }
};

void setAdvances(GlyphRun* run) {
    for (int32_t i = 0; i < run->len; ++i) {
        uint32_t c = run->code(i);
        int32_t advance = c == ' ' ? 4 * kFitPx : c == 0xAD || c == 0x2028 || c == '\t' ? 0 : 10 * kFitPx;
        run->setKind(i, kElementGlyph);
        run->setAdvance(i, advance);
        run->setBoxAfter(i, advance);
    }
}

struct Fitting : ::testing::Test {
    FontError err = 0;
    JustifierRules* rules = createSpaceRules(mallocFontAllocator(), &err, nullptr);
    GlyphRun* run = nullptr;
    Stops stops;
    GlyphRun* text(const std::u16string& s) {
        if (run)
            run->destroy();
        run = textRun(&err, s);
        analyseRun(run, 0, run->len);
        findBreakOpportunities(run, 0, run->len, rules);
        setAdvances(run);
        return run;
    }
    // The drawn width of [first, end): advances and the spacing written.
    int32_t drawn(int32_t first, int32_t end) const {
        int32_t total = 0;
        for (int32_t i = first; i < end; ++i)
            total += run->extras(i).leadingSpace + run->advance(i) + run->trailingSpace(i);
        return total;
    }
    void TearDown() override {
        if (run) {
            EXPECT_EQ(run->status, 0u);
            run->destroy();
        }
        destroyJustifierRules(rules);
    }
};

TEST_F(Fitting, WordWiderThanTheLine) {
    LineResult line;
    text(u"abcdef");
    fitLine(run, 0, run->len, 5 * kFitPx, true, true, rules, &stops.base, nullptr, nullptr, &line);
    EXPECT_EQ(line.nextStart, 1);  // one cluster at least
    fitLine(run, 0, run->len, 5 * kFitPx, false, true, rules, &stops.base, nullptr, nullptr, &line);
    EXPECT_EQ(line.nextStart, 0);  // nothing
    fitLine(run, 0, run->len, 35 * kFitPx, false, true, rules, &stops.base, nullptr, nullptr, &line);
    EXPECT_EQ(line.nextStart, 3);  // as much of the word as fits
}

TEST_F(Fitting, TabsToTheDefaultAndACentredStop) {
    LineResult line;
    text(u"a\tb");
    fitLine(run, 0, run->len, 300 * kFitPx, false, true, rules, &stops.base, nullptr, nullptr, &line);
    EXPECT_EQ(run->advance(1), 38 * kFitPx);
    text(u"\tab");
    stops.position = 100 * kFitPx;
    stops.alignment = kTabCenter;
    fitLine(run, 0, run->len, 300 * kFitPx, false, true, rules, &stops.base, nullptr, nullptr, &line);
    EXPECT_EQ(run->advance(0), 90 * kFitPx);
    EXPECT_EQ(line.naturalWidth, 110 * kFitPx);
}

TEST_F(Fitting, AllButLastStretchesEveryOtherLine) {
    setLineJustification(rules, kJustifyAllButLast);
    text(u"aa bb cc dd ee");
    int32_t start = 0, width = 60 * kFitPx, lines = 0;
    while (start < run->len && lines < 10) {
        LineResult line;
        fitLine(run, start, run->len, width, true, true, rules, &stops.base, nullptr, nullptr, &line);
        ASSERT_GT(line.nextStart, start);
        bool last = line.nextStart >= run->len;
        if (last)
            EXPECT_EQ(drawn(start, line.visibleEnd), 20 * kFitPx) << "natural";
        else
            EXPECT_EQ(drawn(start, line.visibleEnd), width) << "line " << lines;
        start = line.nextStart;
        ++lines;
    }
    EXPECT_EQ(lines, 3);
}

// Offers the soft hyphens of "abc\u00ADdef" as "abc-def".
struct Hyphens {
    HyphenationProvider base{begin, hasMore, advance, makeRun, release, end};
    JustifierRules* rules;
    int offered = 0;
    static HyphenationIterator* begin(HyphenationProvider* provider, FontError*, uint32_t, uint32_t) {
        return reinterpret_cast<HyphenationIterator*>(provider);
    }
    static bool hasMore(HyphenationIterator* it) { return reinterpret_cast<Hyphens*>(it)->offered == 0; }
    static void advance(HyphenationIterator* it) { ++reinterpret_cast<Hyphens*>(it)->offered; }
    static GlyphRun* makeRun(HyphenationIterator* it, FontError* status, int32_t* first, int32_t* count) {
        GlyphRun* word = textRun(status, u"abc-def");
        analyseRun(word, 0, word->len);
        findBreakOpportunities(word, 0, word->len, reinterpret_cast<Hyphens*>(it)->rules);
        setAdvances(word);
        *first = 0;
        *count = word->len;
        return word;
    }
    static void release(HyphenationIterator*, GlyphRun* run) { run->destroy(); }
    static void end(HyphenationIterator*) {}
};

TEST_F(Fitting, SoftHyphenEndsTheLineWithAHyphen) {
    text(u"xx abc\u00ADdef");
    Hyphens hyphens;
    hyphens.rules = rules;
    LineResult line;
    int32_t end = fitLine(run, 0, run->len, 70 * kFitPx, false, false, rules, &stops.base, nullptr, &hyphens.base,
                          &line);
    EXPECT_EQ(end, run->len);
    ASSERT_EQ(line.nextStart, 7);
    EXPECT_EQ(run->code(6), uint32_t('-'));
    EXPECT_EQ(line.naturalWidth, 64 * kFitPx);
    // The next line starts over the original text again.
    end = fitLine(run, 0, run->len, 200 * kFitPx, false, true, rules, &stops.base, nullptr, nullptr, &line);
    EXPECT_EQ(run->code(6), 0xADu);
}

TEST_F(Fitting, LineSeparatorEndsTheLine) {
    text(u"ab\u2028cd");
    LineResult line;
    fitLine(run, 0, run->len, 300 * kFitPx, false, true, rules, &stops.base, nullptr, nullptr, &line);
    EXPECT_EQ(line.nextStart, 3);
    EXPECT_EQ(line.visibleEnd, 2);
    EXPECT_TRUE(line.mandatoryEnd);
    EXPECT_TRUE(run->lineEnd(3));
}

}  // namespace

namespace {

// East Asian pair spacing between visual neighbours, 20 px ideographs and
// letters at a 20 px size: half an em before an opening bracket, a
// quarter em from a Western letter to an ideograph; a right-to-left run
// is spaced in the order it is drawn, and a cluster drawn between two
// measured ones replaces their gap by its own two.
TEST(EastAsianFitting, GapsFollowVisualOrder) {
    struct Case {
        const char16_t* text;
        std::vector<uint32_t> levels;
        int32_t width;  // px
    };
    const Case cases[] = {
        {u"\u65E5\u300C\u65E5", {0, 0, 0}, 70},  // ideograph, bracket: half an em
        {u"a\u65E5", {0, 0}, 45},                // letter, ideograph: a quarter
        {u"\u65E5a", {0, 0}, 45},                // and the other way round
        {u"\u300C\u65E5", {0, 0}, 40},           // bracket first: none
        {u"\u300C\u65E5", {1, 1}, 50},           // drawn ideograph first: half an em
        {u"\u65E5a\u300C", {0, 1, 1}, 70},       // drawn ideograph, bracket, letter
    };
    for (const Case& c : cases) {
        FontError err = 0;
        JustifierRules* rules = createEastAsianRules(mallocFontAllocator(), &err);
        GlyphRun* run = textRun(&err, c.text);
        analyseRun(run, 0, run->len);
        findBreakOpportunities(run, 0, run->len, rules);
        for (int32_t i = 0; i < run->len; ++i) {
            run->setKind(i, kElementGlyph);
            run->setAdvance(i, 20 * kFitPx);
            run->setBoxAfter(i, 20 * kFitPx);
            run->setFontSize(i, 20 * kFitPx);
            run->setResolvedLevel(i, c.levels[i]);
        }
        LineResult line;
        fitLine(run, 0, run->len, INT_MAX, true, true, rules, nullptr, nullptr, nullptr, &line);
        EXPECT_EQ(line.naturalWidth, c.width * kFitPx) << "case " << &c - cases;
        int32_t drawn = 0;
        for (int32_t i = 0; i < run->len; ++i)
            drawn += run->extras(i).leadingSpace + run->advance(i) + run->trailingSpace(i);
        EXPECT_EQ(drawn, c.width * kFitPx) << "case " << &c - cases;
        EXPECT_EQ(run->status, 0u);
        run->destroy();
        destroyJustifierRules(rules);
    }
}

// Random levels over ideographs, brackets, letters and full stops, in
// left-to-right and right-to-left paragraphs: the
// measured width is the advances plus, between every two clusters drawn
// side by side, both sides' pair records, however the levels nest.
TEST(EastAsianFitting, MeasuredGapsMatchTheDrawnOrder) {
    const char16_t pool[] = {0x65E5, 0x300C, 0x300D, u'a', 0x3002, 0x3042};
    std::mt19937 random(117);
    for (int round = 0; round < 300; ++round) {
        FontError err = 0;
        JustifierRules* rules = createEastAsianRules(mallocFontAllocator(), &err);
        std::u16string text;
        int32_t length = 1 + int32_t(random() % 9);
        for (int32_t i = 0; i < length; ++i)
            text += pool[random() % std::size(pool)];
        uint32_t paragraph = round & 1;
        GlyphRun* run = textRun(&err, text, int32_t(paragraph));
        analyseRun(run, 0, run->len);
        findBreakOpportunities(run, 0, run->len, rules);
        std::vector<int32_t> order(size_t(run->len));
        for (int32_t i = 0; i < run->len; ++i) {
            run->setKind(i, kElementGlyph);
            run->setAdvance(i, 20 * kFitPx);
            run->setBoxAfter(i, 20 * kFitPx);
            run->setFontSize(i, 20 * kFitPx);
            run->setParagraphLevel(i, paragraph);
            run->setResolvedLevel(i, paragraph + random() % 4);
            order[size_t(i)] = i;
        }
        // Rule L2 by hand.
        for (uint32_t level = 4; level >= 1; --level)
            for (size_t i = 0; i < order.size();) {
                size_t j = i;
                while (j < order.size() && run->resolvedLevel(order[j]) >= level)
                    ++j;
                std::reverse(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(j));
                i = j == i ? i + 1 : j;
            }
        int32_t expected = run->len * 20 * kFitPx;
        for (size_t k = 1; k < order.size(); ++k) {
            uint32_t a = run->breakClass(order[k - 1]), b = run->breakClass(order[k]);
            const AdjustmentRecord* left = rules->ops->pairRecord(rules, a, b, 0);
            const AdjustmentRecord* right = rules->ops->pairRecord(rules, b, a, 1);
            for (const AdjustmentRecord* r : {left, right == left ? nullptr : right})
                if (r)
                    expected += int32_t(int64_t(20 * kFitPx) * r->optimum / 2048);
        }
        LineResult line;
        fitLine(run, 0, run->len, INT_MAX, true, true, rules, nullptr, nullptr, nullptr, &line);
        EXPECT_EQ(line.naturalWidth, expected) << "round " << round;
        int32_t drawn = 0;
        for (int32_t i = 0; i < run->len; ++i)
            drawn += run->extras(i).leadingSpace + run->advance(i) + run->trailingSpace(i);
        EXPECT_EQ(drawn, expected) << "round " << round;
        EXPECT_EQ(run->status, 0u);
        run->destroy();
        destroyJustifierRules(rules);
    }
}

}  // namespace
