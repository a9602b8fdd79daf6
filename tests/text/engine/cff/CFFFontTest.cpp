// CFF parsing: what opening refuses, Private DICT values, real operands in
// their three forms, the operand stack's bound, and the Font DICT switch
// of CID-keyed fonts.
#include <gtest/gtest.h>

#include "tests/text/engine/support/CFFBuilder.h"
#include "text/engine/cff/CFFFont.h"

using namespace sfnttest;

namespace {

struct CFFFixture : ::testing::Test {
    FontError err = 0;
    Bytes bytes;
    TableStream* stream = nullptr;
    CFFFont* font = nullptr;

    CFFFont* open(const CFFSpec& spec) {
        bytes = cffFont(spec);
        stream = createBufferStream(mallocFontAllocator(), &err, bytes.data(), int32_t(bytes.size()), 0);
        CFFCursor cursor{stream, 0, 0};
        font = openCFFFont(mallocFontAllocator(), &err, &cursor);
        return font;
    }
    void TearDown() override {
        closeCFFFont(font);
        destroyTableStream(stream);
    }
};

const Bytes kPlainPrivate = cat({dictInt(-20), dictInt(20), dictInt(680), dictInt(20), dictOp(6)});

TEST_F(CFFFixture, PlainFontWithBlueValues) {
    ASSERT_NE(open({.privateDict = kPlainPrivate}), nullptr);
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(font->charStrings.count, 10u);
    ASSERT_EQ(font->priv.blueCount, 4);
    EXPECT_EQ(font->priv.blueValues[0], -20 << 16);
    EXPECT_EQ(font->priv.blueValues[1], 0);
    EXPECT_EQ(font->priv.blueValues[2], 680 << 16);
    EXPECT_EQ(font->priv.blueValues[3], 700 << 16);
    EXPECT_EQ(font->priv.blueScale, 2597);
    EXPECT_EQ(font->priv.stdVW, -1);
    EXPECT_EQ(font->fontMatrix[0], 1073742);
    EXPECT_FALSE(font->isCID);
}

TEST_F(CFFFixture, RefusedFonts) {
    struct Case {
        const char* what;
        CFFSpec spec;
    };
    const Case cases[] = {
        {"two fonts", {.nameCount = 2, .privateDict = kPlainPrivate}},
        {"version 2", {.major = 2, .privateDict = kPlainPrivate}},
        {"no CharStrings", {.charStrings = false, .privateDict = kPlainPrivate}},
        {"no Private DICT", {}},
        {"multiple master", {.topExtra = cat({dictInt(1), dictOp(1224)}), .privateDict = kPlainPrivate}},
        {"lenIV 4", {.topExtra = cat({dictInt(4), dictOp(1216)}), .privateDict = kPlainPrivate}},
        {"CIDFontType 1", {.topExtra = cat({dictInt(1), dictOp(1233)}), .privateDict = kPlainPrivate}},
        {"257 Font DICTs", {.cid = true, .fdPrivates = std::vector<Bytes>(257, kPlainPrivate),
                            .fdSelect = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        err = 0;
        EXPECT_EQ(open(c.spec), nullptr);
        EXPECT_EQ(fontErrorKind(err), 7u);
        destroyTableStream(stream);
        stream = nullptr;
    }
}

// A Subrs offset is relative to the Private DICT: a negative one, here
// leading back to the CharStrings INDEX, would wrap its 32-bit sum to a
// place before the DICT. It is refused, not read as subroutines.
TEST_F(CFFFixture, SubrsOffsetBeforeThePrivateDictIsRefused) {
    ASSERT_NE(open({.privateDict = kPlainPrivate}), nullptr);
    const int32_t back = font->charStringsOffset - font->privateOffset;
    ASSERT_LT(back, 0);
    closeCFFFont(font);
    destroyTableStream(stream);
    font = nullptr;
    EXPECT_EQ(open({.privateDict = cat({kPlainPrivate, dictInt(back), dictOp(19)})}), nullptr);
    EXPECT_EQ(fontErrorKind(err), 7u);
}

TEST_F(CFFFixture, CIDFontLoadsTheGlyphsFontDictOnce) {
    // FDSelect format 3: glyphs 0..9 in FD 1.
    const Bytes fdSelect{3, 0, 1, 0, 0, 1, 0, 10};
    const Bytes fd0 = cat({dictInt(11), dictOp(21)});
    const Bytes fd1 = cat({dictInt(22), dictOp(21), dictInt(5), dictInt(10), dictOp(7)});
    ASSERT_NE(open({.cid = true, .fdPrivates = {fd0, fd1}, .fdSelect = fdSelect}), nullptr);
    EXPECT_TRUE(font->isCID);
    EXPECT_EQ(font->currentFD, -1);
    EXPECT_EQ(cffFontDictOfGlyph(font, 5), 1);
    EXPECT_TRUE(selectFontDict(font, 5));
    EXPECT_EQ(font->currentFD, 1);
    EXPECT_EQ(font->priv.nominalWidthX, 22 << 16);
    EXPECT_EQ(font->priv.otherBlues[1], 15 << 16);
    EXPECT_FALSE(selectFontDict(font, 6));
    EXPECT_EQ(err, 0u);
    // A glyph past the last range is malformed.
    EXPECT_EQ(cffFontDictOfGlyph(font, 10), 0);
    EXPECT_EQ(fontErrorKind(err), 7u);
}

struct RealCase {
    const char* text;
    int32_t value;
    uint8_t kind;
};

TEST_F(CFFFixture, RealOperandsTakeTheirForm) {
    ASSERT_NE(open({.privateDict = kPlainPrivate}), nullptr);
    for (const RealCase& c : {RealCase{"0.039625", 42547020, kOperandFraction},
                              RealCase{"1.5", 3 << 29, kOperandFraction},
                              RealCase{"2.5", 5 << 15, kOperandFixed},
                              RealCase{"40000.0", 40000, kOperandInteger},
                              RealCase{"-1.25", -(5 << 28), kOperandFraction},
                              RealCase{"2.5E2", 250 << 16, kOperandFixed},
                              RealCase{"1.5E-3", 1610613, kOperandFraction}}) {
        SCOPED_TRACE(c.text);
        Bytes real = dictReal(c.text);
        TableStream* s = createBufferStream(mallocFontAllocator(), &err, real.data(), int32_t(real.size()), 0);
        CFFFont scratch = *font;
        scratch.cursor = {s, 0, 0};
        scratch.stack.clear();
        EXPECT_EQ(parseCFFReal(&scratch, 1, uint32_t(real.size())), uint32_t(real.size()));
        ASSERT_EQ(scratch.stack.count, 1);
        EXPECT_EQ(scratch.stack.entries[0].value, c.value);
        EXPECT_EQ(scratch.stack.entries[0].kind, c.kind);
        EXPECT_EQ(err, 0u);
        destroyTableStream(s);
    }
}

TEST_F(CFFFixture, FortyNinthOperandIsKind2) {
    Bytes crowded;
    for (int i = 0; i < 49; ++i)
        crowded = cat({crowded, Bytes{139}});
    EXPECT_EQ(open({.privateDict = cat({crowded, dictOp(6)})}), nullptr);
    EXPECT_EQ(fontErrorKind(err), 2u);
}

}  // namespace
