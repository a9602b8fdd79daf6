// Analysis of a run: clusters (with Indic conjuncts), words, scripts,
// automatic kerning and rotation, and when the bidi pass runs.
#include <gtest/gtest.h>

#include "tests/text/engine/support/TextRun.h"
#include "text/engine/analysis/TextAnalysis.h"

using namespace texttest;

namespace {

struct Analysis : ::testing::Test {
    FontError err = 0;
    GlyphRun* run = nullptr;
    GlyphRun* make(const std::vector<uint32_t>& codes, int32_t baseLevel = 0) {
        if (run)
            run->destroy();
        run = codeRun(&err, codes, baseLevel);
        return run;
    }
    // One letter per boundary 0..len-1: 'c' cluster start, 'w' word start
    // too, '.' inside a cluster.
    std::string starts() const {
        std::string out;
        for (int32_t i = 0; i < run->len; ++i) {
            uint32_t word = run->position(i);
            out += (word & kBoundaryWordStart) ? 'w' : (word & kBoundaryClusterStart) ? 'c' : '.';
        }
        return out;
    }
    void TearDown() override {
        if (run) {
            EXPECT_EQ(run->status, 0u);
            run->destroy();
        }
    }
};

TEST_F(Analysis, ClusterTable) {
    struct Case {
        std::vector<uint32_t> text;
        std::string clusters;  // 'c' starts a cluster, '.' continues one
    } cases[] = {
        {{'e', 0x0301, 'x'}, "c.c"},
        {{0x0D, 0x0A, 'x'}, "c.c"},
        {{0x0A, 0x0D}, "cc"},
        {{0x0915, 0x094D, 0x0937, 'x'}, "c..c"},  // ka virama ssa: a conjunct
        {{0x0915, 0x094D, 0x0995}, "c.c"},        // a Bengali ka does not join a Devanagari virama
        {{0x0915, 0x094D, 0x093F, 0x0937}, "c..."},  // marks after a virama keep it joining
        {{0x1100, 0x1161, 0x11A8, 0xAC00}, "c..c"},  // jamo L V T, then a syllable
        {{'a', 0x0903, 'b'}, "c.c"},
    };
    for (const Case& c : cases) {
        make(c.text);
        int32_t count = markClusters(run, 0, run->len);
        std::string got;
        for (int32_t i = 0; i < run->len; ++i)
            got += (run->position(i) & kBoundaryClusterStart) ? 'c' : '.';
        EXPECT_EQ(got, c.clusters) << "case " << &c - cases;
        EXPECT_EQ(count, int32_t(std::count(got.begin(), got.end(), 'c')) + 1);
        EXPECT_TRUE(run->position(run->len) & kBoundaryClusterStart);
    }
    // No caret inside a cluster.
    make({'e', 0x0301});
    markClusters(run, 0, 2);
    EXPECT_FALSE(run->position(1) & kBoundaryCaret);
    EXPECT_TRUE(run->position(0) & kBoundaryCaret);
}

TEST_F(Analysis, WordStartsOnClusterStarts) {
    make({'c', 'a', 'n', '\'', 't', ' ', '3', '.', '5', ' ', 'e', 0x0301, '!', 0x30AB, 0x30AB});
    analyseRun(run, 0, run->len);
    EXPECT_EQ(starts(), "wcccc" "w" "wcc" "w" "w." "w" "wc");
}

TEST_F(Analysis, DigitsAndPunctuationAloneAreLatin) {
    make({'1', '2', '.', '!'});
    analyseRun(run, 0, run->len);
    for (int32_t i = 0; i < run->len; ++i)
        EXPECT_EQ(run->scriptCode(i), uint32_t(kScriptLatin));
}

TEST_F(Analysis, CommonCharactersTakeTheScriptAroundThem) {
    make({'(', 0x05D0, ' ', 'a', 0x0301, 0x0915, '1'});
    analyseRun(run, 0, run->len);
    std::vector<uint32_t> scripts;
    for (int32_t i = 0; i < run->len; ++i)
        scripts.push_back(run->scriptCode(i));
    // The leading parenthesis takes the first script found (Hebrew 26).
    EXPECT_EQ(scripts, (std::vector<uint32_t>{26, 26, 26, 35, 35, 14, 14}));
}

TEST_F(Analysis, KerningStaysOffAroundIdeographs) {
    make({'a', 'b', 'c', ' ', 0x65E5, 0x65E5});
    for (int32_t b = 0; b <= run->len; ++b)
        run->setKerning(b, 2);
    analyseRun(run, 0, run->len);
    std::vector<uint32_t> kerning;
    for (int32_t b = 0; b < run->len; ++b)
        kerning.push_back(run->kerning(b));
    EXPECT_EQ(kerning, (std::vector<uint32_t>{0, 1, 1, 1, 0, 0}));
}

TEST_F(Analysis, LatinOnlyLeftToRightSkipsTheBidiPass) {
    make({'a', 'b'}, 0);
    run->setResolvedLevel(0, 5);
    analyseRun(run, 0, run->len);
    EXPECT_EQ(run->resolvedLevel(0), 5u);
    // Right-to-left material, or a right-to-left paragraph, runs it.
    make({'a', 'b'}, 1);
    analyseRun(run, 0, run->len);
    EXPECT_EQ(resolvedLevels(run), (std::vector<uint32_t>{2, 2}));
    make({'a', 0x05D0}, -1);
    analyseRun(run, 0, run->len);
    EXPECT_EQ(resolvedLevels(run), (std::vector<uint32_t>{0, 1}));
}

TEST_F(Analysis, OneParagraphWhenTheAllocatorSaysSo) {
    make({'a', 0x0A, 'b', 0x0D, 0x0A, 'c', 0x0D, 'd'});
    EXPECT_EQ(paragraphEnd(run, 0, run->len), run->len);  // the malloc allocator answers every switch with 1
    FontAllocator separate = *run->allocator;
    separate.query = [](FontAllocator*, int) { return 0; };
    FontAllocator* kept = run->allocator;
    run->allocator = &separate;
    EXPECT_EQ(paragraphEnd(run, 0, run->len), 2);
    EXPECT_EQ(paragraphEnd(run, 2, run->len), 5);
    EXPECT_EQ(paragraphEnd(run, 5, run->len), 7);
    EXPECT_EQ(paragraphEnd(run, 7, run->len), 8);
    run->allocator = kept;
}

TEST_F(Analysis, AutoRotationByEastAsianWidth) {
    make({'a', 0x65E5, 0xFF21, 0x0301, 'b'});
    markClusters(run, 0, run->len);
    for (int32_t i = 0; i < run->len; ++i)
        run->setRotation(i, 4);
    run->setRotation(4, 2);
    applyAutoRotation(run, 0, run->len, 1, 0);
    std::vector<uint32_t> rotations;
    for (int32_t i = 0; i < run->len; ++i)
        rotations.push_back(run->rotation(i));
    EXPECT_EQ(rotations, (std::vector<uint32_t>{0, 1, 1, 1, 2}));
}

}  // namespace
