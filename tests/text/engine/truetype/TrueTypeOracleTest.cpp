// Unhinted TrueType outlines against FreeType's: every glyph of DejaVu Sans
// at 9, 12, 16 and 24 ppem must give the segments FreeType decomposes its
// FT_LOAD_NO_HINTING outline into, each point within 1/64 pixel; and gray
// coverage of the same outlines agrees with FreeType's renderer, and so does
// hinted monochrome ink at small sizes.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_MODULE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/text/engine/support/GlyphInk.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/truetype/TrueTypeGlyphSource.h"

using namespace texttest;

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void* growBuffer(void*, void* old, size_t size) { return std::realloc(old, size); }

// One segment: its type and end point, with the control point of a curve;
// coordinates in 16.16 pixels.
struct Segment {
    int32_t type;
    long x[2], y[2];
};

std::vector<Segment> ourSegments(const OutlineRecord& record) {
    std::vector<Segment> out;
    for (uint32_t i = 0; i < record.wordCount;) {
        Segment s{record.buffer[i++], {}, {}};
        const int32_t points = s.type == kSegmentQuadratic ? 2 : 1;
        for (int32_t k = 0; k < points; ++k, i += 2)
            s.x[k] = record.buffer[i], s.y[k] = record.buffer[i + 1];
        out.push_back(s);
    }
    return out;
}

int moveTo(const FT_Vector* to, void* user) {
    static_cast<std::vector<Segment>*>(user)->push_back({kSegmentMove, {to->x << 10}, {to->y << 10}});
    return 0;
}
int lineTo(const FT_Vector* to, void* user) {
    static_cast<std::vector<Segment>*>(user)->push_back({kSegmentLine, {to->x << 10}, {to->y << 10}});
    return 0;
}
int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    static_cast<std::vector<Segment>*>(user)->push_back(
        {kSegmentQuadratic, {c->x << 10, to->x << 10}, {c->y << 10, to->y << 10}});
    return 0;
}
int cubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 1; }

bool close(const Segment& a, const Segment& b, long tolerance) {
    if (a.type != b.type)
        return false;
    for (int k = 0; k < (a.type == kSegmentQuadratic ? 2 : 1); ++k)
        if (std::labs(a.x[k] - b.x[k]) > tolerance || std::labs(a.y[k] - b.y[k]) > tolerance)
            return false;
    return true;
}

struct DejaVu : ::testing::Test {
    void SetUp() override {
        std::ifstream in(kDejaVuSans, std::ios::binary);
        if (!in)
            GTEST_SKIP() << "DejaVu Sans is not installed";
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        allocator = mallocFontAllocator();
        source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
        font = openSfntFont(allocator, &err, source, 0, nullptr);
        ASSERT_NE(font, nullptr);
        ASSERT_TRUE(openTrueTypeSource(&tt, &err, allocator, font));
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    }
    void TearDown() override {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
        closeTrueTypeSource(&tt);
        closeSfntFont(font);
        destroyFontSource(source);
    }

    std::vector<uint8_t> bytes;
    FontError err = 0;
    FontAllocator* allocator = nullptr;
    FontSource* source = nullptr;
    SfntFont* font = nullptr;
    TrueTypeSource tt{};
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    BufferAllocator buffers{growBuffer, nullptr};
};

