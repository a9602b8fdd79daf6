// Script, language and feature selection, and the lookup runner: lookup
// order, what lookup flags skip, unsupported subtables, shared lookups and
// the bounds on nesting and growth.
#include <gtest/gtest.h>

#include "tests/text/engine/support/FontBuilder.h"
#include "tests/text/engine/support/LayoutRun.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/otl/FontLayout.h"

using namespace sfnttest;

namespace {

struct Selection {
    FontError err = 0;
    Bytes bytes;
    TableStream* table = nullptr;
    FeatureSelection* selection = nullptr;

    explicit Selection(Bytes b) : bytes(std::move(b)) {
        table = createBufferStream(mallocFontAllocator(), &err, bytes.data(), int32_t(bytes.size()), 0);
    }
    ~Selection() {
        freeFeatureSelection(selection);
        destroyTableStream(table);
    }
    std::vector<std::string> select(const char* script, const char* language) {
        freeFeatureSelection(selection);
        selection = selectFeatures(mallocFontAllocator(), &err, table, tagOf(script), tagOf(language), false);
        std::vector<std::string> tags;
        for (uint32_t i = 0; i < selection->count; ++i) {
            uint32_t t = selection->features[i].tag;
            tags.push_back({char(t >> 24), char(t >> 16), char(t >> 8), char(t)});
        }
        return tags;
    }
    // {lookup index, request position} pairs of a request.
    std::vector<std::pair<int, int>> collect(std::vector<const char*> request) {
        std::vector<uint32_t> tags;
        for (const char* r : request)
            tags.push_back(tagOf(r));
        LookupSet* set = collectLookups(mallocFontAllocator(), &err, table, selection, tags.data(), uint32_t(tags.size()));
        std::vector<std::pair<int, int>> out;
        for (uint32_t i = 0; i < set->count; ++i)
            out.push_back({set->entries[i].lookupIndex, set->entries[i].requestPosition});
        freeLookupSet(mallocFontAllocator(), set);
        return out;
    }
};

std::vector<Node> fourLookups() {
    return {lookup(1, 0, {singleSubst({1}, 1)}), lookup(1, 0, {singleSubst({1}, 1)}), lookup(1, 0, {singleSubst({1}, 1)}),
            lookup(1, 0, {singleSubst({1}, 1)})};
}

TEST(FeatureSelectionTest, LookupsRunInLookupListOrder) {
    Selection s(simpleLayout({{"kern", {3, 1}}, {"liga", {2}}}, fourLookups()));
    s.select("latn", "dflt");
    EXPECT_EQ(s.collect({"liga", "kern"}), (std::vector<std::pair<int, int>>{{1, 1}, {2, 0}, {3, 1}}));
    // The same tag twice: only its first request position gets the lookups.
    EXPECT_EQ(s.collect({"kern", "kern"}), (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}}));
    EXPECT_EQ(s.err, 0u);
}

TEST(FeatureSelectionTest, ScriptAndLanguageFallBackToDefaults) {
    Selection s(layoutTable({{"DFLT", {{"", {0}}}}, {"latn", {{"", {1}}, {"TRK ", {2}}}}},
                            {{"ccmp", {0}}, {"liga", {1}}, {"locl", {2}}}, fourLookups()));
    EXPECT_EQ(s.select("arab", "dflt"), std::vector<std::string>{"ccmp"});
    EXPECT_EQ(s.select("latn", "DEU "), std::vector<std::string>{"liga"});
    EXPECT_EQ(s.select("latn", "TRK "), std::vector<std::string>{"locl"});
    EXPECT_EQ(s.err, 0u);
}

