// Hinted and darkened CFF glyphs: hand-built glyphs whose pixels the stem
// rounding and darkening amounts define exactly, hint substitution
// mid-contour, the second pass for clockwise outlines, ideographic em-box
// zones; and Nimbus Sans at small sizes, where hinted straight edges land on
// whole pixels, round letters do not overshoot flat ones, and darkening
// grows stems by its computed amount.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/text/engine/support/CFFBuilder.h"
#include "text/engine/cff/CFFGlyphSource.h"
#include "text/engine/font/SfntFont.h"

using namespace sfnttest;

// Named: the test sources are compiled in batches.
namespace hintedglyph {

constexpr int32_t kOne = 65536;
constexpr const char* kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

void* growBuffer(void*, void* old, size_t size) { return std::realloc(old, size); }
const BufferAllocator kBuffers{growBuffer, nullptr};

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

struct Point {
    int32_t x, y;
};

// The end points of an outline's segments, in order.
std::vector<Point> endPoints(const OutlineRecord& record) {
    std::vector<Point> points;
    for (uint32_t i = 0; i < record.wordCount;) {
        int32_t type = record.buffer[i++];
        int32_t count = type == kSegmentCubic ? 3 : type == kSegmentQuadratic ? 2 : 1;
        i += 2 * uint32_t(count);
        points.push_back({record.buffer[i - 2], record.buffer[i - 1]});
    }
    return points;
}

// The straight edges of an outline: segments along an axis.
struct Edges {
    std::vector<int32_t> verticalX, horizontalY;
};
Edges straightEdges(const OutlineRecord& record) {
    Edges edges;
    int32_t x = 0, y = 0;
    for (uint32_t i = 0; i < record.wordCount;) {
        int32_t type = record.buffer[i++];
        int32_t count = type == kSegmentCubic ? 3 : type == kSegmentQuadratic ? 2 : 1;
        int32_t ex = record.buffer[i + 2 * count - 2], ey = record.buffer[i + 2 * count - 1];
        if (type == kSegmentLine && ex == x && ey != y)
            edges.verticalX.push_back(ex);
        if (type == kSegmentLine && ey == y && ex != x)
            edges.horizontalY.push_back(ey);
        i += 2 * uint32_t(count);
        x = ex, y = ey;
    }
    return edges;
}

// A hand-built font of one glyph over a memory stream.
struct BuiltGlyph {
    FontError err = 0;
    Bytes bytes;
    TableStream* stream = nullptr;
    CFFGlyphContext context{0, mallocFontAllocator(), nullptr, 0, 0};

    uint32_t glyph = 0;

