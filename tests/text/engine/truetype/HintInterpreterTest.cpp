// The hinting interpreter on programs written here with a small assembler:
// the run loop's limits, the font program's top-level rule, sizes where
// nothing runs, rounding, the subpixel minimum distance, and the engine's
// choices within the instruction set.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "text/engine/truetype/HintInterpreter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Mnemonics to bytes; "PUSH a b c" takes the numbers that follow it as one
// PUSHB (all 0..255, at most 8) or NPUSHW.
Bytes assemble(const std::string& text) {
    static const std::map<std::string, uint8_t> ops{
        {"SVTCA[y]", 0x00}, {"SVTCA[x]", 0x01}, {"SRP0", 0x10},   {"SLOOP", 0x17},   {"RTG", 0x18},
        {"RTHG", 0x19},     {"JMPR", 0x1C},     {"DUP", 0x20},    {"SWAP", 0x23},    {"ADVW", 0x28},
        {"LOOPCALL", 0x2A}, {"CALL", 0x2B},     {"FDEF", 0x2C},   {"ENDF", 0x2D},    {"RCVT", 0x45},
        {"MPPEM", 0x4B},    {"ADD", 0x60},      {"MUL", 0x63},    {"ROUND", 0x68},   {"NROUND", 0x6C},
        {"DELTAP1", 0x5D},  {"SANGW", 0x7E},    {"AA", 0x7F},     {"FLIPRGOFF", 0x82}, {"GETINFO", 0x88},
        {"IDEF", 0x89},     {"INSTCTRL", 0x8E}, {"MDRP[mr]", 0xCC}, {"MDAP[r]", 0x2F}};
    Bytes out;
    std::istringstream in(text);
    std::string token;
    std::vector<int32_t> pending;
    auto flush = [&] {
        if (pending.empty())
            return;
        bool bytes = pending.size() <= 8;
        for (int32_t v : pending)
            bytes = bytes && v >= 0 && v <= 255;
        if (bytes) {
            out.push_back(uint8_t(0xB0 + pending.size() - 1));
            for (int32_t v : pending)
                out.push_back(uint8_t(v));
        } else {
            out.push_back(0x41);
            out.push_back(uint8_t(pending.size()));
            for (int32_t v : pending)
                out.push_back(uint8_t(v >> 8)), out.push_back(uint8_t(v));
        }
        pending.clear();
    };
    bool pushing = false;
    while (in >> token) {
        if (token == "PUSH") {
            flush();
            pushing = true;
        } else if (pushing && (std::isdigit(uint8_t(token[0])) || token[0] == '-')) {
            pending.push_back(std::stoi(token, nullptr, 0));
        } else {
            flush();
            pushing = false;
            out.push_back(ops.at(token));
        }
    }
    flush();
    return out;
}

// Globals, a glyph zone of a few points and a twilight zone at one size.
struct Hinting {
    struct Zone {
        std::vector<int32_t> x, y, ox, oy, oox, ooy;
        std::vector<uint8_t> on, touch;
        std::vector<uint16_t> starts, ends;
        PointZone zone{};
        explicit Zone(uint32_t points) {
            for (auto* v : {&x, &y, &ox, &oy, &oox, &ooy})
                v->assign(points, 0);
            on.assign(points, 1), touch.assign(points, 0), starts.assign(1, 0), ends.assign(1, 0);
            zone = PointZone{x.data(),  y.data(),     ox.data(),     oy.data(),   oox.data(), ooy.data(),
                             on.data(), touch.data(), starts.data(), ends.data(), 0,          points};
        }
    };
    std::vector<int32_t> stack = std::vector<int32_t>(64), storage = std::vector<int32_t>(16), cvt;
    std::vector<FunctionDef> functions = std::vector<FunctionDef>(8);
    std::vector<InstructionDef> idefs = std::vector<InstructionDef>(4);
    SizeValues size{};
    MaxpRecord maxp{};
    HintGlobals g{};
    Zone glyph{2 + kPhantomPoints}, twilight{4};
    HintRequest request{};
    Bytes fpgm, prep;

