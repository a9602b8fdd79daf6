// Line output in visual order, atoms of ligatures, the draw stream's
// encoding and replay, and baseline offsets.
#include <gtest/gtest.h>

#include <string>

#include "tests/text/engine/support/TextRun.h"
#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/bidi/BidiLevels.h"
#include "text/engine/lineoutput/Baselines.h"
#include "text/engine/lineoutput/LineOutput.h"

using namespace texttest;

namespace {

constexpr int32_t kOutPx = 2048;

// Records every call as a line of text.
struct LineRecorder {
    LineSink sink{glyph, graphic, nullptr, nullptr, beginLine, atom};
    std::vector<std::string> calls;
    static LineRecorder* of(LineSink* s) { return reinterpret_cast<LineRecorder*>(s); }
    static void glyph(LineSink* s, SfntFont*, uint32_t g, int32_t size, const uint8_t*, int32_t x, int32_t y,
                      uint32_t rotation) {
        of(s)->calls.push_back("glyph " + std::to_string(g) + " size " + std::to_string(size) + " at " +
                               std::to_string(x) + "," + std::to_string(y) + " r" + std::to_string(rotation));
    }
    static void graphic(LineSink* s, uint32_t code, const uint8_t*, int32_t x, int32_t y, uint32_t) {
        of(s)->calls.push_back("graphic " + std::to_string(code) + " at " + std::to_string(x) + "," +
                               std::to_string(y));
    }
    static void beginLine(LineSink* s, int32_t flag) { of(s)->calls.push_back("line " + std::to_string(flag)); }
    static void atom(LineSink* s, int32_t start, int32_t caret, int32_t end, int32_t textStart, int32_t textEnd,
                     uint8_t f, uint8_t g, uint8_t h) {
        of(s)->calls.push_back("atom " + std::to_string(start) + " " + std::to_string(caret) + " " +
                               std::to_string(end) + " text " + std::to_string(textStart) + "-" +
                               std::to_string(textEnd) + " " + std::to_string(f) + "/" + std::to_string(g) + "/" +
                               std::to_string(h));
    }
    std::vector<std::string> glyphs() const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("glyph", 0) == 0)
                out.push_back(c);
        return out;
    }
};

struct Output : ::testing::Test {
    FontError err = 0;
    GlyphRun* run = nullptr;
    // Glyph ids are the code points' low bytes; 10 px a letter, 4 a space.
    GlyphRun* line(const std::vector<uint32_t>& codes, int32_t baseLevel) {
        if (run)
            run->destroy();
        run = codeRun(&err, codes);
        markClusters(run, 0, run->len);
        resolveBidiLevels(run, 0, run->len, baseLevel);
        for (int32_t i = 0; i < run->len; ++i) {
            int32_t advance = (codes[size_t(i)] == ' ' ? 4 : 10) * kOutPx;
            run->setCode(i, codes[size_t(i)] & 0xFF);
            run->setKind(i, kElementGlyph);
            run->setAdvance(i, advance);
            run->setBoxAfter(i, advance);
        }
        return run;
    }
    void TearDown() override {
        if (run) {
            EXPECT_EQ(run->status, 0u);
            run->destroy();
        }
    }
};

std::string at(uint32_t glyph, int32_t xPx) {
    return "glyph " + std::to_string(glyph) + " size 2048 at " + std::to_string(xPx * kOutPx) + ",0 r0";
}

TEST_F(Output, RightToLeftLineReportsTheTrailingSpaceFirst) {
    line({0x05D0, 0x05D1, 0x05D2, ' '}, 1);
    LineRecorder recorder;
    emitLine(run, 0, 3, 4, &recorder.sink);
    EXPECT_EQ(recorder.glyphs(), (std::vector<std::string>{at(' ', -4), at(0xD2, 0), at(0xD1, 10), at(0xD0, 20)}));
    EXPECT_TRUE(run->showAtParagraphLevel(3));
}

TEST_F(Output, NumberKeepsItsOrderInRightToLeftText) {
    line({0x05D0, ' ', '1', '2'}, 1);
    LineRecorder recorder;
    emitLine(run, 0, 4, 4, &recorder.sink);
    EXPECT_EQ(recorder.glyphs(), (std::vector<std::string>{at('1', 0), at('2', 10), at(' ', 20), at(0xD0, 24)}));
}

TEST_F(Output, LigatureWithoutCaretsSplitsItsBox) {
    line({'f', 'i', 'x'}, 0);
    run->ligate(0, 2, 7);
    run->setAdvance(0, 12 * kOutPx);
    run->setBoxAfter(0, 12 * kOutPx);
    LineRecorder recorder;
    emitLine(run, 0, 2, 2, &recorder.sink);
    std::vector<std::string> atoms;
    for (const std::string& c : recorder.calls)
        if (c.rfind("atom", 0) == 0)
            atoms.push_back(c);
    ASSERT_EQ(atoms.size(), 3u);
    EXPECT_EQ(atoms[0], "atom 0 6144 12288 text 0-1 0/1/5");
    EXPECT_EQ(atoms[1], "atom 12288 18432 24576 text 1-2 0/1/5");
}

