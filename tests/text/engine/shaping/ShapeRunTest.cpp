// The shaping driver and the script shapers: glyph mapping with special
// spaces, composition and fallback fonts, script runs through their
// shapers (joining forms, Thai SARA AM, Tibetan order), the conversion to
// pixels.
#include <gtest/gtest.h>

#include <map>

#include "tests/text/engine/support/FontBuilder.h"
#include "tests/text/engine/support/FontFile.h"
#include "tests/text/engine/support/TextRun.h"
#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/layout/FallbackRegistry.h"
#include "text/engine/shaping/ScriptShapers.h"
#include "text/engine/shaping/ShapeRun.h"

using namespace texttest;

namespace {

constexpr int32_t kPixel = 2048;

// A font of four glyphs: notdef, space (500 units), e and é (1100 each),
// 2048 units to the em; no NBSP, no thin space, no combining acute.
struct SmallFont {
    FontError err = 0;
    std::vector<uint8_t> bytes;
    FontSource* source = nullptr;
    SfntFont* font = nullptr;
    SmallFont() {
        using namespace sfnttest;
        TableWriter hmtx;
        for (int32_t advance : {1000, 500, 1100, 1100})
            hmtx.u16(uint32_t(advance)).s16(0);
        Bytes cmap = cmapTable({{3, 1, format4({{0x20, 0x20, 1 - 0x20, {}}, {0x65, 0x65, 2 - 0x65, {}},
                                               {0xE9, 0xE9, 3 - 0xE9, {}}, {0xFFFF, 0xFFFF, 1, {}}})}});
        bytes = testFont({{"cmap", cmap}, {"hhea", hheaTable(1900, -500, 0, 4)}, {"hmtx", hmtx.bytes}});
        source = createMemoryFontSource(mallocFontAllocator(), &err, bytes.data(), bytes.size(), 0, nullptr);
        font = openSfntFont(mallocFontAllocator(), &err, source, 0, nullptr);
    }
    ~SmallFont() {
        closeSfntFont(font);
        destroyFontSource(source);
    }
};

struct Driver : ::testing::Test {
    FontError err = 0;
    GlyphRun* run = nullptr;
    GlyphRun* text(const std::vector<uint32_t>& codes, SfntFont* font, int32_t size = 20 * kPixel) {
        if (run)
            run->destroy();
        run = codeRun(&err, codes);
        for (int32_t i = 0; i < run->len; ++i) {
            run->setFont(i, font);
            run->setFontSize(i, size);
        }
        analyseRun(run, 0, run->len);
        for (int32_t b = 1; b < run->len; ++b)
            run->setBreakOpportunity(b, 1);
        return run;
    }
    void TearDown() override {
        if (run)
            run->destroy();
    }
};

TEST_F(Driver, SpecialSpacesTakeTheSpaceGlyph) {
    SmallFont small;
    ASSERT_NE(small.font, nullptr);
    text({0x00A0, 0x2009, 0x3000, 'e'}, small.font);
    EXPECT_EQ(shapeRun(run, 0, run->len, nullptr, 0), 4);
    EXPECT_EQ(run->status, 0u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(run->code(i), 1u);
        EXPECT_EQ(run->kind(i), uint32_t(kElementSubstitute));
    }
    EXPECT_EQ(run->advance(0), 500 * 20);       // U+0020's advance at 20 px, in 21.11
    EXPECT_EQ(run->advance(1), 20 * kPixel / 8);  // an eighth of an em
    EXPECT_EQ(run->advance(2), 20 * kPixel);
    EXPECT_EQ(run->kind(3), uint32_t(kElementGlyph));
    EXPECT_EQ(run->advance(3), 1100 * 20);  // design units converted to pixels
}

TEST_F(Driver, MissingMarkComposesWithItsBase) {
    SmallFont small;
    text({'e', 0x0301, ' '}, small.font);
    EXPECT_EQ(shapeRun(run, 0, run->len, nullptr, 0), 2);
    EXPECT_EQ(run->code(0), 3u);
    EXPECT_EQ(run->code(1), 1u);
}

TEST_F(Driver, UnmappedClusterFallsBackToTheRegistry) {
    FontFile latin, devanagari;
    if (!latin.open(kNimbusSans) || !devanagari.open(kLohitDevanagari))
        GTEST_SKIP() << "Nimbus Sans or Lohit Devanagari is not installed";
    struct Loader {
        FallbackLoader base{load};
        std::map<std::u16string, SfntFont*> fonts;
        static SfntFont* load(FallbackLoader* loader, FontAllocator*, FontError*, const uint16_t* name,
                              uint32_t length, void*) {
            auto& fonts = reinterpret_cast<Loader*>(loader)->fonts;
            auto it = fonts.find(std::u16string(name, name + length));
            return it == fonts.end() ? nullptr : it->second;
        }
    } loader;
    loader.fonts[u"Latin"] = latin.font;
    loader.fonts[u"Lohit"] = devanagari.font;
    FallbackRegistry* registry = createFallbackRegistry(mallocFontAllocator(), &err, &loader.base);
    for (const char16_t* name : {u"Missing", u"Latin", u"Lohit"})
        addScriptFont(registry, 14, defaultLanguageRecord(), reinterpret_cast<const uint16_t*>(name),
                      uint32_t(std::char_traits<char16_t>::length(name)));
    text({0x0915, 0x094D, 0x0937}, latin.font);
    EXPECT_EQ(mapCluster(run, 0, 3, latin.font), 0);
    EXPECT_EQ(mapClusterWithFallback(run, 0, 3, registry), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(run->fallbackGlyph(i));
        EXPECT_EQ(run->font(i), devanagari.font);
        EXPECT_EQ(run->kind(i), uint32_t(kElementGlyph));
    }
    destroyFallbackRegistry(registry, nullptr);
}

TEST_F(Driver, LatinAndArabicAreTwoScriptRuns) {
    FontFile face;
    if (!face.open(kDejaVuSans))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // "ab ", then beh lam fatha alef.
    text({'a', 'b', ' ', 0x0628, 0x0644, 0x064E, 0x0627}, face.font);
    EXPECT_EQ(prepareJoining(run, 3, 7), 7);
    std::vector<uint32_t> classes;
    for (int32_t i = 3; i < 7; ++i)
        classes.push_back(run->shapingClass(i));
    EXPECT_EQ(classes, (std::vector<uint32_t>{1, 2, 4, 3}));  // the fatha does not break the join

    text({'a', 'b', ' ', 0x0628, 0x0644, 0x064E, 0x0627}, face.font);
    int32_t end = shapeRun(run, 0, run->len, nullptr, 0);
    EXPECT_EQ(run->status, 0u);
    EXPECT_EQ(run->code(0), face.glyph('a'));
    EXPECT_EQ(run->code(3), face.glyph(0xFE91));  // initial beh: the joining shaper ran
    EXPECT_EQ(end, 6);                            // lam alef became one glyph
    EXPECT_EQ(run->code(4), face.glyph(0xFEFC));
}

TEST_F(Driver, ThaiSaraAmPutsTheNikhahitBeforeTheToneMark) {
    text({0x0E01, 0x0E48, 0x0E33}, nullptr);
    EXPECT_EQ(prepareThai(run, 0, run->len), 4);
    std::vector<uint32_t> codes;
    for (int32_t i = 0; i < run->len; ++i)
        codes.push_back(run->code(i));
    EXPECT_EQ(codes, (std::vector<uint32_t>{0x0E01, 0x0E4D, 0x0E48, 0x0E32}));
    EXPECT_EQ(run->shapingClass(1), 0x4Du);
}

TEST_F(Driver, ThaiWithoutGsubShiftsMarksOfTallConsonants) {
    FontFile loma;
    if (!loma.open(kLoma, "GSUB"))
        GTEST_SKIP() << "Loma is not installed";
    ASSERT_FALSE(fontHasGSUB(loma.font));
    // po pla (an ascender) with mai ek: the tone mark shifts left and down.
    text({0x0E1B, 0x0E48}, loma.font);
    EXPECT_EQ(shapeRun(run, 0, run->len, nullptr, 0), 2);
    uint32_t replacement = loma.glyph(0xF705);
    if (replacement)
        EXPECT_EQ(run->code(1), replacement);
    else
        EXPECT_EQ(run->code(1), loma.glyph(0x0E48));
}

TEST_F(Driver, TibetanMarksTakeTheirStackingOrder) {
    // ka, vowel sign i, subjoined ya, a-chung: decomposed none, sorted by key.
    text({0x0F40, 0x0F72, 0x0FB1, 0x0F71}, nullptr);
    EXPECT_EQ(prepareTibetan(run, 0, run->len), 4);
    std::vector<uint32_t> codes;
    for (int32_t i = 0; i < run->len; ++i)
        codes.push_back(run->code(i));
    EXPECT_EQ(codes, (std::vector<uint32_t>{0x0F40, 0x0FB1, 0x0F71, 0x0F72}));
    text({0x0F40, 0x0F77}, nullptr);
    EXPECT_EQ(prepareTibetan(run, 0, run->len), 4);
    codes.clear();
    for (int32_t i = 0; i < run->len; ++i)
        codes.push_back(run->code(i));
    EXPECT_EQ(codes, (std::vector<uint32_t>{0x0F40, 0x0FB2, 0x0F71, 0x0F80}));
}

TEST_F(Driver, GraphicsAndGroupsArePlaced) {
    text({'e'}, nullptr);
    run->setKind(0, kElementGraphic);
    run->setGraphicBox(0, 0, 30 * kPixel, 0, -10 * kPixel);
    shapeRun(run, 0, 1, nullptr, 0);
    EXPECT_EQ(run->advance(0), 30 * kPixel);
    EXPECT_EQ(run->boxAfter(0), 30 * kPixel);
    run->setRotation(0, 1);
    shapeRun(run, 0, 1, nullptr, 0);
    EXPECT_EQ(run->advance(0), 10 * kPixel);
}

}  // namespace

