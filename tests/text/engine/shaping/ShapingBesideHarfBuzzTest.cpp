// Indic and Khmer runs shaped beside HarfBuzz on the fonts the build
// installs (Lohit Devanagari, Khmer OS): the same glyphs, offsets and
// advances, in design units (the run sized at one pixel per unit). Among
// them a presentation ligature that must not join two words, and a rakar
// made from an RA before the base.
#include <gtest/gtest.h>
#include <hb.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/text/engine/support/FontFile.h"
#include "tests/text/engine/support/TextRun.h"
#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/shaping/ShapeRun.h"

using namespace texttest;

namespace {

struct Placed {
    uint32_t glyph;
    int32_t x, y, advance;
};

std::string describe(const std::vector<Placed>& glyphs) {
    std::string out;
    for (const Placed& g : glyphs)
        out += " " + std::to_string(g.glyph) + "@(" + std::to_string(g.x) + "," + std::to_string(g.y) + ")+" +
               std::to_string(g.advance);
    return out;
}

// The text of a case for its trace (the cases are all in the BMP).
std::string utf8(const char16_t* text) {
    std::string out;
    for (; *text; ++text) {
        uint32_t c = *text;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// 21.11 values at one pixel per design unit, to the nearest unit.
int32_t units(int32_t value) { return (value + 1024) >> 11; }

struct BesideHarfBuzz : ::testing::Test {
    FontFile face;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;

    bool open(const char* path) {
        if (!face.open(path))
            return false;
        blob = hb_blob_create(reinterpret_cast<const char*>(face.bytes.data()), unsigned(face.bytes.size()),
                              HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hbFace = hb_face_create(blob, 0);
        hbFont = hb_font_create(hbFace);
        return true;
    }
    void TearDown() override {
        hb_font_destroy(hbFont);
        hb_face_destroy(hbFace);
        hb_blob_destroy(blob);
    }

    std::vector<Placed> ours(const std::u16string& text) {
        FontError err = 0;
        GlyphRun* run = textRun(&err, text);
        int32_t em = int32_t(fontUnitsPerEm(face.font)) * 2048;
        for (int32_t i = 0; i < run->len; ++i) {
            run->setFont(i, face.font);
            run->setFontSize(i, em);
        }
        analyseRun(run, 0, run->len);
        int32_t end = shapeRun(run, 0, run->len, nullptr, 0);
        EXPECT_EQ(run->status, 0u);
        std::vector<Placed> out;
        for (int32_t i = 0; i < end; ++i)
            out.push_back({run->code(i), units(run->extras(i).offsetX), units(run->extras(i).offsetY),
                           units(run->advance(i))});
        run->destroy();
        return out;
    }
    std::vector<Placed> harfBuzz(const std::u16string& text) {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0,
                            int(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(hbFont, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
        std::vector<Placed> out;
        for (unsigned i = 0; i < count; ++i)
            out.push_back(
                {info[i].codepoint, position[i].x_offset, position[i].y_offset, position[i].x_advance});
        hb_buffer_destroy(buffer);
        return out;
    }
    // Equal glyphs; offsets and advances within a unit (the two round
    // their scaled values apart).
    void expectSame(const std::u16string& text) {
        std::vector<Placed> a = ours(text), b = harfBuzz(text);
        bool same = a.size() == b.size();
        for (size_t i = 0; same && i < a.size(); ++i)
            same = a[i].glyph == b[i].glyph && std::abs(a[i].x - b[i].x) <= 1 &&
                   std::abs(a[i].y - b[i].y) <= 1 && std::abs(a[i].advance - b[i].advance) <= 1;
        EXPECT_TRUE(same) << "ours:     " << describe(a) << "\nHarfBuzz: " << describe(b);
    }
};

TEST_F(BesideHarfBuzz, LohitDevanagariWords) {
    if (!open(kLohitDevanagari))
        GTEST_SKIP() << "Lohit Devanagari is not installed";
    // The i-matra of one word and the reph of the next, which one of the
    // font's presentation ligatures would join across the space; then RA
    // before the base, taking its below-base form for the rakar; then
    // words the two must leave as they were.
    for (const char16_t* text :
         {u"कि धर्म",    u"क्षत्रिय धर्म", u"मित्र कर्म", u"शिव पार्वती", u"कि. धर्म", u"त्र्य",  u"क्र्य",
          u"प्र्य",       u"द्र्य",        u"श्र्य",      u"ष्ट्र्य",       u"र्त्र्य",    u"त्र्यि", u"हिन्दी",
          u"प्रधानमंत्री", u"धर्मों",       u"र्कि",      u"विद्यार्थी",   u"राष्ट्रीय", u"अर्द्ध", u"स्थिति"}) {
        SCOPED_TRACE(utf8(text));
        expectSame(text);
    }
}

TEST_F(BesideHarfBuzz, LohitKeepsTheRephOfTheSecondWordAndMakesOneRakarConjunct) {
    if (!open(kLohitDevanagari))
        GTEST_SKIP() << "Lohit Devanagari is not installed";
    // कि धर्म: the plain i-matra first, the reph last (after म).
    std::vector<Placed> words = ours(u"कि धर्म");
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[0].glyph, face.glyph(0x093F));
    EXPECT_EQ(words[4].glyph, face.glyph(0x092E));
    EXPECT_NE(words[5].glyph, face.glyph(0x0930));
    // त्र्य: one conjunct glyph, then ya.
    std::vector<Placed> rakar = ours(u"त्र्य");
    ASSERT_EQ(rakar.size(), 2u);
    EXPECT_EQ(rakar[1].glyph, face.glyph(0x092F));
}

TEST_F(BesideHarfBuzz, KhmerOSSyllables) {
    if (!open(kKhmerOS))
        GTEST_SKIP() << "Khmer OS is not installed";
    // Eight syllables with a subscript consonant and a vowel below, the
    // length at which a lookup list once stopped part way.
    for (const char16_t* text : {u"ម្ពុ", u"ម្ពុ ម្ពុ ម្ពុ ម្ពុ ម្ពុ ម្ពុ ម្ពុ ម្ពុ", u"ស្ត្រី ស្ត្រី ស្ត្រី ស្ត្រី ស្ត្រី"}) {
        SCOPED_TRACE(utf8(text));
        expectSame(text);
    }
}

}  // namespace