// A line that ends inside a cluster still reports the atom it opened.
TEST_F(Output, AtomOpenAtTheLineEndIsReported) {
    line({'e', 0x0301, 'x'}, 0);
    LineRecorder recorder;
    emitLine(run, 0, 1, 1, &recorder.sink);
    std::vector<std::string> atoms;
    for (const std::string& c : recorder.calls)
        if (c.rfind("atom", 0) == 0)
            atoms.push_back(c);
    ASSERT_EQ(atoms.size(), 1u);
    EXPECT_EQ(atoms[0], "atom 0 10240 20480 text 0-2 0/1/5");
}

TEST_F(Output, DrawStreamEncodesAndReplays) {
    line({'a', 'b', 'c'}, 0);
    run->setCode(0, 236);
    run->setCode(1, 237);
    DrawStream* stream = buildDrawStream(run, 0, 3, 3, 0, 0);
    ASSERT_NE(stream, nullptr);
    std::vector<uint8_t>& ops = stream->opcodes;
    auto small = std::find(ops.begin(), ops.end(), uint8_t(255));
    auto large = std::find(ops.begin(), ops.end(), uint8_t(18));
    ASSERT_NE(small, ops.end());
    ASSERT_NE(large, ops.end());
    EXPECT_LT(small, large);
    EXPECT_EQ(ops.back(), 0);

    LineRecorder direct, first, second;
    emitLine(run, 0, 3, 3, &direct.sink);
    playDrawStream(stream, &first.sink);
    playDrawStream(stream, &second.sink);
    EXPECT_EQ(first.calls, second.calls);
    EXPECT_EQ(first.calls, direct.calls);
    releaseDrawStream(stream);
}

TEST_F(Output, BaselineShiftMovesDown) {
    line({'a', 'b'}, 0);
    run->setGraphicBox(1, 0, 10 * kOutPx, 0, -8 * kOutPx);
    run->setKind(1, kElementGraphic);
    run->setBaselines(0, 3 * kOutPx, 3, 3);
    run->setBaselines(1, 0, 3, 3);
    const int32_t table[6] = {-20 * kOutPx, -10 * kOutPx, 2 * kOutPx, 0, -15 * kOutPx, 4 * kOutPx};
    alignBaselines(run, 0, 2, table);
    EXPECT_EQ(run->extras(0).baselineOffset, 3 * kOutPx);  // a positive shift goes down
    EXPECT_EQ(run->extras(1).baselineOffset, 8 * kOutPx);  // the graphic's bottom edge on the baseline
}

}  // namespace

namespace {

// A cluster whose second element lies in a right-to-left stretch is drawn
// apart: a, b, then d and c reversed. Its atom waits for c and spans b to
// c; d's own atom comes first.
TEST_F(Output, ClusterDrawnApartIsOneAtom) {
    line({'a', 'b', 'c', 'd'}, 0);
    run->setPosition(2, run->position(2) & ~uint32_t(kBoundaryClusterStart));
    run->setResolvedLevel(2, 1);
    run->setResolvedLevel(3, 1);
    LineRecorder recorder;
    emitLine(run, 0, 4, 4, &recorder.sink);
    std::vector<std::string> atoms;
    for (const std::string& c : recorder.calls)
        if (c.rfind("atom", 0) == 0)
            atoms.push_back(c.substr(0, c.rfind(' ')));  // without the flag bytes
    const std::vector<std::string> expected = {"atom 0 10240 20480 text 0-1", "atom 40960 51200 61440 text 3-4",
                                               "atom 20480 51200 81920 text 1-3"};
    EXPECT_EQ(atoms, expected);
    EXPECT_EQ(recorder.glyphs().size(), 4u);
}

// A cluster the line ends inside, after a stretch drawn apart, is still
// reported once with the atom open at the end.
TEST_F(Output, InterruptedClusterCutByTheLineEndIsReported) {
    line({'a', 'b', 'c', 'd'}, 0);
    run->setPosition(2, run->position(2) & ~uint32_t(kBoundaryClusterStart));
    run->setPosition(3, run->position(3) & ~uint32_t(kBoundaryClusterStart));
    run->setResolvedLevel(2, 1);
    LineRecorder recorder;
    emitLine(run, 0, 3, 3, &recorder.sink);
    std::vector<std::string> atoms;
    for (const std::string& c : recorder.calls)
        if (c.rfind("atom", 0) == 0)
            atoms.push_back(c.substr(0, c.rfind(' ')));
    const std::vector<std::string> expected = {"atom 0 10240 20480 text 0-1", "atom 20480 40960 61440 text 1-4"};
    EXPECT_EQ(atoms, expected);
}

}  // namespace
