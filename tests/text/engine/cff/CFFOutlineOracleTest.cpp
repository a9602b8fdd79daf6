// Unhinted CFF outlines against FreeType's: every glyph of Nimbus Sans
// (fonts-urw-base35) taken in font units must have the points FreeType
// loads with FT_LOAD_NO_SCALE, contour by contour; and large glyphs of two
// more URW faces draw with FreeType's ink.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/text/engine/support/FontFile.h"
#include "tests/text/engine/support/GlyphInk.h"
#include "text/engine/cff/CFFGlyphSource.h"
#include "text/engine/font/SfntFont.h"

using namespace texttest;

namespace {

void* growOracleBuffer(void*, void* old, size_t size) { return std::realloc(old, size); }

struct Point {
    long x, y;
    bool onCurve;
    bool operator==(const Point&) const = default;
};
using Contours = std::vector<std::vector<Point>>;

// Our segment words as contours of points in whole font units; a last
// point back on the start point is dropped, as FreeType drops it.
Contours ourContours(const OutlineRecord& record) {
    Contours contours;
    auto finish = [&] {
        if (contours.empty() || contours.back().size() < 2)
            return;
        std::vector<Point>& c = contours.back();
        if (c.back() == c.front())
            c.pop_back();
    };
    for (uint32_t i = 0; i < record.wordCount;) {
        int32_t type = record.buffer[i++];
        int32_t points = type == kSegmentCubic ? 3 : type == kSegmentQuadratic ? 2 : 1;
        if (type == kSegmentMove) {
            finish();
            contours.emplace_back();
        }
        for (int32_t k = 0; k < points; ++k, i += 2)
            contours.back().push_back({long(record.buffer[i] >> 16), long(record.buffer[i + 1] >> 16), k == points - 1});
    }
    finish();
    return contours;
}

Contours freetypeContours(const FT_Outline& outline) {
    Contours contours;
    int32_t start = 0;
    for (int32_t c = 0; c < outline.n_contours; ++c) {
        contours.emplace_back();
        for (int32_t p = start; p <= outline.contours[c]; ++p)
            contours.back().push_back(
                {long(outline.points[p].x), long(outline.points[p].y), FT_CURVE_TAG(outline.tags[p]) == FT_CURVE_TAG_ON});
        start = outline.contours[c] + 1;
    }
    return contours;
}

// A CFF font opened from a file by the engine and by FreeType alike.
struct BothEngines {
    FontFile file;
    CFFGlyphContext context{0, mallocFontAllocator(), nullptr, 0, 0};
    bool contextMade = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // False when the font is missing or the engine cannot open it.
    bool open(const char* path) {
        if (!file.open(path))
            return false;
        contextMade = createCFFGlyphSource(&context, file.font);
        EXPECT_TRUE(contextMade);
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        EXPECT_EQ(FT_New_Memory_Face(library, file.bytes.data(), FT_Long(file.bytes.size()), 0, &face), 0);
        return true;
    }
    bool ready() const { return contextMade && face; }
    ~BothEngines() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
        if (contextMade)
            destroyCFFGlyphSource(&context);
    }
};

