// GSUB substitutions and context rules, GPOS positioning, on written
// tables: ligatures around ignored marks, empty sequences, alternates,
// nested records, context bounds, the font-tool backtrack order, pairs,
// marks, ligature components and cursive chains.
#include <gtest/gtest.h>

#include "tests/text/engine/support/LayoutRun.h"

using namespace sfnttest;

namespace {

// f 10, i 11, the ffi ligature 21, marks 30 and 31.
Bytes letterGdef(uint32_t ligatureClass) { return gdefTable({{10, 11, 1}, {21, 21, ligatureClass}, {30, 31, 3}}); }

Node ffiLigature() {
    Node ligature = Node().u16s({21, 3, 10, 11});
    Node set = Node().u16(1).off16(ligature);
    return Node().u16(1).off16(coverage({10})).u16(1).off16(set);
}

struct Case {
    std::vector<uint32_t> input;
    uint32_t ligatureClass;
    std::vector<uint32_t> output;
    uint16_t markComponent;
};

TEST(GsubTest, LigatureAroundAnIgnoredMark) {
    for (const Case& c : {Case{{10, 30, 10, 11}, 2, {21, 30}, 0}, Case{{10, 10, 30, 11}, 2, {21, 30}, 1},
                          Case{{10, 10, 30, 11}, 1, {21, 30}, 0}}) {
        FontError err = 0;
        GlyphRun* run = glyphRun(&err, c.input);
        int32_t end = LayoutCall(simpleLayout({{"liga", {0}}}, {lookup(4, 0x8, {ffiLigature()})}),
                                 letterGdef(c.ligatureClass))
                          .run(&err, run, {"liga"});
        EXPECT_EQ(codesOf(run), c.output);
        EXPECT_EQ(end, 2);
        EXPECT_EQ(run->extras(1).ligatureId, c.markComponent);
        EXPECT_EQ(run->extras(0).componentCount, c.ligatureClass == 2 ? 3 : 1);
        EXPECT_EQ(err, 0u);
        run->destroy();
    }
}

TEST(GsubTest, EmptySequenceRecordsKind7AndChangesNothing) {
    Node multiple = Node().u16(1).off16(coverage({1})).u16(1).off16(Node().u16(0));
    FontError err = 0;
    GlyphRun* run = glyphRun(&err, {1, 2});
    LayoutCall(simpleLayout({{"ccmp", {0}}}, {lookup(2, 0, {multiple})})).run(&err, run, {"ccmp"});
    EXPECT_EQ(fontErrorKind(err), 7u);
    EXPECT_EQ(codesOf(run), (std::vector<uint32_t>{1, 2}));
    run->destroy();
}

TEST(GsubTest, MultipleAndAlternateSubstitutions) {
    Node multiple = Node().u16(1).off16(coverage({1})).u16(1).off16(Node().u16s({3, 5, 6, 7}));
    Node alternate = Node().u16(1).off16(coverage({2})).u16(1).off16(Node().u16s({2, 8, 9}));
    FontError err = 0;
    GlyphRun* run = glyphRun(&err, {1, 2});
    int32_t end = LayoutCall(simpleLayout({{"ccmp", {0}}, {"salt", {1}}},
                                          {lookup(2, 0, {multiple}), lookup(3, 0, {alternate})}))
                      .run(&err, run, {"ccmp", "salt"});
    EXPECT_EQ(codesOf(run), (std::vector<uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(end, 4);
    EXPECT_EQ(err, 0u);
    run->destroy();
}

TEST(GsubTest, SequenceIndexAtTheInputCountRecordsKind7AfterEarlierRecords) {
    // Input 10 11; record (0, lookup 1) runs, record (2, lookup 1) is malformed.
    Node context = Node().u16(3).u16(2).u16(2).off16(coverage({10})).off16(coverage({11})).u16s({0, 1, 2, 1});
    FontError err = 0;
    GlyphRun* run = glyphRun(&err, {10, 11});
    LayoutCall(simpleLayout({{"calt", {0}}}, {lookup(5, 0, {context}), lookup(1, 0, {singleSubst({10, 11}, 100)})}))
        .run(&err, run, {"calt"});
    EXPECT_EQ(fontErrorKind(err), 7u);
    EXPECT_EQ(codesOf(run), (std::vector<uint32_t>{110, 11}));
    run->destroy();
}

TEST(GsubTest, NestedRecordsUseThePositionsAsMatched) {
    // Records (0, 1 -> 1 1) then (1, +100): the second lands where input 1
    // was matched, now the inserted copy.
    Node context = Node().u16(3).u16(2).u16(2).off16(coverage({1})).off16(coverage({2})).u16s({0, 1, 1, 2});
    Node multiple = Node().u16(1).off16(coverage({1})).u16(1).off16(Node().u16s({2, 1, 1}));
    FontError err = 0;
    GlyphRun* run = glyphRun(&err, {1, 2});
    int32_t end = LayoutCall(simpleLayout({{"calt", {0}}}, {lookup(5, 0, {context}), lookup(2, 0, {multiple}),
                                                            lookup(1, 0, {singleSubst({1, 2}, 100)})}))
                      .run(&err, run, {"calt"});
    EXPECT_EQ(codesOf(run), (std::vector<uint32_t>{1, 101, 2}));
    EXPECT_EQ(end, 3);
    run->destroy();
}

TEST(GsubTest, LookaheadPastTheContextEndDoesNotMatch) {
    Node chain = Node().u16(3).u16(0).u16(1).off16(coverage({10})).u16(1).off16(coverage({11})).u16s({1, 0, 1});
    for (int32_t contextEnd : {1, 2}) {
        FontError err = 0;
        GlyphRun* run = glyphRun(&err, {10, 11});
        LayoutCall call(simpleLayout({{"calt", {0}}}, {lookup(6, 0, {chain}), lookup(1, 0, {singleSubst({10}, 1)})}));
        call.contextEnd = contextEnd;
        call.run(&err, run, {"calt"});
        EXPECT_EQ(run->code(0), contextEnd == 1 ? 10u : 11u);
        run->destroy();
    }
}

int passesToolCheck(SfntFont*) { return 1; }

TEST(GsubTest, FontToolBacktrackOrder) {
    // Backtrack coverages {1} then {2} (nearest first): the standard order
    // matches "2 1 x", the font tool's order "1 2 x" when the current glyph
    // sits at the backtrack count.
    Node chain = Node().u16(3).u16(2).off16(coverage({1})).off16(coverage({2})).u16(1).off16(coverage({10}));
    chain.u16(0).u16s({1, 0, 1});
    struct ToolCase {
        std::vector<uint32_t> input;
        bool tool;
        uint32_t expected;
    };
    for (const ToolCase& c : {ToolCase{{2, 1, 10}, false, 11}, ToolCase{{1, 2, 10}, false, 10},
                              ToolCase{{1, 2, 10}, true, 11}, ToolCase{{2, 1, 10}, true, 10}}) {
        FontError err = 0;
        GlyphRun* run = glyphRun(&err, c.input);
        LayoutCall call(simpleLayout({{"calt", {0}}}, {lookup(6, 0, {chain}), lookup(1, 0, {singleSubst({10}, 1)})}));
        call.toolCheck = c.tool ? passesToolCheck : nullptr;
        call.run(&err, run, {"calt"});
        EXPECT_EQ(run->code(2), c.expected) << c.tool;
        run->destroy();
    }
}

// An extension subtable whose 32-bit offset passes the table's end, set so
// that the sum would wrap round to another lookup's subtable (a single
// substitution of glyph 10): malformed, and nothing is substituted.
TEST(GsubTest, ExtensionOffsetPastTheTableIsMalformed) {
    Node extension = Node().u16(1).u16(1).off32(singleSubst({10}, 5));
    Bytes table =
        simpleLayout({{"ccmp", {1}}}, {lookup(1, 0, {singleSubst({10}, 1)}), lookup(7, 0, {extension})});
    auto at16 = [&](uint32_t offset) { return uint32_t(table[offset]) << 8 | table[offset + 1]; };
    const uint32_t lookupList = at16(8);
    const uint32_t plain = lookupList + at16(lookupList + 2), extended = lookupList + at16(lookupList + 4);
    const uint32_t target = plain + at16(plain + 6), ext = extended + at16(extended + 6);
    ASSERT_LT(target, ext);
    const uint32_t wrapping = target - ext;  // ext + wrapping == target, modulo 2^32
    for (int k = 0; k < 4; ++k)
        table[ext + 4 + k] = uint8_t(wrapping >> (24 - 8 * k));
    FontError err = 0;
    GlyphRun* run = glyphRun(&err, {10});
    LayoutCall(table).run(&err, run, {"ccmp"});
    EXPECT_EQ(codesOf(run), (std::vector<uint32_t>{10}));
    EXPECT_EQ(fontErrorKind(err), 7u);
    run->destroy();
}

TEST(GposTest, PairFormat1WithoutSecondValueKernsBothPairs) {
    Node setA = Node().u16(1).u16(2).s16(-50);
    Node setV = Node().u16(1).u16(1).s16(-30);
    Node pair = Node().u16(1).off16(coverage({1, 2})).u16(0x4).u16(0).u16(2).off16(setA).off16(setV);
    FontError err = 0;
    GlyphRun* run = glyphRun(&err, {1, 2, 1});
    LayoutCall(simpleLayout({{"kern", {0}}}, {lookup(2, 0, {pair})}), {}, tagOf("GPOS")).run(&err, run, {"kern"});
    EXPECT_EQ(run->advance(0), -50);
    EXPECT_EQ(run->advance(1), -30);
    EXPECT_EQ(run->advance(2), 0);
    EXPECT_EQ(err, 0u);
    run->destroy();
}

TEST(GposTest, PairFormat2ByClasses) {
    Node pair = Node().u16(2).off16(coverage({1})).u16(0x4).u16(0x4).off16(classDef({{1, 1, 1}}));
    pair.off16(classDef({{2, 2, 1}})).u16(2).u16(2).s16(0).s16(0).s16(0).s16(0).s16(0).s16(0).s16(-40).s16(7);
    FontError err = 0;
    GlyphRun* run = glyphRun(&err, {1, 2});
    LayoutCall(simpleLayout({{"kern", {0}}}, {lookup(2, 0, {pair})}), {}, tagOf("GPOS")).run(&err, run, {"kern"});
    EXPECT_EQ(run->advance(0), -40);
    EXPECT_EQ(run->advance(1), 7);
    run->destroy();
}

// Mark 30 (and 31) over base 1 of advance 600.
Node markToBase() {
    Node markArray = Node().u16(2).u16(0).off16(anchorTable(100, 0)).u16(0).off16(anchorTable(100, 0));
    Node baseArray = Node().u16(1).off16(anchorTable(500, 700));
    return Node().u16(1).off16(coverage({30, 31})).off16(coverage({1})).u16(1).off16(markArray).off16(baseArray);
}

TEST(GposTest, SecondMarkAttachesToTheBaseToo) {
    FontError err = 0;
    GlyphRun* run = glyphRun(&err, {1, 30, 31}, {1, 2});
    run->setAdvance(0, 600);
    LayoutCall(simpleLayout({{"mark", {0}}}, {lookup(4, 0, {markToBase()})}), gdefTable({{1, 2, 1}, {30, 31, 3}}),
               tagOf("GPOS"))
        .run(&err, run, {"mark"});
    for (int32_t m : {1, 2}) {
        EXPECT_EQ(run->extras(m).offsetX, 500 - 100 - 600) << m;
        EXPECT_EQ(run->extras(m).offsetY, 700) << m;
        EXPECT_TRUE(run->attached(m));
    }
    EXPECT_EQ(err, 0u);
    run->destroy();
}

TEST(GposTest, MarkToMarkOnlyWithinOneLigatureComponent) {
    Node mark1Array = Node().u16(1).u16(0).off16(anchorTable(0, 0));
    Node mark2Array = Node().u16(1).off16(anchorTable(0, 300));
    Node mkmk = Node().u16(1).off16(coverage({31})).off16(coverage({30})).u16(1).off16(mark1Array).off16(mark2Array);
    for (uint16_t component : {0, 1}) {
        FontError err = 0;
        GlyphRun* run = glyphRun(&err, {21, 30, 31}, {1, 2});
        run->setLigatureId(2, component);
        LayoutCall(simpleLayout({{"mkmk", {0}}}, {lookup(6, 0, {mkmk})}), letterGdef(2), tagOf("GPOS"))
            .run(&err, run, {"mkmk"});
        EXPECT_EQ(run->extras(2).offsetY, component == 0 ? 300 : 0);
        run->destroy();
    }
}

TEST(GposTest, MarkOnSecondLigatureComponentUsesSecondRecord) {
    Node markArray = Node().u16(1).u16(0).off16(anchorTable(50, 0));
    Node attach = Node().u16(2).off16(anchorTable(200, 600)).off16(anchorTable(800, 650));
    Node ligatureArray = Node().u16(1).off16(attach);
    Node markToLigature =
        Node().u16(1).off16(coverage({30})).off16(coverage({21})).u16(1).off16(markArray).off16(ligatureArray);
    FontError err = 0;
    GlyphRun* run = glyphRun(&err, {21, 30}, {1});
    run->setLigatureId(1, 1);
    LayoutCall(simpleLayout({{"mark", {0}}}, {lookup(5, 0, {markToLigature})}), letterGdef(2), tagOf("GPOS"))
        .run(&err, run, {"mark"});
    EXPECT_EQ(run->extras(1).offsetX, 800 - 50);
    EXPECT_EQ(run->extras(1).offsetY, 650);
    EXPECT_EQ(err, 0u);
    run->destroy();
}

Node cursive(bool withExit) {
    Node c = Node().u16(1).off16(coverage({1, 2})).u16(2);
    c.u16(0);
    if (withExit)
        c.off16(anchorTable(500, 40));
    else
        c.u16(0);
    c.off16(anchorTable(20, 10)).u16(0);
    return c;
}

TEST(GposTest, CursiveAttachment) {
    struct CursiveCase {
        bool exit;
        uint32_t level;
        int32_t firstX, firstY, firstAdvance, firstAdvanceY;
        int32_t secondX, secondY, secondAdvance;
    };
    // Left to right: the second glyph hangs at the first's exit. Right to
    // left: the first glyph is placed from its exit point instead.
    for (const CursiveCase& c : {CursiveCase{false, 0, 0, 0, 700, 0, 0, 0, 650},
                                 CursiveCase{true, 0, 0, 0, 500, 40, -20, -10, 630},
                                 CursiveCase{true, 1, -40, -40, 200, 40, 0, 0, 20}}) {
        FontError err = 0;
        GlyphRun* run = glyphRun(&err, {1, 2});
        run->setAdvance(0, 700);
        run->setAdvance(1, 650);
        run->setResolvedLevel(0, c.level);
        LayoutCall(simpleLayout({{"curs", {0}}}, {lookup(3, 0, {cursive(c.exit)})}), {}, tagOf("GPOS"))
            .run(&err, run, {"curs"});
        EXPECT_EQ(run->extras(0).offsetX, c.firstX);
        EXPECT_EQ(run->extras(0).offsetY, c.firstY);
        EXPECT_EQ(run->advance(0), c.firstAdvance);
        EXPECT_EQ(run->extras(0).advanceY, c.firstAdvanceY);
        EXPECT_EQ(run->extras(1).offsetX, c.secondX);
        EXPECT_EQ(run->extras(1).offsetY, c.secondY);
        EXPECT_EQ(run->advance(1), c.secondAdvance);
        EXPECT_EQ(run->attached(1), c.exit);
        EXPECT_EQ(err, 0u);
        run->destroy();
    }
}

}  // namespace
