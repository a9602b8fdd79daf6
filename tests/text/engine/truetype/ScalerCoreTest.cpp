// The scaler core over fonts made here: the block plan and its limit, the
// call sequence, loca and glyph header corner cases, and the element walk
// (empty glyphs, composites with their metrics, offsets and nesting limit).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/text/engine/support/SfntBuilder.h"
#include "text/engine/font/TableStream.h"
#include "text/engine/truetype/ScalerCore.h"

namespace {

using sfnttest::Bytes;
using sfnttest::TableWriter;

Bytes maxpTable(uint16_t glyphs, uint16_t points = 64, uint16_t contours = 8, uint16_t elements = 4,
                uint16_t depth = 2) {
    TableWriter t;
    t.u32(0x00010000).u16(glyphs).u16(points).u16(contours).u16(points).u16(contours);
    t.u16(2).u16(16).u16(16).u16(8).u16(0).u16(64).u16(0).u16(elements).u16(depth);
    return t.bytes;
}

// A simple glyph of closed polygons (all points on curve), in font units.
Bytes simpleGlyph(const std::vector<std::vector<std::pair<int, int>>>& contours, const Bytes& program = {}) {
    TableWriter t;
    int xMin = 0x7FFF, yMin = 0x7FFF, xMax = -0x8000, yMax = -0x8000;
    for (auto& c : contours)
        for (auto [x, y] : c)
            xMin = std::min(xMin, x), yMin = std::min(yMin, y), xMax = std::max(xMax, x), yMax = std::max(yMax, y);
    t.s16(int32_t(contours.size())).s16(xMin).s16(yMin).s16(xMax).s16(yMax);
    int end = -1;
    for (auto& c : contours)
        t.u16(uint32_t(end += int(c.size())));
    t.u16(uint32_t(program.size()));
    for (uint8_t b : program)
        t.u8(b);
    for (auto& c : contours)
        for (size_t i = 0; i < c.size(); ++i)
            t.u8(1);
    int previous = 0;
    for (auto& c : contours)
        for (auto [x, y] : c)
            t.s16(x - previous), previous = x;
    previous = 0;
    for (auto& c : contours)
        for (auto [x, y] : c)
            t.s16(y - previous), previous = y;
    return t.bytes;
}

struct Component {
    uint16_t glyph;
    uint16_t flags;  // besides words, xy values and more-components
    int dx, dy;
    std::vector<int> transform;  // none, one scale, or the 2×2, in 2.14
};

Bytes compositeGlyph(const std::vector<Component>& parts) {
    TableWriter t;
    t.s16(-1).s16(0).s16(0).s16(100).s16(100);
    for (size_t i = 0; i < parts.size(); ++i) {
        const Component& p = parts[i];
        uint32_t flags = p.flags | kArgsAreWords | kArgsAreXYValues | (i + 1 < parts.size() ? uint32_t(kMoreComponents) : 0u);
        if (p.transform.size() == 1)
            flags |= kHaveScale;
        if (p.transform.size() == 4)
            flags |= kHave2x2;
        t.u16(flags).u16(p.glyph).s16(p.dx).s16(p.dy);
        for (int v : p.transform)
            t.s16(v);
    }
    return t.bytes;
}

// The tables of a small font served to the core from memory.
struct FakeFont {
    std::map<uint32_t, Bytes> tables;
    std::vector<std::pair<int32_t, int32_t>> metrics;  // advance, lsb
    std::map<uint32_t, uint32_t> claimed;              // lengths the directory gives instead of the tables'
    ScalerCaller caller{};
    int32_t outstanding = 0;