TEST(FeatureSelectionTest, RequiredFeatureRunsOnlyWhenRequested) {
    Selection s(layoutTable({{"latn", {{"", {0, 1}, 1}}}}, {{"liga", {0}}, {"rlig", {1}}}, fourLookups()));
    s.select("latn", "dflt");
    EXPECT_EQ(s.collect({"liga"}), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(s.collect({"rlig"}), (std::vector<std::pair<int, int>>{{1, 0}}));
}

struct LayoutFontFixture : ::testing::Test {
    FontError err = 0;
    FontAllocator* allocator = mallocFontAllocator();
    Bytes bytes;
    FontSource* source = nullptr;
    SfntFont* font = nullptr;

    void open(std::map<std::string, Bytes> tables) {
        bytes = testFont(std::move(tables));
        source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
        font = openSfntFont(allocator, &err, source, 0, nullptr);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        if (font)
            closeSfntFont(font);
        destroyFontSource(source);
    }
};

TEST_F(LayoutFontFixture, OnlyTrueTypeFontsBorrowAnotherScriptsVert) {
    const Bytes gsub = layoutTable({{"kana", {{"", {1}}}}, {"latn", {{"", {0}}}}},
                                   {{"liga", {0}}, {"vert", {1}}}, {lookup(1, 0, {singleSubst({1}, 1)}),
                                                                    lookup(1, 0, {singleSubst({5}, 1)})});
    for (bool cff : {false, true}) {
        SCOPED_TRACE(cff);
        if (font) {
            closeSfntFont(font);
            destroyFontSource(source);
        }
        std::map<std::string, Bytes> tables{{"GSUB", gsub}};
        if (cff)
            tables["CFF "] = Bytes{1, 0, 4, 1, 0, 0, 0, 0};
        open(tables);
        GlyphRun* run = glyphRun(&err, {5});
        uint32_t vert = tagOf("vert");
        fontApplyFeatures(font, tagOf("GSUB"), tagOf("latn"), tagOf("dflt"), &vert, 1, run, 0, 1, 0, 1, nullptr);
        EXPECT_EQ(run->code(0), cff ? 5u : 6u);
        EXPECT_EQ(run->status, 0u);
        run->destroy();
        EXPECT_FALSE(fontHasScript(&err, font, true, tagOf("arab")));
        EXPECT_TRUE(fontHasScript(&err, font, true, tagOf("kana")));
        const uint32_t liga = tagOf("liga");
        EXPECT_TRUE(fontHasFeatureLookups(font, &err, tagOf("GSUB"), tagOf("latn"), tagOf("dflt"), &liga, 1));
        EXPECT_FALSE(fontHasFeatureLookups(font, &err, tagOf("GSUB"), tagOf("latn"), tagOf("dflt"), &vert, 1));
    }
}

TEST_F(LayoutFontFixture, LigatureCarets) {
    open({{"GDEF", gdefTable({{20, 20, 2}}, {}, {}, {{20, {300, 650}}})}});
    int32_t carets[2] = {0, 0};
    EXPECT_EQ(fontLigatureCarets(&err, font, 20, carets, 1), 2);
    EXPECT_EQ(carets[0], 0);
    EXPECT_EQ(fontLigatureCarets(&err, font, 20, carets, 2), 2);
    EXPECT_EQ(carets[1], 650);
    EXPECT_EQ(fontLigatureCarets(&err, font, 21, carets, 2), 0);
}

// Glyph 30 is a mark under the GDEF of these tests; 1 and 2 are bases.
const Bytes kMarksGdef = gdefTable({{1, 2, 1}, {30, 31, 3}});

TEST(LookupRunnerTest, FlagsSkipNothingWithoutGdefOrWithRightToLeftOnly) {
    struct Case {
        uint32_t flag;
        bool withGdef;
        uint32_t expected;
    };
    for (const Case& c : {Case{0x8, false, 31}, Case{0x1, true, 31}, Case{0x8, true, 30}, Case{0x2, true, 31}}) {
        SCOPED_TRACE(c.flag);
        FontError err = 0;
        GlyphRun* run = glyphRun(&err, {30});
        LayoutCall call{simpleLayout({{"ccmp", {0}}}, {lookup(1, c.flag, {singleSubst({30}, 1)})})};
        if (c.withGdef)
            call.gdef = kMarksGdef;
        call.run(&err, run, {"ccmp"});
        EXPECT_EQ(run->code(0), c.expected);
        EXPECT_EQ(err, 0u);
        run->destroy();
    }
}

TEST(LookupRunnerTest, UnsupportedSubtablesRecordKind4AndChangeNothing) {
    const Node reverseChain = Node().u16(1).off16(coverage({1})).u16(0).u16(0).u16(1).u16(2);
    const Node extensionFormat2 = Node().u16(2).u16(1).u32(8).u16(1).off16(coverage({1})).s16(1);
    for (const Node& l : {lookup(8, 0, {reverseChain}), lookup(7, 0, {extensionFormat2})}) {
        FontError err = 0;
        GlyphRun* run = glyphRun(&err, {1, 2});
        LayoutCall{simpleLayout({{"liga", {0}}}, {l})}.run(&err, run, {"liga"});
        EXPECT_EQ(fontErrorKind(err), 4u);
        EXPECT_EQ(codesOf(run), (std::vector<uint32_t>{1, 2}));
        run->destroy();
    }
}

TEST(LookupRunnerTest, ExtensionFormat1ReachesItsSubtable) {
    FontError err = 0;
    GlyphRun* run = glyphRun(&err, {1});
    Node extension = Node().u16(1).u16(1);
    extension.off32(singleSubst({1}, 4));
    LayoutCall{simpleLayout({{"liga", {0}}}, {lookup(7, 0, {extension})})}.run(&err, run, {"liga"});
    EXPECT_EQ(run->code(0), 5u);
    EXPECT_EQ(err, 0u);
    run->destroy();
}

struct Seen {
    int calls = 0;
    std::vector<int32_t> requests;
};
bool recordFilter(void* object, GlyphRun*, const int32_t*, int32_t, const uint16_t* requests, int32_t count) {
    auto* seen = static_cast<Seen*>(object);
    ++seen->calls;
    seen->requests.assign(requests, requests + count);
    return true;
}

TEST(LookupRunnerTest, LookupOfTwoFeaturesRunsOnceWithBothRequests) {
    FontError err = 0;
    GlyphRun* run = glyphRun(&err, {1, 1});
    Seen seen;
    FeatureFilter filter{recordFilter, &seen};
    LayoutCall call{simpleLayout({{"aaaa", {0}}, {"bbbb", {0}}}, {lookup(1, 0, {singleSubst({1}, 1)})})};
    call.filter = &filter;
    call.run(&err, run, {"aaaa", "bbbb"});
    EXPECT_EQ(codesOf(run), (std::vector<uint32_t>{2, 2}));
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(seen.requests, (std::vector<int32_t>{0, 1}));
    run->destroy();
}

TEST(LookupRunnerTest, RunOfBasesStartsNoMarkAttachment) {
    Node anchor = Node().u16(1).s16(10).s16(20);
    Node markArray = Node().u16(1).u16(0).off16(anchor);
    Node baseArray = Node().u16(1).off16(anchor);
    Node markToBase = Node().u16(1).off16(coverage({30})).off16(coverage({1})).u16(1).off16(markArray).off16(baseArray);
    for (bool continuing : {false, true}) {
        FontError err = 0;
        GlyphRun* run = continuing ? glyphRun(&err, {1, 30}, {1}) : glyphRun(&err, {1, 30});
        Seen seen;
        FeatureFilter filter{recordFilter, &seen};
        LayoutCall call{simpleLayout({{"mark", {0}}}, {lookup(4, 0, {markToBase})}), kMarksGdef, tagOf("GPOS"),
                        &filter};
        call.run(&err, run, {"mark"});
        EXPECT_EQ(seen.calls, continuing ? 1 : 0);
        EXPECT_EQ(err, 0u);
        run->destroy();
    }
}

TEST(LookupRunnerTest, SelfReferringContextLookupEnds) {
    // Lookup 0: at glyph 1, lookup 1 (1 -> 1 1) and then itself again.
    Node context = Node().u16(3).u16(1).u16(2).off16(coverage({1})).u16s({0, 1, 0, 0});
    Node multiple = Node().u16(1).off16(coverage({1})).u16(1).off16(Node().u16s({2, 1, 1}));
    FontError err = 0;
    GlyphRun* run = glyphRun(&err, {1, 2});
    int32_t end = LayoutCall{simpleLayout({{"ccmp", {0}}}, {lookup(5, 0, {context}), lookup(2, 0, {multiple})})}.run(
        &err, run, {"ccmp"});
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(end, run->len);
    EXPECT_LE(run->len, 2 * 64 + 1);
    EXPECT_EQ(run->code(run->len - 1), 2u);
    run->destroy();
}

}  // namespace