namespace {

struct BuiltFont {
    FontError err = 0;
    std::vector<uint8_t> bytes;
    FontSource* source = nullptr;
    SfntFont* font = nullptr;
    explicit BuiltFont(sfnttest::Bytes cmap) {
        using namespace sfnttest;
        TableWriter hmtx;
        for (int k = 0; k < 8; ++k)
            hmtx.u16(1000).s16(0);
        bytes = testFont({{"cmap", cmap}, {"hhea", hheaTable(1900, -500, 0, 8)}, {"hmtx", hmtx.bytes}});
        source = createMemoryFontSource(mallocFontAllocator(), &err, bytes.data(), bytes.size(), 0, nullptr);
        font = openSfntFont(mallocFontAllocator(), &err, source, 0, nullptr);
    }
    ~BuiltFont() {
        closeSfntFont(font);
        destroyFontSource(source);
    }
};

TEST_F(Driver, SymbolFontCodesMoveIntoTheSymbolArea) {
    using namespace sfnttest;
    BuiltFont symbol(cmapTable({{3, 0, format4({{0xF041, 0xF042, 5 - 0xF041, {}}, {0xFFFF, 0xFFFF, 1, {}}})}}));
    ASSERT_NE(symbol.font, nullptr);
    ASSERT_TRUE(fontHasSymbolCmap(symbol.font));
    text({'A', 'B', 'C', 0x0141}, symbol.font);
    mapSymbolFontCodes(run, 0, run->len);
    EXPECT_EQ(run->code(0), 0xF041u);
    EXPECT_EQ(run->code(1), 0xF042u);
    EXPECT_EQ(run->code(2), uint32_t('C'));  // not in the font's symbol area either
    EXPECT_EQ(run->code(3), 0x0141u);        // above 255
}

TEST_F(Driver, VariationSelectorPicksItsGlyphOrFallsBackToTheBase) {
    using namespace sfnttest;
    BuiltFont font(cmapTable({{3, 1, format4({{0x20, 0x20, 1 - 0x20, {}}, {0x845B, 0x845B, 2 - 0x845B, {}},
                                              {0xFFFF, 0xFFFF, 1, {}}})},
                              {0, 5, format14(0xE0100, {}, {{0x845B, 3}})}}));
    ASSERT_NE(font.font, nullptr);
    text({0x845B, 0xE0100, ' '}, font.font);
    EXPECT_EQ(shapeRun(run, 0, run->len, nullptr, 0), 2);
    EXPECT_EQ(run->code(0), 3u);
    // An unknown selector: the base alone; the selector is left to the
    // missing glyph.
    text({0x845B, 0xE0101}, font.font);
    shapeRun(run, 0, run->len, nullptr, 0);
    EXPECT_EQ(run->code(0), 2u);
}

}  // namespace
