// Type 2 charstrings: path operators, the width operand, the bounds on
// subroutine nesting, operands and stems, and what endchar refuses.
#include <gtest/gtest.h>

#include <string>

#include "tests/text/engine/support/CFFBuilder.h"
#include "text/engine/cff/Charstring.h"

using namespace sfnttest;

namespace {

// Records the path as text in whole font units.
struct Recorder {
    CharstringSink sink{move, line, curve, close, mask, this};
    std::string path;
    int32_t masks = 0;

    static Recorder* of(CharstringSink* s) { return static_cast<Recorder*>(s->object); }
    static std::string n(int32_t v) { return std::to_string(v / 65536); }
    static void move(CharstringSink* s, int32_t x, int32_t y) { of(s)->path += "M" + n(x) + "," + n(y) + " "; }
    static void line(CharstringSink* s, int32_t x, int32_t y) { of(s)->path += "L" + n(x) + "," + n(y) + " "; }
    static void curve(CharstringSink* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
        of(s)->path += "C" + n(x1) + "," + n(y1) + "," + n(x2) + "," + n(y2) + "," + n(x3) + "," + n(y3) + " ";
    }
    static void close(CharstringSink* s) { of(s)->path += "Z "; }
    static void mask(CharstringSink* s, const StemList*, const StemList*, const uint8_t*, bool) { ++of(s)->masks; }
};

// Small integers as charstring operands.
Bytes ops(std::initializer_list<int32_t> values) {
    Bytes out;
    for (int32_t v : values) {
        if (v >= -107 && v <= 107)
            out.push_back(uint8_t(v + 139));
        else
            out.insert(out.end(), {28, uint8_t(uint32_t(v) >> 8), uint8_t(v)});
    }
    return out;
}
Bytes op(uint8_t code) { return {code}; }

const Bytes kWidths = cat({dictInt(500), dictOp(20), dictInt(100), dictOp(21)});

struct CharstringFixture : ::testing::Test {
    FontError err = 0;
    Bytes bytes;
    TableStream* stream = nullptr;
    CFFFont* font = nullptr;
    Recorder recorder;
    int32_t advance = 0;

    void run(Bytes program, std::vector<Bytes> subrs = {}) {
        CFFSpec spec;
        spec.privateDict = kWidths;
        spec.programs = {program};
        spec.localSubrs = subrs;
        bytes = cffFont(spec);
        stream = createBufferStream(mallocFontAllocator(), &err, bytes.data(), int32_t(bytes.size()), 0);
        CFFCursor cursor{stream, 0, 0};
        font = openCFFFont(mallocFontAllocator(), &err, &cursor);
        ASSERT_NE(font, nullptr);
        interpretCharstring(font, &err, 0, &recorder.sink, &advance);
    }
    void TearDown() override {
        closeCFFFont(font);
        destroyTableStream(stream);
    }
};

TEST_F(CharstringFixture, PathOperatorsAndAMissingEndchar) {
    run(cat({ops({10, 20}), op(21), ops({30}), op(6), ops({40, -30}), op(7),
             ops({1, 2, 3, 4, 5, 6}), op(8), ops({7}), op(22), ops({1, 2, 3, 4, 5}), op(31)}));
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(recorder.path, "M10,20 L40,20 L40,60 L10,60 C11,62,14,66,19,72 Z M26,72 C27,72,29,75,34,79 Z ");
    EXPECT_EQ(advance, 500 << 16);
}

TEST_F(CharstringFixture, WidthIsTheExtraOperandOfTheFirstOperator) {
    run(cat({ops({20, 30}), op(22), op(14)}));
    EXPECT_EQ(advance, 120 << 16);
    EXPECT_EQ(recorder.path, "M30,0 Z ");
    closeCFFFont(font);
    destroyTableStream(stream);
    run(cat({ops({30}), op(22), ops({5}), op(14)}));
    EXPECT_EQ(advance, 500 << 16);
    EXPECT_EQ(err, 0u);
}

TEST_F(CharstringFixture, SelfCallingSubroutineStopsAtTheEleventhLevel) {
    run(cat({ops({-107}), op(10)}), {cat({ops({-107}), op(10)})});
    EXPECT_EQ(fontErrorKind(err), 15u);
}

TEST_F(CharstringFixture, FortyNinthPushIsKind2) {
    Bytes many;
    for (int i = 0; i < 100; ++i)
        many = cat({many, ops({0})});
    run(cat({many, op(10)}), {op(11)});
    EXPECT_EQ(fontErrorKind(err), 2u);
    EXPECT_EQ((err >> 8) & 0xFF, 0x33u);
}

// Stems in runs of 24 (48 operands), then a hintmask of enough bytes.
Bytes stems(int32_t count) {
    Bytes out;
    while (count > 0) {
        int32_t n = count > 24 ? 24 : count;
        for (int32_t i = 0; i < n; ++i)
            out = cat({out, ops({10, 5})});
        out = cat({out, op(18)});
        count -= n;
    }
    return out;
}

TEST_F(CharstringFixture, NinetySevenStemsFailAtTheFirstHintmask) {
    run(cat({stems(96), op(19), Bytes(12, 0xFF), ops({0, 0}), op(21), op(14)}));
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(recorder.masks, 1);
    closeCFFFont(font);
    destroyTableStream(stream);
    run(cat({stems(97), ops({0, 0}), op(21), op(19), Bytes(13, 0xFF), op(14)}));
    EXPECT_EQ(fontErrorKind(err), 15u);
    EXPECT_EQ(recorder.masks, 1);
}

TEST_F(CharstringFixture, AccentedEndcharIsRefused) {
    run(cat({ops({0, 0, 65, 66}), op(14)}));
    EXPECT_EQ(fontErrorKind(err), 15u);
}

}  // namespace