TEST_F(DejaVu, UnhintedOutlinesMatchFreeType) {
    const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    int32_t mismatches = 0, compared = 0;
    OutlineRecord record{};
    for (int32_t ppem : {9, 12, 16, 24}) {
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)), 0);
        const int32_t scale[4] = {ppem << 16, 0, 0, ppem << 16};
        for (uint32_t glyph = 0; glyph < uint32_t(face->num_glyphs); ++glyph) {
            ASSERT_EQ(outlineTrueTypeGlyph(&tt, &err, glyph, 0, 0, scale, kRecordAsGiven, &record, &buffers), 0u)
                << glyph;
            // Points are rounded once; a component's points and its offset
            // are rounded apart, and FreeType breaks ties away from zero
            // where the shift form breaks them upward: 2/64 there.
            ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_RECURSE), 0);
            const long tolerance = face->glyph->format == FT_GLYPH_FORMAT_COMPOSITE ? 2048 : 1024;
            ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
            std::vector<Segment> theirs, ours = ourSegments(record);
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &theirs);
            size_t differs = ours.size() == theirs.size() ? ours.size() : 0;
            for (size_t i = 0; differs == ours.size() && i < ours.size(); ++i)
                differs = close(ours[i], theirs[i], tolerance) ? differs : i;
            if (differs != ours.size() && ++mismatches <= 3) {
                std::string text = " ours " + std::to_string(ours.size()) + " FreeType " + std::to_string(theirs.size());
                if (differs < ours.size())
                    text += " first at " + std::to_string(differs) + " of " + std::to_string(ours.size()) + "/" + std::to_string(theirs.size()) + ": " + std::to_string(ours[differs].x[0]) + "," +
                            std::to_string(ours[differs].y[0]) + " vs " + std::to_string(theirs[differs].x[0]) + "," +
                            std::to_string(theirs[differs].y[0]);
                ADD_FAILURE() << "glyph " << glyph << " at " << ppem << " ppem:" << text;
            }
            EXPECT_LE(std::labs(record.advanceX - face->glyph->linearHoriAdvance), 1024) << glyph;
            ++compared;
        }
    }
    std::free(record.buffer);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(compared, 20000);
}

TEST_F(DejaVu, GrayCoverageAgreesWithFreeType) {
    BitmapRecord bitmap{};
    tt.renderMode = 1;
    int32_t compared = 0;
    for (int32_t size : {12, 24}) {
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)), 0);
        const int32_t scale[4] = {size << 16, 0, 0, size << 16};
        for (uint32_t code = 33; code < 127; ++code) {
            const uint32_t glyph = fontGlyphForChar(&err, font, code);
            ASSERT_EQ(renderTrueTypeGlyph(&tt, &err, glyph, 0, 0, scale, &bitmap, &buffers), 0u) << glyph;
            ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
            const FT_Bitmap& theirs = face->glyph->bitmap;
            const int64_t ours = coverageInk(bitmap), other = coverageInk(theirs);
            EXPECT_LE(std::abs(ours - other), 255 + other / 50) << "glyph " << glyph << " at " << size << " px";
            // The boxes agree within a pixel: an edge within 1/64 pixel of
            // a pixel boundary may fall on either side.
            EXPECT_LE(std::abs(bitmap.left - face->glyph->bitmap_left), 1) << glyph;
            EXPECT_LE(std::abs(bitmap.top - face->glyph->bitmap_top), 1) << glyph;
            EXPECT_LE(std::abs(bitmap.width - int32_t(theirs.width)), 1) << glyph;
            EXPECT_LE(std::abs(bitmap.height - int32_t(theirs.rows)), 1) << glyph;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 2 * 94);
    std::free(bitmap.buffer);
}