    explicit Hinting(int32_t ppem, int32_t unitsPerEm = 1000, uint32_t cvtEntries = 10) {
        cvt.assign(cvtEntries, 64);
        ScalerTransform t = kIdentityTransform;
        t.m00 = t.m11 = ppem << 16;
        t.m22 = 1 << 30;
        setupSizeTransform(&size, false, t, unitsPerEm, 72 << 16, 1, 1);
        maxp.maxContours = 4;
        g = HintGlobals{stack.data(), uint32_t(stack.size()), storage.data(), uint32_t(storage.size()),
                        cvt.data(), cvtEntries, {}, {}, {}, functions.data(), uint32_t(functions.size()),
                        idefs.data(), uint32_t(idefs.size()), 0, nullptr, 0, nullptr, 0, &size, 72, false, 0,
                        &maxp, false, 0, 0, 0};
        setDefaultGraphicsState(&g, 92682);
        glyph.zone.contourCount = 1;
        glyph.ends[0] = 1;
    }
    int32_t font(const std::string& text) {
        fpgm = assemble(text);
        g.fontProgram = fpgm.data(), g.fontProgramLength = uint32_t(fpgm.size());
        return runFontProgram(&twilight.zone, &glyph.zone, &g, &request);
    }
    int32_t controlValues(const std::string& text) {
        prep = assemble(text);
        g.controlValueProgram = prep.data(), g.controlValueProgramLength = uint32_t(prep.size());
        return runControlValueProgram(&twilight.zone, &glyph.zone, &g, &request);
    }
    int32_t glyphProgram(const std::string& text) {
        const Bytes code = assemble(text);
        uint32_t scan;
        bool changed;
        return runGlyphProgram(&twilight.zone, &glyph.zone, code.data(), uint32_t(code.size()), &g, &request, &scan,
                               &changed);
    }
    // The stack after a glyph program, bottom first.
    std::vector<int32_t> stackAfter(const std::string& text) {
        glyphProgram(text);
        return std::vector<int32_t>(stack.begin(), stack.begin() + lastDepth());
    }
    uint32_t lastDepth() {
        // The depth is not kept after a run; DEPTH-free programs leave their
        // values at the bottom, so count the run's pushes by a sentinel.
        uint32_t n = 0;
        while (n < stack.size() && stack[n] != kSentinel)
            ++n;
        return n;
    }
    static constexpr int32_t kSentinel = 0x7EADBEEF;
    void clearStack() { std::fill(stack.begin(), stack.end(), kSentinel); }
};

TEST(HintInterpreterTest, FontProgramAllowsOnlyDefinitionsAndPushes) {
    Hinting h(12);
    EXPECT_EQ(h.font("PUSH 0 FDEF PUSH 1 ENDF PUSH 1 FDEF ENDF SVTCA[x] PUSH 2 FDEF ENDF"), 0x110C);
    EXPECT_EQ(h.functions[0].kind, kFontProgram);
    EXPECT_EQ(h.functions[1].kind, kFontProgram);
    EXPECT_EQ(h.functions[2].kind, 2);
    EXPECT_TRUE(h.request.resultFlags & kHintFlagFontOrPrepError);
}

TEST(HintInterpreterTest, RunsStopAtTheirLimits) {
    Hinting h(12);
    ASSERT_EQ(h.font("PUSH 0 FDEF PUSH 0 CALL ENDF PUSH 1 FDEF ENDF"), 0);
    // A self-calling function fails at the 100th nesting.
    EXPECT_EQ(h.controlValues("PUSH 0 CALL"), 0x1106);
    // A backward jump forever: the 10 000th jump fails.
    const Bytes loop{0xB8, 0xFF, 0xFD, 0x1C};  // PUSHW -3, JMPR back to it
    h.g.controlValueProgram = loop.data(), h.g.controlValueProgramLength = uint32_t(loop.size());
    EXPECT_EQ(runControlValueProgram(&h.twilight.zone, &h.glyph.zone, &h.g, &h.request), 0x1107);
    // 20 000 000 calls of an empty function spend the instruction budget.
    EXPECT_EQ(h.controlValues("PUSH 20000 32000 MUL DUP ADD PUSH 1 LOOPCALL"), 0x111D);
}

TEST(HintInterpreterTest, NothingRunsBelowTwoPixelsPerEm) {
    Hinting h(1);
    EXPECT_EQ(h.controlValues("NROUND"), 0);
    EXPECT_EQ(h.glyphProgram("NROUND"), 0);
    Hinting twelve(12);
    EXPECT_EQ(twelve.glyphProgram("NROUND"), 0x1101);
}

