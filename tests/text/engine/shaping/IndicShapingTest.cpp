// Indic and Khmer preparation (classes, join states, split matras,
// element order) and layout over Lohit Devanagari: half forms kept or
// refused by joiners, pre-base matras reordered, old-style fonts; and
// Khmer over Khmer OS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/text/engine/support/FontFile.h"
#include "tests/text/engine/support/TextRun.h"
#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/otl/FontLayout.h"
#include "text/engine/shaping/IndicCategories.h"
#include "text/engine/shaping/ScriptShapers.h"
#include "text/engine/shaping/ShapeRun.h"

using namespace texttest;

namespace {

struct Indic : ::testing::Test {
    FontError err = 0;
    GlyphRun* run = nullptr;
    GlyphRun* text(const std::vector<uint32_t>& codes, SfntFont* font = nullptr) {
        if (run)
            run->destroy();
        run = codeRun(&err, codes);
        for (int32_t i = 0; i < run->len; ++i) {
            run->setFont(i, font);
            run->setFontSize(i, 20 * 2048);
        }
        analyseRun(run, 0, run->len);
        return run;
    }
    std::vector<uint32_t> codes() const {
        std::vector<uint32_t> out;
        for (int32_t i = 0; i < run->len; ++i)
            out.push_back(run->code(i));
        return out;
    }
    void TearDown() override {
        if (run)
            run->destroy();
    }
};

TEST_F(Indic, CategoryBytes) {
    struct Row {
        uint32_t c, category;
    } rows[] = {{0x0915, 1},    {0x0930, 0x71}, {0x094D, 0x02}, {0x093C, 0x35}, {0x093F, 0x04}, {0x093E, 0x14},
                {0x0947, 0x24}, {0x0941, 0x34}, {0x0902, 0x26}, {0x0903, 0x16}, {0x0905, 0x03}, {0x09B0, 0x51},
                {0x09CB, 0x0C}, {0x0A30, 0x41}, {0x0C46, 0x64}, {0x0D30, 0xC1}, {0x1780, 0x41}, {0x179A, 0xC1},
                {0x17D2, 0x02}, {0x17C9, 0x65}, {0x0020, 1},    {0x00A0, 1},    {0x25CC, 1},    {'a', 0}};
    for (const Row& row : rows)
        EXPECT_EQ(indicCategory(row.c), row.category) << std::hex << row.c;
}

TEST_F(Indic, SplitMatraBecomesItsSequence) {
    text({0x0D9A, 0x0DDD});
    EXPECT_EQ(prepareIndic(run, 0, run->len), 4);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x0D9A, 0x0DD9, 0x0DCF, 0x0DCA}));
}

TEST_F(Indic, JoinersBecomeJoinStates) {
    // ka virama ZWJ: the joiner goes, the virama's boundary says ZWJ.
    text({0x0915, 0x094D, 0x200D});
    EXPECT_EQ(prepareIndic(run, 0, run->len), 2);
    EXPECT_EQ(run->ligatureMask(1), uint32_t(kJoinZwj));
    EXPECT_EQ(run->shapingClass(0), 1u);
    EXPECT_EQ(run->shapingClass(1), 2u);
    text({0x0915, 0x094D, 0x200C});
    EXPECT_EQ(prepareIndic(run, 0, run->len), 2);
    EXPECT_EQ(run->ligatureMask(1), uint32_t(kJoinZwnj));
    // A dead consonant at the end without joiners refuses the half form too.
    text({0x0915, 0x094D});
    prepareIndic(run, 0, run->len);
    EXPECT_EQ(run->ligatureMask(1), uint32_t(kJoinZwnj));
    // ka virama ssa: the conjunct's inner boundaries are free.
    text({0x0915, 0x094D, 0x0937});
    prepareIndic(run, 0, run->len);
    EXPECT_EQ(run->ligatureMask(1), uint32_t(kJoinNone));
    EXPECT_EQ(run->ligatureMask(2), uint32_t(kJoinNone));
}

