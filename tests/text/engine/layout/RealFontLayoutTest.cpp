// OpenType layout over installed fonts: Nimbus Sans (fonts-urw-base35) for
// "liga" and "kern", DejaVu Sans for Arabic forms and marks. Skipped where
// a font is not installed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/text/engine/support/LayoutRun.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/otl/FontLayout.h"

using namespace sfnttest;

namespace {

struct InstalledFont : ::testing::Test {
    FontError err = 0;
    FontAllocator* allocator = mallocFontAllocator();
    std::vector<uint8_t> bytes;
    FontSource* source = nullptr;
    SfntFont* font = nullptr;

    bool open(const char* path) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
        font = openSfntFont(allocator, &err, source, 0, nullptr);
        return font != nullptr;
    }
    GlyphRun* run(const std::u32string& text) {
        std::vector<uint32_t> glyphs;
        for (char32_t c : text)
            glyphs.push_back(fontGlyphForChar(&err, font, uint32_t(c)));
        return glyphRun(&err, glyphs);
    }
    void TearDown() override {
        if (font)
            closeSfntFont(font);
        if (source)
            destroyFontSource(source);
    }
};

TEST_F(InstalledFont, NimbusSansLigatesAndKerns) {
    if (!open("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"))
        GTEST_SKIP() << "Nimbus Sans is not installed";
    ASSERT_TRUE(fontIsCFF(font));
    GlyphRun* glyphs = run(U"fix");
    const uint32_t liga = tagOf("liga");
    int32_t end = fontApplyFeatures(font, tagOf("GSUB"), tagOf("latn"), tagOf("dflt"), &liga, 1, glyphs, 0, 3, 0, 3,
                                    nullptr);
    EXPECT_EQ(end, 2);
    ASSERT_EQ(glyphs->len, 2);
    EXPECT_EQ(glyphs->code(0), fontGlyphForChar(&err, font, 0xFB01));
    EXPECT_EQ(glyphs->status, 0u);
    glyphs->destroy();

    glyphs = run(U"AVA");
    const uint32_t kern = tagOf("kern");
    fontApplyFeatures(font, tagOf("GPOS"), tagOf("latn"), tagOf("dflt"), &kern, 1, glyphs, 0, 3, 0, 3, nullptr);
    EXPECT_LT(glyphs->advance(0), 0);
    EXPECT_LT(glyphs->advance(1), 0);
    EXPECT_EQ(glyphs->status, 0u);
    glyphs->destroy();
}

TEST_F(InstalledFont, DejaVuSansArabicFormsAndMarks) {
    if (!open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // Beh in its initial form, then a fatha attached above it.
    GlyphRun* glyphs = run(U"\u0628\u064E");
    glyphs->setPosition(1, glyphs->position(1) & ~kBoundaryClusterStart);
    uint32_t isolated = glyphs->code(0);
    const uint32_t init = tagOf("init");
    fontApplyFeatures(font, tagOf("GSUB"), tagOf("arab"), tagOf("dflt"), &init, 1, glyphs, 0, 2, 0, 2, nullptr);
    EXPECT_NE(glyphs->code(0), isolated);
    const uint32_t mark = tagOf("mark");
    glyphs->setAdvance(0, 1000);
    fontApplyFeatures(font, tagOf("GPOS"), tagOf("arab"), tagOf("dflt"), &mark, 1, glyphs, 0, 2, 0, 2, nullptr);
    EXPECT_TRUE(glyphs->attached(1));
    EXPECT_NE(glyphs->extras(1).offsetY, 0);
    EXPECT_EQ(glyphs->status, 0u);
    glyphs->destroy();
}

}  // namespace