// Subpixel hinting against FreeType's interpreter 40, which hints the same
// fonts on whole pixels down and leaves them almost as drawn across: our
// heights must agree, our widths stay within a pixel of theirs.
TEST_F(DejaVu, SubpixelHintingAgainstInterpreter40) {
    FT_UInt version = 40;
    ASSERT_EQ(FT_Property_Set(library, "truetype", "interpreter-version", &version), 0);
    FT_Done_Face(face);
    ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    OutlineRecord record{}, plain{};
    int32_t compared = 0, heightsApart = 0, widthsApart = 0, redrawnUnhinted = 0;
    std::string shown;
    for (int32_t mode : {1, 2}) {
        tt.renderMode = mode;
        tt.options = kTrueTypeHinting;
        markTrueTypeDirty(&tt);
        for (int32_t ppem = 9; ppem <= 24; ++ppem) {
            ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)), 0);
            const int32_t scale[4] = {ppem << 16, 0, 0, ppem << 16};
            for (uint32_t code = 33; code < 127; ++code) {
                const uint32_t glyph = fontGlyphForChar(&err, font, code);
                ASSERT_EQ(outlineTrueTypeGlyph(&tt, &err, glyph, 0, 0, scale, kRecordAsGiven, &record, &buffers), 0u)
                    << code << " at " << ppem;
                ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT), 0);
                std::vector<Segment> theirs, ours = ourSegments(record);
                FT_Outline_Decompose(&face->glyph->outline, &funcs, &theirs);
                ++compared;
                ASSERT_EQ(ours.size(), theirs.size()) << code;
                // A glyph whose program moved nothing on whole pixels is
                // drawn as it is without hinting.
                tt.options = 0;
                ASSERT_EQ(outlineTrueTypeGlyph(&tt, &err, glyph, 0, 0, scale, kRecordAsGiven, &plain, &buffers), 0u);
                tt.options = kTrueTypeHinting;
                if (plain.wordCount == record.wordCount &&
                    std::equal(plain.buffer, plain.buffer + plain.wordCount, record.buffer)) {
                    ++redrawnUnhinted;
                    continue;
                }
                bool heights = true, widths = true;
                for (size_t i = 0; i < ours.size(); ++i)
                    for (int k = 0; k < (ours[i].type == kSegmentQuadratic ? 2 : 1); ++k) {
                        heights = heights && std::labs(ours[i].y[k] - theirs[i].y[k]) <= 1024;
                        // Three samples a pixel across in mode 2.
                        widths = widths && std::labs(ours[i].x[k] / (mode == 2 ? 3 : 1) - theirs[i].x[k]) <= 65536;
                    }
                heightsApart += !heights;
                widthsApart += !widths;
                if ((!heights || !widths) && heightsApart + widthsApart <= 8)
                    shown += "\n  '" + std::string(1, char(code)) + "' at " + std::to_string(ppem) + " in mode " +
                             std::to_string(mode) + (heights ? " across" : " down");
            }
        }
    }
    std::free(record.buffer);
    std::free(plain.buffer);
    std::printf("subpixel-hinted glyphs apart from interpreter 40: %d down, %d across, of %d hinted (%d drawn "
                "unhinted)%s\n",
                heightsApart, widthsApart, compared - redrawnUnhinted, redrawnUnhinted, shown.c_str());
    EXPECT_EQ(compared, 2 * 16 * 94);
    // Round glyphs hinted again at twice the size, and IUP after a refit,
    // part from interpreter 40 by a little; a stem across by more than a
    // pixel is rare.
    const int32_t hinted = compared - redrawnUnhinted;
    EXPECT_GT(hinted, compared / 3);
    EXPECT_LE(heightsApart, hinted / 6);
    EXPECT_LE(widthsApart, hinted / 100);
}

// Dense glyphs are hinted at twice the size, and the control value state
// of each size is kept and restored rather than computed again: a run of
// glyphs must come out as each glyph does on its own at a fresh size.
TEST_F(DejaVu, KeptSizeStateDrawsAsAFreshSize) {
    OutlineRecord run{}, alone{};
    tt.renderMode = 1;
    tt.options = kTrueTypeHinting;
    for (int32_t ppem : {9, 11}) {
        const int32_t scale[4] = {ppem << 16, 0, 0, ppem << 16};
        for (uint32_t code = 33; code < 127; ++code) {
            const uint32_t glyph = fontGlyphForChar(&err, font, code);
            ASSERT_EQ(outlineTrueTypeGlyph(&tt, &err, glyph, 0, 0, scale, kRecordAsGiven, &run, &buffers), 0u);
            std::vector<int32_t> kept(run.buffer, run.buffer + run.wordCount);
            markTrueTypeDirty(&tt);
            ASSERT_EQ(outlineTrueTypeGlyph(&tt, &err, glyph, 0, 0, scale, kRecordAsGiven, &alone, &buffers), 0u);
            EXPECT_EQ(kept, std::vector<int32_t>(alone.buffer, alone.buffer + alone.wordCount))
                << "'" << char(code) << "' at " << ppem;
            // The next glyph follows this one at the same size.
            ASSERT_EQ(outlineTrueTypeGlyph(&tt, &err, glyph, 0, 0, scale, kRecordAsGiven, &run, &buffers), 0u);
        }
    }
    std::free(run.buffer);
    std::free(alone.buffer);
}