TEST_F(Indic, RephAndBelowBaseFormClasses) {
    // ra virama ka: a reph; ka virama ra: a below-base ra.
    text({0x0930, 0x094D, 0x0915});
    prepareIndic(run, 0, run->len);
    EXPECT_EQ(run->shapingClass(0), 0x71u);
    EXPECT_EQ(run->shapingClass(1), 0x71u);
    EXPECT_EQ(run->shapingClass(2), 1u);
    text({0x0915, 0x094D, 0x0930});
    prepareIndic(run, 0, run->len);
    EXPECT_EQ(run->shapingClass(1), 0x61u);
    EXPECT_EQ(run->shapingClass(2), 0x61u);
    swapOldStyleForms(run, 0, run->len);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x0915, 0x0930, 0x094D}));
    // ta virama ra virama ya: ra before the base ya may take its
    // below-base form with the virama before it; they keep their place,
    // and their order for old-style fonts.
    text({0x0924, 0x094D, 0x0930, 0x094D, 0x092F});
    prepareIndic(run, 0, run->len);
    const uint32_t classes[] = {1, 0x69, 0x69, 2, 1};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(run->shapingClass(i), classes[i]) << i;
    swapOldStyleForms(run, 0, run->len);
    reorderSyllables(run, 0, run->len);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x0924, 0x094D, 0x0930, 0x094D, 0x092F}));
    // A leading ra virama stays a reph.
    text({0x0930, 0x094D, 0x0924, 0x094D, 0x0930, 0x094D, 0x092F});
    prepareIndic(run, 0, run->len);
    EXPECT_EQ(run->shapingClass(0), 0x71u);
    EXPECT_EQ(run->shapingClass(4), 0x69u);
}

TEST_F(Indic, KhmerSplitVowelsThenSyllables) {
    text({0x1780, 0x17C4});
    EXPECT_EQ(prepareKhmer(run, 0, run->len), 3);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x1780, 0x17C1, 0x17C4}));
    // ka coeng ro: the ro takes its pre-base form class.
    text({0x1780, 0x17D2, 0x179A});
    prepareKhmer(run, 0, run->len);
    EXPECT_EQ(run->shapingClass(2), 0xC1u);
}

TEST_F(Indic, ReorderIsAPermutation) {
    // Classes placed by hand: base, an independent vowel (no rule places
    // it), a post matra, a pre matra, a below matra.
    text({0x0915, 0x0905, 0x093E, 0x093F, 0x0941});
    const uint32_t classes[] = {1, 0x03, 0x14, 0x04, 0x34};
    for (int32_t i = 0; i < 5; ++i) {
        run->setShapingClass(i, classes[i]);
        run->setPosition(i, run->position(i) & ~kBoundaryClusterStart);
    }
    run->setPosition(0, run->position(0) | kBoundaryClusterStart);
    reorderSyllables(run, 0, 5);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{0x093F, 0x0915, 0x0941, 0x093E, 0x0905}));
}

struct LohitFont : Indic {
    FontFile face;
    void SetUp() override {
        if (!face.open(kLohitDevanagari))
            GTEST_SKIP() << "Lohit Devanagari is not installed";
    }
    int32_t shape(const std::vector<uint32_t>& codes) {
        text(codes, face.font);
        int32_t end = shapeRun(run, 0, run->len, nullptr, 0);
        EXPECT_EQ(run->status, 0u);
        return end;
    }
};

TEST_F(LohitFont, ZwjKeepsTheHalfFormAndZwnjRefusesIt) {
    EXPECT_EQ(shape({0x0915, 0x094D, 0x200D}), 1);
    uint32_t half = run->code(0);
    EXPECT_NE(half, face.glyph(0x0915));
    EXPECT_EQ(shape({0x0915, 0x094D, 0x200C}), 2);
    EXPECT_EQ(run->code(0), face.glyph(0x0915));
    EXPECT_EQ(run->code(1), face.glyph(0x094D));
}

