// The bounds of one lookup pass: a long lookup list (as Khmer and other
// complex-script fonts have) runs whole over runs of every length, and a
// context rule that names itself again at every level ends.
#include <gtest/gtest.h>

#include "tests/text/engine/support/LayoutRun.h"

using namespace sfnttest;

namespace {

// Base 1 (advance 600) carrying mark 30: 80 kerning lookups that cover
// neither glyph come first in the list, the mark's attachment last.
Bytes longLookupList() {
    std::vector<Node> lookups;
    std::vector<uint32_t> kern;
    for (uint32_t k = 0; k < 80; ++k) {
        Node single = Node().u16(1).off16(coverage({200 + k})).u16(0x4).s16(-10);
        lookups.push_back(lookup(1, 0, {single}));
        kern.push_back(k);
    }
    Node markArray = Node().u16(1).u16(0).off16(anchorTable(100, 0));
    Node baseArray = Node().u16(1).off16(anchorTable(500, -296));
    Node markToBase =
        Node().u16(1).off16(coverage({30})).off16(coverage({1})).u16(1).off16(markArray).off16(baseArray);
    lookups.push_back(lookup(4, 0, {markToBase}));
    return simpleLayout({{"kern", kern}, {"blwm", {80}}}, lookups);
}

TEST(LookupBoundsTest, EveryLookupOfALongListRunsAtEveryRunLength) {
    for (int32_t syllables : {1, 8, 16, 31, 32, 100}) {
        SCOPED_TRACE(syllables);
        std::vector<uint32_t> glyphs;
        std::set<int32_t> marks;
        for (int32_t s = 0; s < syllables; ++s) {
            glyphs.push_back(1);
            marks.insert(int32_t(glyphs.size()));
            glyphs.push_back(30);
        }
        FontError err = 0;
        GlyphRun* run = glyphRun(&err, glyphs, marks);
        for (int32_t i = 0; i < run->len; i += 2)
            run->setAdvance(i, 600);
        LayoutCall(longLookupList(), gdefTable({{1, 1, 1}, {30, 30, 3}}), tagOf("GPOS"))
            .run(&err, run, {"kern", "blwm"});
        for (int32_t m : marks) {
            EXPECT_EQ(run->extras(m).offsetX, 500 - 100 - 600) << m;
            EXPECT_EQ(run->extras(m).offsetY, -296) << m;
        }
        EXPECT_EQ(err, 0u);
        run->destroy();
    }
}

// A chaining rule at glyph 1 whose eight records all apply the rule's own
// lookup again: unbounded, its work would grow eightfold at each level.
TEST(LookupBoundsTest, ContextRuleThatNamesItselfEnds) {
    Node chain = Node().u16(3).u16(0).u16(1).off16(coverage({1})).u16(0).u16(8);
    for (int k = 0; k < 8; ++k)
        chain.u16s({0, 0});
    for (const char* table : {"GSUB", "GPOS"}) {
        SCOPED_TRACE(table);
        FontError err = 0;
        GlyphRun* run = glyphRun(&err, {1, 1, 1, 1});
        bool gsub = std::string(table) == "GSUB";
        int32_t end =
            LayoutCall(simpleLayout({{"calt", {0}}}, {lookup(gsub ? 6 : 8, 0, {chain})}), {}, tagOf(table))
                .run(&err, run, {"calt"});
        EXPECT_EQ(end, 4);
        EXPECT_EQ(codesOf(run), (std::vector<uint32_t>{1, 1, 1, 1}));
        run->destroy();
    }
}

bool accept(void*, GlyphRun*, const int32_t*, int32_t, const uint16_t*, int32_t) { return true; }

// A chain rule changes 1 into 2 when mark 31 follows; then marks 30 and
// 31 ligate into 40 over the bases between them. In two clusters,
// 30 1 1 | 31, held to their clusters, neither the ligature nor the rule
// reaches the 31.
TEST(LookupBoundsTest, LookupsHeldToClustersSeeOnlyTheirOwn) {
    Node ligature = Node().u16s({40, 2, 31});
    Node marks = Node().u16(1).off16(coverage({30})).u16(1).off16(Node().u16(1).off16(ligature));
    Node chain =
        Node().u16(3).u16(0).u16(1).off16(coverage({1})).u16(1).off16(coverage({31})).u16s({1, 0, 2});
    Bytes table =
        simpleLayout({{"abvs", {0}}, {"pres", {1}}},
                     {lookup(6, 0, {chain}), lookup(4, 0x2, {marks}), lookup(1, 0, {singleSubst({1}, 1)})});
    for (bool within : {false, true}) {
        SCOPED_TRACE(within);
        FeatureFilter filter{accept, nullptr, within};
        FontError err = 0;
        GlyphRun* run = glyphRun(&err, {30, 1, 1, 31}, {1, 2});
        LayoutCall call(table, gdefTable({{1, 2, 1}, {30, 31, 3}}), tagOf("GSUB"), &filter);
        int32_t end = call.run(&err, run, {"pres", "abvs"});
        EXPECT_EQ(codesOf(run),
                  within ? (std::vector<uint32_t>{30, 1, 1, 31}) : (std::vector<uint32_t>{40, 1, 2}));
        EXPECT_EQ(end, within ? 4 : 3);
        EXPECT_EQ(err, 0u);
        run->destroy();
    }
}

}  // namespace