    FakeFont(const std::vector<Bytes>& glyphs, Bytes maxp, int32_t unitsPerEm = 1000) {
        TableWriter loca, glyf;
        for (const Bytes& g : glyphs) {
            loca.u32(uint32_t(glyf.size()));
            glyf.bytes.insert(glyf.bytes.end(), g.begin(), g.end());
            metrics.push_back({600, 0});
        }
        loca.u32(uint32_t(glyf.size()));
        tables[sfntTag("loca")] = loca.bytes;
        tables[sfntTag("glyf")] = glyf.bytes;
        tables[sfntTag("maxp")] = maxp;
        caller = ScalerCaller{read, release, length, horizontal, nullptr, this, unitsPerEm, true, false, 800, -200};
    }
    static const uint8_t* read(uint32_t tag, uint32_t offset, int32_t length, void* client) {
        auto* f = static_cast<FakeFont*>(client);
        auto it = f->tables.find(tag);
        if (it == f->tables.end() || offset + uint64_t(length < 0 ? 0 : length) > it->second.size())
            return nullptr;
        f->outstanding++;
        return it->second.data() + offset;
    }
    static void release(const uint8_t*, void* client) { static_cast<FakeFont*>(client)->outstanding--; }
    static uint32_t length(uint32_t tag, void* client) {
        auto* f = static_cast<FakeFont*>(client);
        if (auto claim = f->claimed.find(tag); claim != f->claimed.end())
            return claim->second;
        auto it = f->tables.find(tag);
        return it == f->tables.end() ? 0 : uint32_t(it->second.size());
    }
    static void horizontal(uint32_t glyph, int32_t* advance, int32_t* lsb, void* client) {
        auto* f = static_cast<FakeFont*>(client);
        *advance = f->metrics[glyph].first;
        *lsb = f->metrics[glyph].second;
    }
};

struct Scaler {
    ScalerKey key{};
    std::vector<uint8_t> fontBlock, block;
    ScalerGlyphOutput out{};