    BuiltGlyph(Bytes program, Bytes privateDict = cat({dictInt(500), dictOp(20)}))
        : BuiltGlyph(CFFSpec{.privateDict = privateDict, .programs = {program}}) {}
    explicit BuiltGlyph(const CFFSpec& spec) {
        bytes = cffFont(spec);
        stream = createBufferStream(mallocFontAllocator(), &err, bytes.data(), int32_t(bytes.size()), 0);
        CFFCursor cursor{stream, 0, 0};
        context.cff = openCFFFont(context.allocator, &context.err, &cursor);
    }
    ~BuiltGlyph() {
        destroyCFFGlyphSource(&context);
        destroyTableStream(stream);
    }
    OutlineRecord outline(int32_t size, uint32_t options) {
        context.options = options;
        const int32_t transform[4] = {size * kOne, 0, 0, size * kOne};
        OutlineRecord record{};
        EXPECT_EQ(outlineCFFGlyph(&context, glyph, 0, 0, transform, &record, &kBuffers), 0u);
        return record;
    }
    // Rows of the bitmap as text: '#' full, '.' empty, '+' anything else.
    std::string image(int32_t size, uint32_t options, int32_t mode = kRenderGray) {
        context.options = options;
        const int32_t transform[4] = {size * kOne, 0, 0, size * kOne};
        BitmapRecord bitmap{};
        EXPECT_EQ(renderCFFGlyph(&context, glyph, 0, 0, transform, mode, 0, &bitmap, &kBuffers), 0u);
        std::string text;
        for (int32_t y = 0; y < bitmap.height; ++y) {
            for (int32_t x = 0; x < bitmap.width; ++x) {
                uint8_t v = bitmap.buffer[y * bitmap.rowBytes + x];
                text += v == 255 ? '#' : v == 0 ? '.' : '+';
            }
            text += '\n';
        }
        std::free(bitmap.buffer);
        return text;
    }
};

// A 240 x 700 rectangle with its two stems, counter-clockwise (or not).
Bytes rectangle(bool clockwise) {
    Bytes path = clockwise ? cat({ops({700, 240, -700}), op(7)})                       // up, right, down
                           : cat({ops({240, 700}), op(6), ops({-240, -700}), op(6)});  // right, up, left
    return cat({ops({0, 700}), op(1), ops({0, 240}), op(3), ops({0, 0}), op(21), path, op(14)});
}

TEST(CFFHintedGlyphTest, RectangleStemsBecomeWholePixels) {
    BuiltGlyph glyph(rectangle(false));
    // 240 x 700 units at 12 px are 2.88 x 8.4 pixels: hinted, 3 x 8.
    EXPECT_EQ(glyph.image(12, kCFFGlyphHinting), "###\n###\n###\n###\n###\n###\n###\n###\n");
    EXPECT_NE(glyph.image(12, 0).find('+'), std::string::npos);
    // Darkening at 12 px with the default stems (75 and 110 units): x =
    // 900 gives (525 / 12 - 75 / 4) / 2 = 12.5 units a side, y = 1320 gives
    // 275 / 12 / 2; the stems become 265 and 722.9 units: 3 x 9 pixels.
    EXPECT_EQ(glyph.image(12, kCFFGlyphHinting | kCFFGlyphDarkening),
              "###\n###\n###\n###\n###\n###\n###\n###\n###\n");
    const CFFGlyphPreparation& p = glyph.context.prepared;
    EXPECT_NEAR(p.darkenX, 12.5 * kOne, 2);
    EXPECT_NEAR(p.darkenY, 275.0 / 12 / 2 * kOne, 2);
    // Monochrome needs half the standard stem's width in coverage: 75 units
    // at 12 px are 0.9 pixels, 115 of 255; darkened (100 units) past 128.
    glyph.image(12, kCFFGlyphHinting, kRenderMonochrome);
    EXPECT_EQ(glyph.context.prepared.monoThreshold, 115u);
    glyph.image(12, kCFFGlyphHinting | kCFFGlyphDarkening, kRenderMonochrome);
    EXPECT_EQ(glyph.context.prepared.monoThreshold, 128u);
}

TEST(CFFHintedGlyphTest, DarkeningGrowsUpAndRightOnEitherWinding) {
    for (bool clockwise : {false, true}) {
        BuiltGlyph glyph(rectangle(clockwise));
        OutlineRecord plain = glyph.outline(12, 0);
        OutlineRecord dark = glyph.outline(12, kCFFGlyphDarkening);
        const CFFGlyphPreparation& p = glyph.context.prepared;
        // The left side and the baseline stay; width and height grow by
        // twice the per-side amounts, scaled to 12 px.
        EXPECT_EQ(dark.xMin, plain.xMin) << clockwise;
        EXPECT_EQ(dark.yMin, plain.yMin) << clockwise;
        EXPECT_NEAR(dark.xMax - plain.xMax, 2.0 * p.darkenX * p.matrix[0] / kOne, 2) << clockwise;
        EXPECT_NEAR(dark.yMax - plain.yMax, 2.0 * p.darkenY * p.matrix[3] / kOne, 2) << clockwise;
        EXPECT_EQ(dark.moves, 1u);
        EXPECT_EQ(dark.lines, 4u) << clockwise;
        std::free(plain.buffer);
        std::free(dark.buffer);
    }
}

TEST(CFFHintedGlyphTest, HintMaskSwitchesTheMapMidContour) {
    // Stems 0..100 and 50..150 overlap, so the glyph takes them in turn: at
    // 12 px the first rounds 100 to 1 pixel, the second puts 50 at 1 and
    // 150 at 2 pixels, so 100 lands half way.
    Bytes program = cat({ops({0, 100, -50, 100}), op(1), op(19), Bytes{0x80}, ops({0, 0}), op(21),
                         ops({200, 0, 0, 100}), op(5), op(19), Bytes{0x40},
                         ops({0, 50, -200, 0, 0, -50}), op(5), op(14)});
    BuiltGlyph glyph(program);
    OutlineRecord record = glyph.outline(12, kCFFGlyphHinting);
    std::vector<Point> points = endPoints(record);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[2].y, 1 * kOne);  // 100 under the first stem
    EXPECT_EQ(points[3].y, 2 * kOne);  // 150 under the second
    EXPECT_EQ(points[4].y, 2 * kOne);
    EXPECT_NEAR(points[5].y, kOne + kOne / 2, 32);  // 100 again, now between the second stem's edges
    EXPECT_NEAR(points[1].x, 2.4 * kOne, 128);       // no vertical stems: x plainly scaled
    std::free(record.buffer);
}

