// Feature selection and default shaping over installed fonts (Nimbus Sans
// for "liga", DejaVu Sans for its kern table and Arabic "rlig"), control
// normalisation, mirroring, case transforms and the squeeze of CJK
// punctuation.
#include <gtest/gtest.h>

#include "tests/text/engine/support/FontFile.h"
#include "tests/text/engine/support/TextRun.h"
#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/shaping/DefaultShaping.h"

using namespace texttest;

namespace {

struct Shaping : ::testing::Test {
    FontError err = 0;
    FontFile face;
    GlyphRun* run = nullptr;

    // The text analysed, no break inside it, with `mask` on every inner
    // boundary and kerning on.
    GlyphRun* text(const std::vector<uint32_t>& codes, uint32_t mask = 3) {
        if (run)
            run->destroy();
        run = codeRun(&err, codes);
        analyseRun(run, 0, run->len);
        for (int32_t b = 1; b < run->len; ++b) {
            run->setLigatureMask(b, mask);
            run->setBreakOpportunity(b, 1);
            run->setKerning(b, 1);
        }
        return run;
    }
    // Maps every character through the font's character map.
    void map() {
        for (int32_t i = 0; i < run->len; ++i) {
            run->setCode(i, face.glyph(run->code(i)));
            run->setKind(i, kElementGlyph);
            run->setFont(i, face.font);
        }
    }
    int32_t shape() {
        defaultPrepare(run, 0, run->len);
        map();
        int32_t end = defaultLayout(run, 0, run->len, 0);
        EXPECT_EQ(run->status, 0u);
        return end;
    }
    void TearDown() override {
        if (run)
            run->destroy();
    }
};

TEST_F(Shaping, RequiredLigaturesOnlyLeaveLigaOff) {
    if (!face.open(kNimbusSans))
        GTEST_SKIP() << "Nimbus Sans is not installed";
    text({'f', 'i'}, 3);
    EXPECT_EQ(shape(), 1);
    EXPECT_EQ(run->code(0), face.glyph(0xFB01));
    text({'f', 'i'}, 1);
    EXPECT_EQ(shape(), 2);
}

TEST_F(Shaping, RequiredLigaturesStillApplyRlig) {
    if (!face.open(kDejaVuSans))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    text({0xFEDF, 0xFE8E}, 1);  // initial lam, final alef: a required ligature
    EXPECT_EQ(shape(), 1);
    text({0xFEDF, 0xFE8E}, 0);
    EXPECT_EQ(shape(), 2);
}

TEST_F(Shaping, ZeroWidthNonJoinerKeepsFAndIApart) {
    if (!face.open(kNimbusSans))
        GTEST_SKIP() << "Nimbus Sans is not installed";
    text({'f', 0x200C, 'i'});
    EXPECT_EQ(shape(), 2);
    EXPECT_EQ(run->code(0), face.glyph('f'));
    EXPECT_EQ(run->len, 2);  // the joiner went into the f
    EXPECT_EQ(run->code(1), face.glyph('i'));
}

TEST_F(Shaping, KernTableOnlyWithoutAGposKernFeature) {
    if (!face.open(kDejaVuSans))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    int32_t plain = int32_t(fontAdvanceX(&err, face.font, face.glyph('A')));
    int32_t tableValue = 0, y = 0;
    fontKernPair(&err, face.font, face.glyph('A'), face.glyph('V'), &tableValue, &y);
    ASSERT_NE(tableValue, 0);
    auto kernedAdvance = [&](const char* hidden, uint32_t kerning) {
        FontFile file;
        EXPECT_TRUE(file.open(kDejaVuSans, hidden));
        std::swap(face.font, file.font);
        std::swap(face.source, file.source);
        text({'A', 'V'});
        run->setKerning(1, kerning);
        shape();
        std::swap(face.font, file.font);
        std::swap(face.source, file.source);
        return run->advance(0);
    };
    // With GPOS kerning the kern table adds nothing: hiding it changes
    // nothing.
    int32_t withGpos = kernedAdvance(nullptr, 1);
    EXPECT_NE(withGpos, plain);
    EXPECT_EQ(kernedAdvance("kern", 1), withGpos);
    // Without GPOS the kern table's pair applies, where kerning is on.
    EXPECT_EQ(kernedAdvance("GPOS", 1), plain + tableValue);
    EXPECT_EQ(kernedAdvance("GPOS", 0), plain);
}

TEST_F(Shaping, FullWidthCommaSqueezedToHalfAnEm) {
    if (!face.open(kWqyMicroHei))
        GTEST_SKIP() << "WenQuanYi Micro Hei is not installed";
    int32_t em = int32_t(fontUnitsPerEm(face.font));
    ASSERT_EQ(int32_t(fontAdvanceX(&err, face.font, face.glyph(0x3001))), em);
    struct Case {
        uint32_t squeeze;
        int32_t advance, offsetX, boxAfter;
    } cases[] = {{2, em / 2, 0, em / 2}, {1, em / 2, -em / 4, em - em / 4}, {0, em / 2, -em / 2, em}, {3, em, 0, em}};
    for (const Case& c : cases) {
        text({0x3001});
        run->setSqueeze(0, c.squeeze);
        shape();
        EXPECT_EQ(run->advance(0), c.advance) << "squeeze " << c.squeeze;
        EXPECT_EQ(run->extras(0).offsetX, c.offsetX) << "squeeze " << c.squeeze;
        EXPECT_EQ(run->boxAfter(0), c.boxAfter) << "squeeze " << c.squeeze;
    }
}

TEST_F(Shaping, ControlsAndMirrors) {
    // ")" at an odd level draws "(".
    text({')', 'a'});
    run->setResolvedLevel(0, 1);
    defaultPrepare(run, 0, run->len);
    EXPECT_EQ(run->code(0), uint32_t('('));
    EXPECT_EQ(run->code(1), uint32_t('a'));

    // U+200B between letters with no break merges into the first; with a
    // break allowed it becomes a space of no advance.
    text({'a', 0x200B, 'b'});
    EXPECT_EQ(defaultPrepare(run, 0, run->len), 2);
    EXPECT_EQ(run->code(0), uint32_t('a'));
    EXPECT_EQ(run->code(1), uint32_t('b'));
    text({'a', 0x200B, 'b'});
    run->setBreakOpportunity(1, 2);
    EXPECT_EQ(defaultPrepare(run, 0, run->len), 3);
    EXPECT_EQ(run->code(1), 0x20u);
    EXPECT_TRUE(run->zeroAdvance(1));
    EXPECT_TRUE(run->control(1));

    // CR LF is one cluster of spaces, the second taking no advance.
    text({'a', 0x0D, 0x0A});
    defaultPrepare(run, 0, run->len);
    EXPECT_EQ(run->code(1), 0x20u);
    EXPECT_EQ(run->code(2), 0x20u);
    EXPECT_FALSE(run->zeroAdvance(1));
    EXPECT_TRUE(run->zeroAdvance(2));

    // ZWJ sets the joiner mask after it.
    text({'a', 0x200D, 'b'});
    EXPECT_EQ(defaultPrepare(run, 0, run->len), 2);
    EXPECT_EQ(run->ligatureMask(1), 15u);
}

TEST_F(Shaping, CaseTransforms) {
    text({0x00DF, 'a'});
    EXPECT_EQ(applyCaseTransform(run, 0, run->len, kCaseTransformUpper), 3);
    EXPECT_EQ(run->code(0), uint32_t('S'));
    EXPECT_EQ(run->code(1), uint32_t('S'));
    EXPECT_EQ(run->code(2), uint32_t('A'));
    EXPECT_EQ(run->caseMode(1), 2u);

    text({'a', 'B'});
    applyCaseTransform(run, 0, run->len, kCaseTransformSmallCapitals);
    EXPECT_EQ(run->code(0), uint32_t('A'));
    EXPECT_EQ(run->caseMode(0), 3u);
    EXPECT_EQ(run->caseMode(1), 0u);

    text({'A'});
    applyCaseTransform(run, 0, run->len, kCaseTransformLower);
    EXPECT_EQ(run->code(0), uint32_t('a'));
}

TEST_F(Shaping, FeatureBitsAndScriptTags) {
    text({'a', 'b'});
    run->setDigitCase(1, 2);
    FeatureBits bits = featureBits(run, 0, 2);
    EXPECT_TRUE(bits.has(3, 2));
    EXPECT_FALSE(bits.has(3, 1));
    EXPECT_TRUE(bits.has(6, 1));
    EXPECT_TRUE(bits.has(7, 1));
    EXPECT_TRUE(bits.has(8, 1));
    EXPECT_FALSE(bits.has(9, 1));
    EXPECT_EQ(scriptTag(14), sfntTag("dev2"));
    EXPECT_EQ(scriptTag(64), sfntTag("DFLT"));
    EXPECT_EQ(scriptTag(126), sfntTag("DFLT"));
}

}  // namespace