TEST_F(DejaVu, DarkeningWidensStems) {
    OutlineRecord plain{}, dark{};
    const int32_t scale[4] = {12 << 16, 0, 0, 12 << 16};
    const uint32_t glyph = fontGlyphForChar(&err, font, 'l');
    ASSERT_EQ(outlineTrueTypeGlyph(&tt, &err, glyph, 0, 0, scale, 0, &plain, &buffers), 0u);
    tt.options = kTrueTypeDarkening;
    ASSERT_EQ(outlineTrueTypeGlyph(&tt, &err, glyph, 0, 0, scale, 0, &dark, &buffers), 0u);
    // DejaVu Sans is of weight 400: base 75, and at 12 ppem the curve gives
    // (350/12 - 7.5) / 2 thousandths of an em on each side.
    const int32_t side = int32_t(std::lround((350.0 / 12 - 7.5) / 2 * 12 / 1000 * 65536));
    EXPECT_NEAR((dark.xMax - dark.xMin) - (plain.xMax - plain.xMin), 2 * side, 2);
    EXPECT_EQ(dark.xMin, plain.xMin - side);
    std::free(plain.buffer);
    std::free(dark.buffer);
}

TEST(StemDarkeningTest, AmountsFollowWeightAndSyntheticBold) {
    EXPECT_EQ(baseDarkening(700), 110);
    EXPECT_EQ(baseDarkening(400), 75);
    EXPECT_EQ(baseDarkening(300), 50);
    // Synthetic bold: half the bold advance in x (no curve), half the
    // strength in y; 30 and 20 thousandths at 100 ppem.
    DarkeningAmounts bold = darkeningAmounts(75, 30, 20, 1000, 100);
    EXPECT_EQ(bold.x, -int32_t(1.5 * 65536));
    EXPECT_EQ(bold.y, 65536);
    // A bold advance below a pixel grows to one pixel.
    bold = darkeningAmounts(75, 30, 20, 1000, 20);
    EXPECT_EQ(bold.x, -int32_t(0.5 * 65536));
    // Without bold, x follows the weight's curve and y the bold curve.
    const DarkeningAmounts regular = darkeningAmounts(75, 0, 0, 1000, 12);
    EXPECT_EQ(regular.x, -int32_t(std::lround((350.0 / 12 - 7.5) / 2 * 12 / 1000 * 65536)));
    EXPECT_EQ(regular.y, int32_t(std::lround((250.0 / 12) / 2 * 12 / 1000 * 65536)));
}

// Hinted monochrome bitmaps of every glyph the character map reaches below
// U+2600, at 8 and 10 px, beside FreeType's (interpreter 35, with the
// font's dropout control): below 12 px the coverage threshold is the
// size's contrast rather than one half, so thin strokes of glyphs whose
// hinting leaves them off the grid keep their ink. At one half, 24 % and
// 16 % of the glyphs came out with under 85 % of FreeType's ink.
TEST_F(DejaVu, MonochromeThinStrokesKeepTheirInkBelowTwelvePixels) {
    FT_UInt version = 35;
    ASSERT_EQ(FT_Property_Set(library, "truetype", "interpreter-version", &version), 0);
    FT_Done_Face(face);
    ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    tt.renderMode = 0;
    tt.options = kTrueTypeHinting;
    markTrueTypeDirty(&tt);
    BitmapRecord bitmap{};
    for (int32_t ppem : {8, 10}) {
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)), 0);
        const int32_t scale[4] = {ppem << 16, 0, 0, ppem << 16};
        int32_t compared = 0, faint = 0;
        for (uint32_t code = 0x21; code < 0x2600; ++code) {
            const uint32_t glyph = fontGlyphForChar(&err, font, code);
            if (!glyph || renderTrueTypeGlyph(&tt, &err, glyph, 0, 0, scale, &bitmap, &buffers))
                continue;
            ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO), 0);
            ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
            const FT_Bitmap& theirs = face->glyph->bitmap;
            const int32_t ours = monochromeInk(bitmap.buffer, bitmap.height, bitmap.width, bitmap.rowBytes);
            const int32_t other =
                monochromeInk(theirs.buffer, int32_t(theirs.rows), int32_t(theirs.width), theirs.pitch);
            faint += ours < other * 85 / 100 && other - ours >= 3;
            ++compared;
        }
        EXPECT_GT(compared, 3000);
        EXPECT_LE(faint, compared / 10) << ppem << " px";
        std::printf("%d px: %d of %d glyphs with under 85 %% of FreeType's ink\n", ppem, faint, compared);
    }
    std::free(bitmap.buffer);
}