TEST(CFFHintedGlyphTest, CIDGlyphsArePreparedWithTheirOwnFontDict) {
    // Glyph 0 in a Font DICT with StdVW 40, glyph 1 in one with StdVW 100:
    // at 12 px, x = 480 darkens by 400 / 12 / 2 units a side, x = 1200 by
    // 275 / 12 / 2, and the preparation follows the glyph's Font DICT.
    BuiltGlyph font(CFFSpec{.cid = true,
                            .fdPrivates = {cat({dictInt(40), dictOp(11)}), cat({dictInt(100), dictOp(11)})},
                            .fdSelect = {3, 0, 2, 0, 0, 0, 0, 1, 1, 0, 2},
                            .programs = {rectangle(false), rectangle(false)}});
    const uint32_t dark = kCFFGlyphHinting | kCFFGlyphDarkening;
    for (uint32_t glyph : {0u, 1u, 0u}) {
        font.glyph = glyph;
        std::string image = font.image(12, dark);
        const CFFGlyphPreparation& p = font.context.prepared;
        EXPECT_EQ(p.fontDict, int32_t(glyph));
        EXPECT_NEAR(p.darkenX, (glyph ? 275.0 : 400.0) / 12 / 2 * kOne, 2) << glyph;
        // 240 + 2 x 16.67 units are 3.28 pixels, 240 + 2 x 11.46 are 3.16:
        // both 3 wide, and 9 high with StdHW absent.
        EXPECT_EQ(image, "###\n###\n###\n###\n###\n###\n###\n###\n###\n") << glyph;
    }
    EXPECT_EQ(font.context.err, 0u);
}

TEST(CFFHintedGlyphTest, IdeographicFontsTakeTheEmBoxAsZones) {
    CFFPrivateValues v;
    resetPrivateValues(&v);
    v.languageGroup = 1;
    const int32_t emBox[2] = {-120 * kOne, 880 * kOne};
    BlueZones zones;
    buildBlueZones(&zones, &v, kOne / 100, 0, false, emBox);
    ASSERT_EQ(zones.count, 2);
    EXPECT_TRUE(zones.zones[0].isBottom);
    EXPECT_EQ(zones.zones[0].reference, -120 * kOne);
    EXPECT_EQ(zones.zones[1].reference, 880 * kOne);
    // Four values inside the em box are replaced too; outside it they stand.
    for (int32_t b : {-100, -90, 850, 870})
        v.blueValues[v.blueCount++] = b * kOne;
    buildBlueZones(&zones, &v, kOne / 100, 0, false, emBox);
    EXPECT_EQ(zones.zones[1].reference, 880 * kOne);
    v.blueValues[3] = 900 * kOne;
    buildBlueZones(&zones, &v, kOne / 100, 0, false, emBox);
    EXPECT_EQ(zones.zones[1].reference, 850 * kOne);
    v.languageGroup = 0;
    v.blueValues[3] = 870 * kOne;
    buildBlueZones(&zones, &v, kOne / 100, 0, false, emBox);
    EXPECT_EQ(zones.zones[0].reference, -90 * kOne);
}

struct NimbusSans : ::testing::Test {
    std::vector<uint8_t> bytes;
    FontError err = 0;
    FontAllocator* allocator = mallocFontAllocator();
    FontSource* source = nullptr;
    SfntFont* font = nullptr;
    CFFGlyphContext context{0, mallocFontAllocator(), nullptr, 0, 0};

    void SetUp() override {
        std::ifstream in(kNimbusSans, std::ios::binary);
        if (!in)
            GTEST_SKIP() << "Nimbus Sans is not installed";
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
        font = openSfntFont(allocator, &err, source, 0, nullptr);
        ASSERT_NE(font, nullptr);
        ASSERT_TRUE(createCFFGlyphSource(&context, font));
    }
    void TearDown() override {
        if (!font)
            return;
        destroyCFFGlyphSource(&context);
        closeSfntFont(font);
        destroyFontSource(source);
    }
    OutlineRecord outline(char c, int32_t size, uint32_t options) {
        context.options = options;
        const int32_t transform[4] = {size * kOne, 0, 0, size * kOne};
        OutlineRecord record{};
        EXPECT_EQ(outlineCFFGlyph(&context, fontGlyphForChar(&err, font, uint32_t(c)), 0, 0, transform, &record,
                                  &kBuffers),
                  0u);
        return record;
    }
};

