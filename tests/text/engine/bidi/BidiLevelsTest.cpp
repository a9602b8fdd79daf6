// Bidirectional levels: the embedding stack and its overflow, weak and
// neutral types, and the paragraph level taken from the text.
#include <gtest/gtest.h>

#include "tests/text/engine/support/TextRun.h"
#include "text/engine/bidi/BidiLevels.h"

using namespace texttest;

namespace {

struct Bidi : ::testing::Test {
    FontError err = 0;
    GlyphRun* run = nullptr;
    std::vector<uint32_t> levels(const std::vector<uint32_t>& codes, int32_t baseLevel) {
        if (run)
            run->destroy();
        run = codeRun(&err, codes);
        resolveBidiLevels(run, 0, run->len, baseLevel);
        EXPECT_EQ(run->status, 0u);
        return resolvedLevels(run);
    }
    void TearDown() override {
        if (run)
            run->destroy();
    }
};

constexpr uint32_t kAlef = 0x05D0, kBet = 0x05D1, kGimel = 0x05D2, kRle = 0x202B, kPdf = 0x202C;

TEST_F(Bidi, LatinHebrewDigitsInLeftToRight) {
    std::vector<uint32_t> text = {'a', 'b', 'c', kAlef, kBet, kGimel, '1', '2', '3'};
    EXPECT_EQ(levels(text, 0), (std::vector<uint32_t>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(run->paragraphLevel(4), 0u);
}

TEST_F(Bidi, TabInRightToLeftTextTakesTheParagraphLevel) {
    EXPECT_EQ(levels({kAlef, '\t', kBet, ' ', 'a', '\t', 'b'}, 1), (std::vector<uint32_t>{1, 1, 1, 1, 2, 1, 2}));
}

TEST_F(Bidi, DigitsThenArabicChooseRightToLeft) {
    std::vector<uint32_t> got = levels({'1', '2', ' ', 0x0628}, -1);
    EXPECT_EQ(run->paragraphLevel(0), 1u);
    EXPECT_EQ(got, (std::vector<uint32_t>{2, 2, 1, 1}));
    EXPECT_EQ(firstStrongLevel(run, 0, run->len), 1);
    levels({'1', '2'}, -1);
    EXPECT_EQ(run->paragraphLevel(0), 0u);
}

// Each Hebrew letter shows the embedding level its RLEs reached: 1, 3, …,
// 61, then the surplus RLEs only count, and as many PDFs come back down.
TEST_F(Bidi, SixtyTwoEmbeddingsOverflowAndReturn) {
    std::vector<uint32_t> text;
    for (int i = 0; i < 62; ++i) {
        text.push_back(kRle);
        text.push_back(kAlef);
    }
    for (int i = 0; i < 62; ++i) {
        text.push_back(kPdf);
        text.push_back(kAlef);
    }
    text.push_back('a');
    std::vector<uint32_t> got = levels(text, 0);
    for (int i = 0; i < 62; ++i)
        EXPECT_EQ(got[size_t(2 * i + 1)], uint32_t(std::min(2 * i + 1, 61))) << "after RLE " << i + 1;
    for (int i = 0; i < 62; ++i) {
        int open = 61 - i;  // embeddings still open after this PDF (the first 31 only count)
        uint32_t expected = open >= 31 ? 61u : open == 0 ? 1u : uint32_t(2 * open - 1);
        EXPECT_EQ(got[size_t(124 + 2 * i + 1)], expected) << "after PDF " << i + 1;
    }
    EXPECT_EQ(got.back(), 0u);
}

TEST_F(Bidi, PdfWithEmptyStackChangesNothing) {
    EXPECT_EQ(levels({kPdf, 'a', kAlef}, 0), (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(levels({kPdf, 'a', kAlef}, 1), (std::vector<uint32_t>{1, 2, 1}));
}

TEST_F(Bidi, OverrideForcesTheDirection) {
    // RLO a b PDF: the letters are right-to-left at level 1.
    EXPECT_EQ(levels({0x202E, 'a', 'b', kPdf, 'c'}, 0), (std::vector<uint32_t>{0, 1, 1, 1, 0}));
}

TEST_F(Bidi, GroupsTakeTheParagraphLevelAndTheirContentItsOwn) {
    levels({'a', kAlef, kBet, 'b'}, 0);
    run->makeGroup(1, 3);
    ASSERT_EQ(run->len, 3);
    resolveBidiLevels(run, 0, run->len, 0);
    EXPECT_EQ(run->resolvedLevel(1), 0u);
    EXPECT_EQ(resolvedLevels(run->groupRun(1)), (std::vector<uint32_t>{1, 1}));
    EXPECT_FALSE(isLeftToRightOnly(run, 0, run->len));
}

TEST_F(Bidi, LeftToRightOnlyLooksForRightToLeftMaterial) {
    levels({'a', 0x05D0}, 0);
    EXPECT_TRUE(isLeftToRightOnly(run, 0, 1));
    EXPECT_FALSE(isLeftToRightOnly(run, 0, 2));
    levels({'a', 0x200F}, 0);
    EXPECT_FALSE(isLeftToRightOnly(run, 0, 2));
}

}  // namespace