// Mode 0 hinted points of the printable ASCII glyphs against FreeType's
// interpreter 35: each glyph whose segments differ is counted, and the
// first few are shown with their first differing point.
TEST_F(DejaVu, HintedOutlinesAgainstInterpreter35) {
    FT_UInt version = 35;
    ASSERT_EQ(FT_Property_Set(library, "truetype", "interpreter-version", &version), 0);
    FT_Done_Face(face);
    ASSERT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    tt.options = kTrueTypeHinting;
    OutlineRecord record{};
    int32_t compared = 0, differing = 0, beyondSixtyFourth = 0, beyondHalf = 0;
    std::string shown, far;
    for (int32_t ppem = 9; ppem <= 24; ++ppem) {
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)), 0);
        const int32_t scale[4] = {ppem << 16, 0, 0, ppem << 16};
        for (uint32_t code = 33; code < 127; ++code) {
            const uint32_t glyph = fontGlyphForChar(&err, font, code);
            ASSERT_EQ(outlineTrueTypeGlyph(&tt, &err, glyph, 0, 0, scale, kRecordAsGiven, &record, &buffers), 0u);
            ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_MONO), 0);
            std::vector<Segment> theirs, ours = ourSegments(record);
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &theirs);
            size_t differs = ours.size() == theirs.size() ? ours.size() : 0;
            for (size_t i = 0; differs == ours.size() && i < ours.size(); ++i)
                differs = close(ours[i], theirs[i], 0) ? differs : i;
            ++compared;
            if (differs == ours.size())
                continue;
            // Within 1/64 pixel, and within half a pixel.
            bool near = ours.size() == theirs.size(), half = near;
            for (size_t i = 0; near && i < ours.size(); ++i)
                near = close(ours[i], theirs[i], 1024);
            for (size_t i = 0; half && i < ours.size(); ++i)
                half = close(ours[i], theirs[i], 32768);
            beyondSixtyFourth += !near;
            beyondHalf += !half;
            if (!half && beyondHalf <= 6)
                far += "\n  '" + std::string(1, char(code)) + "' at " + std::to_string(ppem);
            if (++differing <= 8 && differs < theirs.size())
                shown += "\n  '" + std::string(1, char(code)) + "' at " + std::to_string(ppem) + " ppem, segment " +
                         std::to_string(differs) + " of " + std::to_string(ours.size()) + "/" + std::to_string(theirs.size()) + ": " + std::to_string(ours[differs].x[0] >> 10) + "," +
                         std::to_string(ours[differs].y[0] >> 10) + " vs " + std::to_string(theirs[differs].x[0] >> 10) +
                         "," + std::to_string(theirs[differs].y[0] >> 10);
        }
    }
    std::free(record.buffer);
    RecordProperty("differing", differing);
    std::printf("hinted glyphs differing from interpreter 35: %d of %d, %d by more than 1/64 pixel, %d by more than "
                "half a pixel%s%s\n",
                differing, compared, beyondSixtyFourth, beyondHalf, shown.c_str(), far.c_str());
    EXPECT_EQ(compared, 16 * 94);
    // Where the rules part from interpreter 35 (ties of the shift form
    // upward, phantom rounding, IUP's arithmetic) points move by 1/64
    // pixel; a whole different stem is rare.
    EXPECT_LE(beyondSixtyFourth, compared / 8);
    EXPECT_LE(beyondHalf, compared / 100);
}

}  // namespace