TEST_F(NimbusSans, HintedStraightEdgesLandOnWholePixels) {
    int32_t offGrid = 0;
    for (int32_t size : {9, 12, 16})
        for (char c : {'l', 'H', 'E', 'T', 'L', 'F', 'I'}) {
            OutlineRecord hinted = outline(c, size, kCFFGlyphHinting);
            Edges edges = straightEdges(hinted);
            EXPECT_FALSE(edges.verticalX.empty()) << c;
            // The vertical edges of these letters are all stem edges; the
            // ends of arms and bars are not.
            if (c == 'l' || c == 'H' || c == 'I') {
                for (int32_t x : edges.verticalX)
                    EXPECT_EQ(x % kOne, 0) << c << " at " << size << " px";
            }
            for (int32_t y : edges.horizontalY)
                EXPECT_EQ(y % kOne, 0) << c << " at " << size << " px";
            OutlineRecord plain = outline(c, size, 0);
            for (int32_t x : straightEdges(plain).verticalX)
                offGrid += x % kOne != 0;
            std::free(hinted.buffer);
            std::free(plain.buffer);
        }
    EXPECT_GT(offGrid, 10);  // unhinted, most are not
    // Slanted a fifth of the height, the horizontal edges stay on the grid.
    context.options = kCFFGlyphHinting;
    const int32_t slanted[4] = {12 * kOne, 0, 12 * kOne / 5, 12 * kOne};
    OutlineRecord record{};
    ASSERT_EQ(outlineCFFGlyph(&context, fontGlyphForChar(&err, font, 'E'), 0, 0, slanted, &record, &kBuffers), 0u);
    Edges edges = straightEdges(record);
    EXPECT_EQ(edges.horizontalY.size(), 6u);
    for (int32_t y : edges.horizontalY)
        EXPECT_EQ(y % kOne, 0);
    std::free(record.buffer);
}

TEST_F(NimbusSans, RoundLettersDoNotOvershootAtSmallSizes) {
    for (int32_t size : {9, 12}) {
        OutlineRecord x = outline('x', size, kCFFGlyphHinting), o = outline('o', size, kCFFGlyphHinting);
        EXPECT_EQ(o.yMin, 0) << size;
        EXPECT_EQ(x.yMin, 0) << size;
        EXPECT_EQ(o.yMax, x.yMax) << size;
        EXPECT_EQ(x.yMax % kOne, 0) << size;
        std::free(x.buffer);
        std::free(o.buffer);
    }
    // At 100 px the overshoot is kept.
    OutlineRecord x = outline('x', 100, kCFFGlyphHinting), o = outline('o', 100, kCFFGlyphHinting);
    EXPECT_LT(o.yMin, 0);
    EXPECT_GT(o.yMax, x.yMax);
    std::free(x.buffer);
    std::free(o.buffer);
}

TEST_F(NimbusSans, DarkeningWidensStemsByItsAmount) {
    // The 'l' is one stem: darkened it is wider by twice the amount a side,
    // taller by twice the y amount, and starts where it did.
    double stdVW = context.cff->priv.stdVW / 65536.0;
    ASSERT_GT(stdVW, 0);
    for (int32_t size : {9, 12, 16}) {
        double w = stdVW * size;  // the stem in em units times pixels
        double expected = w <= 500 ? 400.0 / size
                          : w <= 1000 ? 525.0 / size - 0.25 * stdVW
                          : w <= 1667 ? 275.0 / size
                          : w <= 2333 ? 963.0 / size - 0.413 * stdVW
                                      : 0;
        OutlineRecord plain = outline('l', size, 0), dark = outline('l', size, kCFFGlyphDarkening);
        EXPECT_NEAR(context.prepared.darkenX / 65536.0, expected / 2, 1e-3) << size;
        double grown = (dark.xMax - dark.xMin) - (plain.xMax - plain.xMin);
        EXPECT_NEAR(grown / 65536.0, expected * size / 1000.0, 0.002) << size;
        EXPECT_EQ(dark.xMin, plain.xMin) << size;
        EXPECT_EQ(dark.yMin, plain.yMin) << size;
        std::free(plain.buffer);
        std::free(dark.buffer);
    }
    // At 40 px nothing changes.
    OutlineRecord plain = outline('l', 40, 0), dark = outline('l', 40, kCFFGlyphDarkening);
    EXPECT_EQ(dark.xMax, plain.xMax);
    EXPECT_EQ(dark.yMax, plain.yMax);
    std::free(plain.buffer);
    std::free(dark.buffer);
}