TEST(CFFOutlineOracleTest, NimbusSansMatchesFreeTypeInFontUnits) {
    BothEngines engines;
    if (!engines.open(kNimbusSans))
        GTEST_SKIP() << "Nimbus Sans is not installed";
    ASSERT_TRUE(engines.ready());
    FontError& err = engines.file.err;
    SfntFont* font = engines.file.font;
    CFFGlyphContext& context = engines.context;
    const std::vector<uint8_t>& bytes = engines.file.bytes;
    FT_Library library = engines.library;
    FT_Face& face = engines.face;
    ASSERT_EQ(uint32_t(face->num_glyphs), cffGlyphCount(&context));

    const int32_t fontUnits[4] = {1000 << 16, 0, 0, 1000 << 16};  // undoes the 0.001 FontMatrix
    BufferAllocator buffers{growOracleBuffer, nullptr};
    int32_t mismatches = 0;
    for (uint32_t glyph = 0; glyph < cffGlyphCount(&context); ++glyph) {
        OutlineRecord record{};
        ASSERT_EQ(outlineCFFGlyph(&context, glyph, 0, 0, fontUnits, &record, &buffers), 0u) << glyph;
        ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
        Contours ours = ourContours(record), theirs = freetypeContours(face->glyph->outline);
        if (ours != theirs && ++mismatches <= 3) {
            std::string text;
            for (auto* cs : {&ours, &theirs}) {
                text += "\n";
                for (auto& c : *cs) {
                    text += " |";
                    for (auto& p : c)
                        text += " " + std::to_string(p.x) + "," + std::to_string(p.y) + (p.onCurve ? "" : "*");
                }
            }
            ADD_FAILURE() << "glyph " << glyph << " differs from FreeType" << text;
        }
        EXPECT_EQ(record.advanceX >> 16, face->glyph->metrics.horiAdvance) << glyph;
        std::free(record.buffer);
    }
    EXPECT_EQ(mismatches, 0);
    // Hinting keeps every glyph's contours and their segments.
    context.options = kCFFGlyphHinting | kCFFGlyphDarkening;
    for (uint32_t glyph = 0; glyph < cffGlyphCount(&context); ++glyph) {
        OutlineRecord plain{}, hinted{};
        context.options = 0;
        ASSERT_EQ(outlineCFFGlyph(&context, glyph, 0, 0, fontUnits, &plain, &buffers), 0u) << glyph;
        context.options = kCFFGlyphHinting;
        ASSERT_EQ(outlineCFFGlyph(&context, glyph, 0, 0, fontUnits, &hinted, &buffers), 0u) << glyph;
        EXPECT_EQ(hinted.moves, plain.moves) << glyph;
        EXPECT_EQ(hinted.lines + hinted.cubics, plain.lines + plain.cubics) << glyph;
        std::free(plain.buffer);
        std::free(hinted.buffer);
    }
    context.options = 0;

    // Unhinted gray coverage against FreeType's renderer of the same
    // outline, at 12 and 48 px: the boxes agree within a pixel (the two
    // scale font units differently) and so does the inked area.
    FT_Done_Face(face);
    ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    BitmapRecord bitmap{};
    int32_t compared = 0;
    for (int32_t size : {12, 48}) {
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)), 0);
        const int32_t scale[4] = {size << 16, 0, 0, size << 16};
        for (uint32_t glyph = 1; glyph < cffGlyphCount(&context); ++glyph) {
            ASSERT_EQ(renderCFFGlyph(&context, glyph, 0, 0, scale, kRenderGray, 0, &bitmap, &buffers), 0u) << glyph;
            ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
            const FT_Bitmap& theirs = face->glyph->bitmap;
            const int64_t ours = coverageInk(bitmap), other = coverageInk(theirs);
            EXPECT_LE(std::abs(ours - other), 3 * 255 + other / 25) << "glyph " << glyph << " at " << size << " px";
            EXPECT_LE(std::abs(bitmap.left - face->glyph->bitmap_left), 1) << glyph;
            EXPECT_LE(std::abs(bitmap.top - face->glyph->bitmap_top), 1) << glyph;
            EXPECT_LE(std::abs(bitmap.width - int32_t(theirs.width)), 1) << glyph;
            ++compared;
        }
    }
    EXPECT_GT(compared, 200);

    // Monochrome rows pack to bits; sub-pixel masks come back in whole
    // pixels, a little wider than gray for the filter's reach.
    const uint32_t letterH = fontGlyphForChar(&err, font, 'H');
    const int32_t at48[4] = {48 << 16, 0, 0, 48 << 16};
    ASSERT_EQ(renderCFFGlyph(&context, letterH, 0, 0, at48, kRenderGray, 0, &bitmap, &buffers), 0u);
    int32_t grayWidth = bitmap.width;
    ASSERT_EQ(renderCFFGlyph(&context, letterH, 0, 0, at48, kRenderMonochrome, 0, &bitmap, &buffers), 0u);
    EXPECT_EQ(bitmap.rowBytes, (bitmap.width + 7) / 8);
    EXPECT_NE(bitmap.buffer[bitmap.height / 2 * bitmap.rowBytes], 0);  // the left stem
    ASSERT_EQ(renderCFFGlyph(&context, letterH, 0, 0, at48, kRenderSubpixel, 0, &bitmap, &buffers), 0u);
    EXPECT_GE(bitmap.width, grayWidth);
    EXPECT_LE(bitmap.width, grayWidth + 2);
    std::free(bitmap.buffer);
}

// Large glyphs, whose curves with an extremum inside reach the
// rasterizer's subdivision bound (at 400 px U+038E of P052 Italic and
// U+014B of URW Gothic Demi once failed and were drawn blank): every glyph
// draws, with FreeType's ink.
TEST(CFFOutlineOracleTest, LargeGlyphsDrawWithFreeTypesInk) {
    for (const char* path : {"/usr/share/fonts/opentype/urw-base35/P052-Italic.otf",
                             "/usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf"}) {
        SCOPED_TRACE(path);
        BothEngines engines;
        if (!engines.open(path))
            GTEST_SKIP() << path << " is not installed";
        ASSERT_TRUE(engines.ready());
        CFFGlyphContext& context = engines.context;
        FT_Face face = engines.face;
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 400), 0);
        const int32_t scale[4] = {400 << 16, 0, 0, 400 << 16};
        BufferAllocator buffers{growOracleBuffer, nullptr};
        BitmapRecord bitmap{};
        int32_t failed = 0;
        for (uint32_t glyph = 1; glyph < cffGlyphCount(&context); ++glyph) {
            context.err = 0;  // each glyph on its own, as the glyph scaler asks
            if (renderCFFGlyph(&context, glyph, 0, 0, scale, kRenderGray, 0, &bitmap, &buffers)) {
                ++failed;
                continue;
            }
            ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
            const int64_t ours = coverageInk(bitmap), other = coverageInk(face->glyph->bitmap);
            EXPECT_LE(std::abs(ours - other), 3 * 255 + other / 100) << "glyph " << glyph;
        }
        EXPECT_EQ(failed, 0);
        std::free(bitmap.buffer);
    }
}

}  // namespace