    int32_t open(FakeFont& font, int32_t ppem) {
        uint32_t fontBytes = 0, bytes = 0;
        if (int32_t rc = scalerNewSfnt(&key, &font.caller, &fontBytes, &bytes))
            return rc;
        fontBlock.assign(fontBytes, 0);
        block.assign(bytes, 0);
        ScalerTransform t = kIdentityTransform;
        t.m00 = t.m11 = ppem << 16;
        t.m22 = 1 << 30;
        return scalerNewTransformation(&key, fontBlock.data(), block.data(), t, 72 << 16, 1, 1, 92682);
    }
    int32_t outline(uint32_t glyph, bool hinted = false, uint32_t options = 0) {
        if (int32_t rc = scalerNewGlyph(&key, glyph))
            return rc;
        ScalerRequest identity{{0x10000, 0, 0, 0x10000, 0, 0}, 1, {0, 0, true, true}, 0, 0, options};
        return hinted ? scalerOutlineHinted(&key, fontBlock.data(), block.data(), &identity, &out)
                      : scalerOutlineUnhinted(&key, fontBlock.data(), block.data(), &identity, &out);
    }
};

const std::vector<std::pair<int, int>> kSquare{{0, 0}, {0, 500}, {500, 500}, {500, 0}};

TEST(ScalerCoreTest, GlyphBlockPlanHasALimit) {
    MaxpRecord maxp{};
    maxp.maxPoints = maxp.maxCompositePoints = 2000;
    maxp.maxContours = maxp.maxCompositeContours = 200;
    maxp.maxComponentElements = 200;
    maxp.maxComponentDepth = 10;
    maxp.maxStackElements = 1024;
    uint32_t bytes = 0;
    EXPECT_EQ(planGlyphBlock(maxp, &bytes), kScalerOk);
    EXPECT_LT(bytes + 4, kMaxGlyphBlockBytes);

    FakeFont big({simpleGlyph({kSquare})}, maxpTable(1, 0xFFF0));
    Scaler scaler;
    EXPECT_EQ(scaler.open(big, 12), kScalerLimits);
    FakeFont contours({simpleGlyph({kSquare})}, maxpTable(1, 64, 0x8000));
    EXPECT_EQ(scaler.open(contours, 12), kScalerLimits);
}

// Program and control value lengths near 4 GiB once wrapped the font
// block's size, and its guard word went past the block: now they count as
// empty and the glyph is drawn (the programs run nothing). A length the
// block can hold whose bytes are missing fails the size.
TEST(ScalerCoreTest, HintingTableLengthsPastTheBlockCountAsEmpty) {
    const uint32_t fpgm = sfntTag("fpgm"), prep = sfntTag("prep"), cvt = sfntTag("cvt ");
    const std::vector<std::map<uint32_t, uint32_t>> cases = {
        {{fpgm, 0xFFFFFFFF}},
        {{prep, 0xFFFFFFF0}},
        {{cvt, 0xFFFFFFFF}},
        {{fpgm, 0xFFFFFFF0}, {prep, 0xFFFFFFFF}, {cvt, 0xFFFFFFFE}}};
    for (const auto& claims : cases) {
        FakeFont font({simpleGlyph({kSquare})}, maxpTable(1));
        font.claimed = claims;
        Scaler scaler;
        ASSERT_EQ(scaler.open(font, 12), kScalerOk);
        EXPECT_EQ(scaler.key.fontProgramLength, 0u);
        EXPECT_EQ(scaler.key.controlValueProgramLength, 0u);
        EXPECT_EQ(scaler.key.cvtEntries, 0u);
        EXPECT_EQ(scaler.fontBlock.size(), scaler.key.fontBlockBytes + size_t(4));
        EXPECT_LT(scaler.fontBlock.size(), size_t(1) << 20);
        EXPECT_EQ(scaler.outline(0, true), kScalerOk);
        EXPECT_EQ(scaler.out.zone->x[2], 6 << 16);
    }
    FakeFont missing({simpleGlyph({kSquare})}, maxpTable(1));
    missing.claimed = {{fpgm, 0x100000}};
    Scaler scaler;
    EXPECT_EQ(scaler.open(missing, 12), kScalerTableNull);
    EXPECT_EQ(scaler.fontBlock.size(), scaler.key.fontBlockBytes + size_t(4));
}

TEST(ScalerCoreTest, CallsKeepTheirOrder) {
    FakeFont font({simpleGlyph({kSquare})}, maxpTable(1));
    ScalerKey key{};
    uint32_t fontBytes = 0, bytes = 0;
    ASSERT_EQ(scalerNewSfnt(&key, &font.caller, &fontBytes, &bytes), kScalerOk);
    EXPECT_EQ(scalerNewGlyph(&key, 0), kScalerOutOfSequence);
    Scaler scaler;
    ASSERT_EQ(scaler.open(font, 12), kScalerOk);
    EXPECT_EQ(scaler.outline(1), kScalerBadGlyphIndex);
    EXPECT_EQ(scaler.outline(0), kScalerOk);
    // The square at 12 ppem of 1000 units: 6 pixels, with its advance.
    EXPECT_EQ(scaler.out.zone->contourCount, 1);
    EXPECT_EQ(scaler.out.zone->x[2], 6 << 16);
    EXPECT_EQ(scaler.out.advanceX, ((600 * 12 * 64 + 500) / 1000) << 10);
    EXPECT_EQ(font.outstanding, 0);
}

TEST(ScalerCoreTest, LocaAndHeaderCornerCases) {
    // A decreasing long entry: the data runs to the next one that is not.
    TableWriter loca;
    loca.u32(0).u32(40).u32(20).u32(60).u32(80);
    uint32_t offset = 0, length = 0;
    ASSERT_EQ(readLocaEntry(loca.bytes.data(), uint32_t(loca.size()), true, 4, 100, 1, &offset, &length), kScalerOk);
    EXPECT_EQ(offset, 40u);
    EXPECT_EQ(length, 20u);
    // Past the end of glyf the length is clamped.
    ASSERT_EQ(readLocaEntry(loca.bytes.data(), uint32_t(loca.size()), true, 4, 70, 3, &offset, &length), kScalerOk);
    EXPECT_EQ(length, 10u);

    TableWriter empty;
    empty.s16(0).s16(0).s16(0).s16(0).s16(0);
    GlyphHeader header;
    ASSERT_EQ(readGlyphHeader(empty.bytes.data(), 10, &header), kScalerOk);
    EXPECT_EQ(header.kind, kGlyphEmpty);
    EXPECT_EQ(readGlyphHeader(empty.bytes.data(), 9, &header), kScalerShortGlyph);

    // Contour ends 5, 5, 9 do not increase.
    TableWriter bad;
    bad.s16(3).s16(0).s16(0).s16(10).s16(10).u16(5).u16(5).u16(9).u16(0);
    bad.zeros(10);
    FakeFont font({empty.bytes, bad.bytes}, maxpTable(2));
    Scaler scaler;
    ASSERT_EQ(scaler.open(font, 12), kScalerOk);
    EXPECT_EQ(scaler.outline(1), kScalerBadPoints);
    EXPECT_EQ(font.outstanding, 0);
    // The empty glyph: no contours, only its phantoms and advance.
    ASSERT_EQ(scaler.outline(0), kScalerOk);
    EXPECT_EQ(scaler.out.zone->contourCount, 0);
    EXPECT_EQ(scaler.out.zone->pointCount, kPhantomPoints);
    EXPECT_EQ(scaler.out.advanceX, ((600 * 12 * 64 + 500) / 1000) << 10);
}

TEST(ScalerCoreTest, CompositesPlaceTheirComponents) {
    const Bytes square = simpleGlyph({kSquare});
    FakeFont font({square,
                   compositeGlyph({{0, 0, 10, 0, {}}, {0, kUseMyMetrics, 600, 0, {}}}),
                   compositeGlyph({{0, 0, 0, 0, {-0x4000, 0, 0, 0x4000}}}),
                   compositeGlyph({{1, 0, 0, 0, {}}}),
                   compositeGlyph({{3, 0, 0, 0, {}}}),
                   compositeGlyph({{0, 0, 0, 0, {0x2000}}}),
                   compositeGlyph({{0, kRoundXYToGrid, 10, 0, {}}})},
                  maxpTable(7));
    font.metrics[0].first = 550;  // the component's advance differs from the composite's
    Scaler scaler;
    ASSERT_EQ(scaler.open(font, 12), kScalerOk);
    ASSERT_EQ(scaler.outline(1), kScalerOk);
    const PointZone* z = scaler.out.zone;
    EXPECT_EQ(z->contourCount, 2);
    // 10 units at 12 ppem is 0.12 pixel: without grid fitting the offset
    // keeps its fraction (8/64 in the shift-free division form).
    EXPECT_EQ(z->x[0], ((10 * 12 * 64 + 500) / 1000) << 10);
    EXPECT_EQ(z->x[4], ((600 * 12 * 64 + 500) / 1000) << 10);
    EXPECT_EQ(z->contourEnds[1], 7);
    // USE_MY_METRICS: the advance is the component's 550, not 600.
    EXPECT_EQ(scaler.out.advanceX, ((550 * 12 * 64 + 500) / 1000) << 10);

    // A 2×2 that flips x mirrors the square; a scale of one half (placed
    // in font units, then scaled) halves it.
    ASSERT_EQ(scaler.outline(2), kScalerOk);
    EXPECT_EQ(scaler.out.zone->x[2], -6 << 16);
    EXPECT_EQ(scaler.out.zone->y[2], 6 << 16);
    ASSERT_EQ(scaler.outline(5), kScalerOk);
    EXPECT_EQ(scaler.out.zone->x[2], 3 << 16);
    EXPECT_EQ(scaler.out.zone->y[2], 3 << 16);

    // With grid fitting, ROUND_XY_TO_GRID puts the 0.12 pixel offset on the
    // grid; without the flag it keeps its fraction.
    ASSERT_EQ(scaler.outline(6, true), kScalerOk);
    EXPECT_EQ(scaler.out.zone->x[0], 0);
    ASSERT_EQ(scaler.outline(1, true), kScalerOk);
    EXPECT_EQ(scaler.out.zone->x[0], ((10 * 12 * 64 + 500) / 1000) << 10);

    // Nesting: 4 → 3 → 1 → 0 is three levels under a depth limit of 2.
    EXPECT_EQ(scaler.outline(3), kScalerOk);
    EXPECT_EQ(scaler.outline(4), kScalerTooDeep);
    EXPECT_EQ(font.outstanding, 0);
}

// The dropout mode a glyph reports: the scan type its program set where its
// scan control turns dropout control on at the size (0x1FF: every size;
// 0x10A: up to 10 ppem), else 2, as without hinting or without a scan
// word the program changed; a composite takes its first component's mode,
// then keeps of it what each later one allows (mode & ((later & 3) | 4)).
TEST(ScalerCoreTest, GlyphsReportTheDropoutModeTheirProgramsChose) {
    const Bytes everySize{0xB8, 0x01, 0xFF, 0x85, 0xB0, 0x05, 0x8D};  // PUSHW 0x1FF, SCANCTRL, PUSHB 5, SCANTYPE
    const Bytes upToTen{0xB8, 0x01, 0x0A, 0x85, 0xB0, 0x05, 0x8D};    // PUSHW 0x10A, SCANCTRL, PUSHB 5, SCANTYPE
    const Bytes other{0x01, 0xB0, 0x02, 0x2F};                          // SVTCA[x], PUSHB 2, MDAP[round]
    FakeFont font({simpleGlyph({kSquare}, everySize), simpleGlyph({kSquare}, upToTen), simpleGlyph({kSquare}, other),
                   simpleGlyph({kSquare}), compositeGlyph({{0, 0, 0, 0, {}}, {3, 0, 600, 0, {}}}),
                   compositeGlyph({{3, 0, 0, 0, {}}, {0, 0, 600, 0, {}}})},
                  maxpTable(6));
    const struct {
        int32_t ppem;
        uint32_t glyph;
        bool hinted;
        uint16_t mode;
    } cases[] = {
        {12, 0, true, 5},  {12, 0, false, 2}, {12, 1, true, 2}, {10, 1, true, 5}, {12, 2, true, 2},
        {12, 3, true, 2},  {12, 4, true, 4},  {12, 5, true, 0}, {12, 4, false, 2},
    };
    for (const auto& c : cases) {
        Scaler scaler;
        ASSERT_EQ(scaler.open(font, c.ppem), kScalerOk);
        ASSERT_EQ(scaler.outline(c.glyph, c.hinted), kScalerOk) << c.glyph;
        EXPECT_EQ(scaler.out.dropoutMode, c.mode) << "glyph " << c.glyph << " at " << c.ppem << (c.hinted ? " hinted" : "");
    }
}

// Each contour says whether it runs against the glyph's direction: those of
// a component whose transform mirrors it (a negative determinant, however
// deep) do; a simple glyph's, and those of a component turned by a half
// turn, do not, also on the direct path after a mirrored glyph.
TEST(ScalerCoreTest, ContoursOfAMirroredComponentAreReportedReversed) {
    FakeFont font({simpleGlyph({kSquare}), compositeGlyph({{0, 0, 0, 0, {}}, {0, 0, 0, 0, {-0x4000, 0, 0, 0x4000}}}),
                   compositeGlyph({{0, 0, 0, 0, {-0x4000, 0, 0, -0x4000}}}), compositeGlyph({{1, 0, 0, 0, {0x4000, 0, 0, -0x4000}}}),
                   simpleGlyph({kSquare, kSquare})},
                  maxpTable(5));
    const struct {
        uint32_t glyph;
        uint32_t options;
        std::vector<uint8_t> reversed;
    } cases[] = {
        {1, 0, {0, 1}}, {2, 0, {0}}, {3, 0, {1, 0}}, {0, kRequestElementWalk, {0}}, {1, 0, {0, 1}}, {4, 0, {0, 0}},
    };
    Scaler scaler;
    ASSERT_EQ(scaler.open(font, 12), kScalerOk);
    for (const auto& c : cases) {
        ASSERT_EQ(scaler.outline(c.glyph, false, c.options), kScalerOk) << c.glyph;
        const PointZone* z = scaler.out.zone;
        ASSERT_EQ(size_t(z->contourCount), c.reversed.size()) << c.glyph;
        EXPECT_EQ(std::vector<uint8_t>(scaler.out.contourReversed, scaler.out.contourReversed + z->contourCount),
                  c.reversed)
            << "glyph " << c.glyph;
    }
    EXPECT_EQ(font.outstanding, 0);
}

// The subpixel mode's requests to the glyph source: a glyph whose program
// moved nothing at whole-pixel resolution is to be drawn unhinted (when
// hinting was asked for), and one too busy for its pixels again at twice
// the size; a plain glyph comes out with its advance on the samples.
TEST(ScalerCoreTest, SubpixelModeAsksForRedraws) {
    const Bytes xOnly{0x01, 0xB0, 0x02, 0x2F};  // SVTCA[x], PUSHB 2, MDAP[round]
    const Bytes yOnly{0x00, 0xB0, 0x01, 0x2F};  // SVTCA[y], PUSHB 1, MDAP[round]
    std::vector<std::pair<int, int>> comb;
    for (int i = 0; i < 20; ++i)
        comb.push_back({i % 2 ? 1000 : 0, i * 40});
    FakeFont font({simpleGlyph({kSquare}, xOnly), simpleGlyph({kSquare}, yOnly), simpleGlyph({comb}),
                   simpleGlyph({kSquare})},
                  maxpTable(4));
    font.metrics[3].first = 510;
    Scaler scaler;
    ASSERT_EQ(scaler.open(font, 13), kScalerOk);
    auto run = [&](uint32_t glyph, uint32_t options) {
        EXPECT_EQ(scalerNewGlyph(&scaler.key, glyph), kScalerOk);
        ScalerRequest request{{0x10000, 0, 0, 0x10000, 0, 0}, 1, {7, 0, false, true, 8, 1}, 0, 0, options};
        return scalerOutlineHinted(&scaler.key, scaler.fontBlock.data(), scaler.block.data(), &request,
                                   &scaler.out);
    };
    const uint32_t checks = kRequestHinting | kRequestDensityCheck | 128;
    EXPECT_EQ(run(0, checks), kScalerRedrawUnhinted);
    EXPECT_EQ(run(0, kRequestDensityCheck | 128), kScalerOk);  // not asked: refit and drawn
    EXPECT_EQ(run(1, checks), kScalerOk);                       // a y move counts
    // y at 6.5 pixels rounds to 7.
    EXPECT_EQ(scaler.out.zone->y[1], 7 << 16);
    EXPECT_EQ(run(2, checks), kScalerRedrawDoubled);
    EXPECT_EQ(run(2, kRequestHinting), kScalerOk);  // no density check asked
    // 510 units at 13 ppem is 6.63 pixels: 6.625 on eighths.
    EXPECT_EQ(run(3, checks), kScalerOk);
    EXPECT_EQ(scaler.out.advanceX, 6 * 65536 + 40960);
    EXPECT_EQ(font.outstanding, 0);
}

// Across, the subpixel mode keeps the hints' relative effect but not their
// stretch: a corner of a 6.5 pixel square pushed a pixel right is pulled
// back by the least-squares line through (hinted, unhinted): slope 59/64,
// offset 1/64.
TEST(ScalerCoreTest, SubpixelRefitPullsHintsBackAcross) {
    const Bytes push{0x01, 0xB1, 0x02, 0x40, 0x38};  // SVTCA[x], PUSHB 2 64, SHPIX
    FakeFont font({simpleGlyph({kSquare}, push)}, maxpTable(1));
    Scaler scaler;
    ASSERT_EQ(scaler.open(font, 13), kScalerOk);
    ASSERT_EQ(scalerNewGlyph(&scaler.key, 0), kScalerOk);
    ScalerRequest request{{0x10000, 0, 0, 0x10000, 0, 0}, 1, {7, 0, false, true, 8, 1}, 0, 0, 0};
    ASSERT_EQ(scalerOutlineHinted(&scaler.key, scaler.fontBlock.data(), scaler.block.data(), &request, &scaler.out),
              kScalerOk);
    const PointZone* z = scaler.out.zone;
    const int32_t expected[4] = {1, 1, 443, 384};  // from 0, 0, 480, 416
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(z->x[i], expected[i] << 10) << i;
}

TEST(ScalerCoreTest, PointsPastSixteenDotSixteenFail) {
    FakeFont font({simpleGlyph({{{0, 0}, {0, 32000}, {32000, 32000}}})}, maxpTable(1), 16);
    Scaler scaler;
    ASSERT_EQ(scaler.open(font, 2000), kScalerOk);
    EXPECT_EQ(scaler.outline(0), kScalerOutOfRange);
}

// The direct upright path against the element walk where their arithmetic
// is most likely to part: coordinates past 16 bits, and points and
// phantoms past 16.16 at the shift form's largest sizes.
TEST(ScalerCoreTest, DirectPathAgreesWithTheWalkAtTheEdges) {
    // The last y sums to 57000; the header keeps to 16 bits.
    Bytes wide = simpleGlyph({{{0, 0}, {-2000, -3000}, {0, 27000}, {30000, 57000}}, kSquare});
    const uint8_t bounds[8] = {0xF8, 0x30, 0xF4, 0x48, 0x75, 0x30, 0x7F, 0xFF};  // -2000, -3000, 30000, 32767
    std::copy(bounds, bounds + 8, wide.begin() + 2);
    int32_t directFailures = 0, directWide = 0;
    for (int32_t unitsPerEm : {16, 2048}) {
        for (int32_t ppem : {9, 12, 100, 255, 511, 2000}) {
            FakeFont font({wide}, maxpTable(1), unitsPerEm);
            Scaler direct, walked;
            ASSERT_EQ(direct.open(font, ppem), kScalerOk);
            ASSERT_EQ(walked.open(font, ppem), kScalerOk);
            const int32_t rc = direct.outline(0), walkedRc = walked.outline(0, false, kRequestElementWalk);
            ASSERT_EQ(rc, walkedRc) << unitsPerEm << " " << ppem;
            const bool shiftForm = direct.key.size.x.form == kFUnitShift;
            directFailures += shiftForm && rc == kScalerOutOfRange;
            directWide += shiftForm && rc == kScalerOk;
            if (rc != kScalerOk)
                continue;
            const PointZone& a = *direct.out.zone;
            const PointZone& b = *walked.out.zone;
            ASSERT_EQ(a.pointCount, b.pointCount);
            for (uint32_t i = 0; i < a.pointCount; ++i) {
                EXPECT_EQ(a.x[i], b.x[i]) << unitsPerEm << " " << ppem << " point " << i;
                EXPECT_EQ(a.y[i], b.y[i]) << unitsPerEm << " " << ppem << " point " << i;
                EXPECT_EQ(a.onCurve[i], b.onCurve[i]) << i;
            }
            EXPECT_EQ(direct.out.advanceX, walked.out.advanceX);
            EXPECT_EQ(direct.out.verticalAdvanceY, walked.out.verticalAdvanceY);
        }
    }
    EXPECT_GT(directFailures, 0);
    EXPECT_GT(directWide, 0);
}

}  // namespace