TEST_F(NimbusSans, DarkenedOutlinesStayNearThePlainOnes) {
    // Offsets grow the outline up and right by at most twice the amounts;
    // joins reach at most twice that from a corner. Nothing may spike
    // further, fall below or left of the plain outline by more, or fail.
    for (int32_t size : {9, 12, 24}) {
        const int32_t transform[4] = {size * kOne, 0, 0, size * kOne};
        for (uint32_t glyph = 1; glyph < cffGlyphCount(&context); ++glyph) {
            OutlineRecord plain{}, dark{};
            context.options = 0;
            ASSERT_EQ(outlineCFFGlyph(&context, glyph, 0, 0, transform, &plain, &kBuffers), 0u);
            context.options = kCFFGlyphDarkening;
            ASSERT_EQ(outlineCFFGlyph(&context, glyph, 0, 0, transform, &dark, &kBuffers), 0u);
            const CFFGlyphPreparation& p = context.prepared;
            double reach = 2.0 * std::max(p.darkenX, p.darkenY) * p.matrix[3] / kOne;
            if (plain.moves) {
                double out = std::max({double(plain.xMin) - dark.xMin, double(plain.yMin) - dark.yMin,
                                       double(dark.xMax) - plain.xMax, double(dark.yMax) - plain.yMax});
                EXPECT_LE(out, 2 * reach) << "glyph " << glyph << " at " << size << " px";
            }
            std::free(plain.buffer);
            std::free(dark.buffer);
        }
    }
}

// Reference images of this build, as sizes and FNV-1a hashes of the
// pixels: any change to hinting, darkening, filtering or packing shows.
TEST_F(NimbusSans, ReferenceImages) {
    struct Case {
        char c;
        int32_t size, mode;
        uint32_t options, renderOptions;
        const char* expected;
    };
    const Case cases[] = {
        {'H', 12, kRenderGray, kCFFGlyphHinting, 0, "7x9 at 1,9: 8403d220"},
        {'a', 12, kRenderGray, kCFFGlyphHinting | kCFFGlyphDarkening, 0, "6x7 at 1,7: d91dbeed"},
        {'g', 12, kRenderMonochrome, kCFFGlyphHinting, 0, "6x10 at 0,7: 70b057fd"},
        {'e', 12, kRenderSubpixel, kCFFGlyphHinting, 0, "8x7 at -1,7: 7a2786f2"},
        {'e', 12, kRenderSubpixel, kCFFGlyphHinting, kRenderThreeTap, "7x7 at 0,7: 2a64d3ce"},
        {'R', 48, kRenderGray, kCFFGlyphHinting, 0, "30x35 at 4,35: ea8930f9"},
        {'s', 48, kRenderGray, kCFFGlyphHinting | kCFFGlyphDarkening, 0, "21x27 at 1,26: 4e58234d"},
        {'8', 48, kRenderMonochrome, kCFFGlyphHinting | kCFFGlyphDarkening, 0, "22x36 at 2,35: c43aed5d"},
        {'w', 48, kRenderSubpixel, kCFFGlyphHinting | kCFFGlyphDarkening, kRenderThreeTap, "36x25 at -1,25: 3f9a97f7"},
    };
    BitmapRecord bitmap{};
    for (const Case& c : cases) {
        context.options = c.options;
        const int32_t transform[4] = {c.size * kOne, 0, 0, c.size * kOne};
        ASSERT_EQ(renderCFFGlyph(&context, fontGlyphForChar(&err, font, uint32_t(c.c)), 0, 0, transform, c.mode,
                                 c.renderOptions, &bitmap, &kBuffers),
                  0u);
        uint32_t hash = 2166136261u;
        for (int32_t y = 0; y < bitmap.height; ++y)
            for (int32_t x = 0; x < bitmap.rowBytes; ++x)
                hash = (hash ^ bitmap.buffer[y * bitmap.rowBytes + x]) * 16777619u;
        char text[80];
        std::snprintf(text, sizeof text, "%dx%d at %d,%d: %08x", bitmap.width, bitmap.height, bitmap.left, bitmap.top,
                      hash);
        EXPECT_STREQ(text, c.expected) << c.c << " at " << c.size << " px, mode " << c.mode;
    }
    std::free(bitmap.buffer);
}

}  // namespace hintedglyph