TEST_F(LohitFont, PreBaseMatraGoesBeforeTheConsonant) {
    EXPECT_EQ(shape({0x0915, 0x093F}), 2);
    EXPECT_EQ(run->code(1), face.glyph(0x0915));
    EXPECT_NE(run->code(0), face.glyph(0x0915));
}

TEST_F(LohitFont, FontWithOnlyDevaIsShapedTheOldWay) {
    ASSERT_TRUE(fontHasScript(&err, face.font, true, sfntTag("dev2")));
    // The same font with its new-style script renamed out of the way.
    std::vector<uint8_t> bytes = face.bytes;
    for (size_t k = 0; k + 4 <= bytes.size(); ++k)
        if (std::memcmp(&bytes[k], "dev2", 4) == 0)
            bytes[k + 3] = '3';
    FontFile renamed;
    renamed.bytes = bytes;
    FontAllocator* allocator = mallocFontAllocator();
    renamed.source = createMemoryFontSource(allocator, &err, renamed.bytes.data(), renamed.bytes.size(), 0, nullptr);
    renamed.font = openSfntFont(allocator, &err, renamed.source, 0, nullptr);
    ASSERT_NE(renamed.font, nullptr);
    ASSERT_FALSE(fontHasScript(&err, renamed.font, true, sfntTag("dev2")));
    ASSERT_TRUE(fontHasScript(&err, renamed.font, true, sfntTag("deva")));
    // ka virama ra: the rakar form in both.
    int32_t newEnd = shape({0x0915, 0x094D, 0x0930});
    std::vector<uint32_t> newGlyphs = codes();
    text({0x0915, 0x094D, 0x0930}, renamed.font);
    int32_t oldEnd = shapeRun(run, 0, run->len, nullptr, 0);
    EXPECT_EQ(run->status, 0u);
    EXPECT_EQ(newEnd, 1);  // the kra conjunct
    EXPECT_EQ(oldEnd, 1);  // formed from the swapped pair by the old-style lookups
    EXPECT_EQ(run->code(0), newGlyphs[0]);
}

struct KhmerFont : Indic {
    FontFile face;
    void SetUp() override {
        if (!face.open(kKhmerOS))
            GTEST_SKIP() << "Khmer OS is not installed";
    }
    int32_t shape(const std::vector<uint32_t>& codes) {
        text(codes, face.font);
        int32_t end = shapeRun(run, 0, run->len, nullptr, 0);
        EXPECT_EQ(run->status, 0u);
        return end;
    }
};

// Over Khmer OS: the pre-base vowel and the left part of a split vowel
// before the consonant, the rest after it; coeng ro as a pre-base form,
// another subjoined consonant after the base.
TEST_F(KhmerFont, PreBasePartsGoBeforeTheConsonant) {
    const uint32_t ka = face.glyph(0x1780), e = face.glyph(0x17C1);
    EXPECT_EQ(shape({0x1780, 0x17C1}), 2);
    EXPECT_EQ(run->code(0), e);
    EXPECT_EQ(run->code(1), ka);
    ASSERT_GE(shape({0x1780, 0x17C4}), 2);
    EXPECT_EQ(run->code(0), e);
    for (int32_t i = 1; i < run->len; ++i)
        EXPECT_NE(run->code(i), e);
    EXPECT_EQ(shape({0x1780, 0x17D2, 0x179A}), 2);
    EXPECT_NE(run->code(0), face.glyph(0x179A));
    EXPECT_EQ(run->code(1), ka);
    EXPECT_EQ(shape({0x1780, 0x17D2, 0x1780}), 2);
    EXPECT_EQ(run->code(0), ka);
    EXPECT_NE(run->code(1), ka);
}

}  // namespace