TEST(HintInterpreterTest, RoundsByTheRoundState) {
    Hinting h(12);
    h.clearStack();
    EXPECT_EQ(h.stackAfter("PUSH -10 ROUND"), (std::vector<int32_t>{0}));
    h.clearStack();
    EXPECT_EQ(h.stackAfter("RTHG PUSH 10 ROUND"), (std::vector<int32_t>{32}));
    h.clearStack();
    EXPECT_EQ(h.stackAfter("PUSH 96 ROUND PUSH -96 ROUND"), (std::vector<int32_t>{128, -128}));
}

TEST(HintInterpreterTest, SubpixelMinimumDistanceIsASixteenth) {
    for (int32_t mode : {0, 7}) {
        Hinting h(12);
        h.request.mode = mode;
        ASSERT_EQ(h.glyphProgram("SVTCA[x] PUSH 0 SRP0 PUSH 1 MDRP[mr]"), 0);
        EXPECT_EQ(h.glyph.x[1], mode == 7 ? 4 : 64) << "mode " << mode;
    }
}

TEST(HintInterpreterTest, EngineChoicesWithinTheInstructionSet) {
    Hinting h(12);
    // SWAP with one element fails and leaves it.
    h.clearStack();
    EXPECT_EQ(h.glyphProgram("PUSH 5 SWAP"), 0x1110);
    EXPECT_EQ(h.lastDepth(), 1u);
    // Refused opcodes stay refused with an instruction definition.
    ASSERT_EQ(h.font("PUSH 0x6C IDEF ENDF PUSH 0x7E IDEF ENDF PUSH 0x7F IDEF ENDF PUSH 0x82 IDEF ENDF"), 0);
    for (const char* op : {"NROUND", "SANGW", "AA", "FLIPRGOFF"})
        EXPECT_EQ(h.glyphProgram(op), 0x1101) << op;
    // RCVT: at or past the count and below 256 reads 0; 300 fails.
    h.clearStack();
    EXPECT_EQ(h.stackAfter("PUSH 10 RCVT PUSH 200 RCVT PUSH 9 RCVT"), (std::vector<int32_t>{0, 0, 64}));
    EXPECT_EQ(h.glyphProgram("PUSH 300 RCVT"), 0x111B);
    // GETINFO.
    h.clearStack();
    EXPECT_EQ(h.stackAfter("PUSH 1 GETINFO PUSH 0x20 GETINFO"), (std::vector<int32_t>{37, 0}));
}

TEST(HintInterpreterTest, AdvanceOpcodePushesTheScaledAdvance) {
    Hinting h(20);
    const uint32_t p1 = 2;
    h.glyph.ox[p1 + 1] = 768;  // 600 units at 1000 units per em and 20 ppem
    h.clearStack();
    EXPECT_EQ(h.stackAfter("ADVW"), (std::vector<int32_t>{768}));
    EXPECT_EQ(h.controlValues("ADVW"), 0x110D);
}

TEST(HintInterpreterTest, InstructControlInTheControlValueProgramStopsGlyphPrograms) {
    Hinting h(12);
    ASSERT_EQ(h.controlValues("PUSH 1 1 INSTCTRL"), 0);
    EXPECT_TRUE(h.request.resultFlags & kHintFlagInstructControl);
    EXPECT_EQ(h.glyphProgram("NROUND"), 0);  // not run

    Hinting glyphOnly(12);
    glyphOnly.request.resultFlags = 0;
    EXPECT_EQ(glyphOnly.glyphProgram("PUSH 1 1 INSTCTRL"), 0);
    EXPECT_EQ(glyphOnly.g.defaults.instructControl, 0u);
    EXPECT_FALSE(glyphOnly.request.resultFlags & kHintFlagInstructControl);
}

TEST(HintInterpreterTest, DeltaPairsApplyAtTheirSizes) {
    // Pairs {arg, point}: ppem 9 (+1 pixel) and ppem 10 (+7/8 pixel) on
    // point 1, pushed deepest first in ascending ppem.
    for (int32_t ppem : {9, 10, 11}) {
        Hinting h(ppem);
        ASSERT_EQ(h.glyphProgram("SVTCA[x] PUSH 0x0F 1 0x1E 1 2 DELTAP1"), 0);
        EXPECT_EQ(h.glyph.x[1], ppem == 9 ? 64 : ppem == 10 ? 56 : 0) << ppem;
    }
}

}  // namespace
