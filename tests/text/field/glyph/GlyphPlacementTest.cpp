// Placement of normalized glyphs on the pixel grid and their distance-field
// rasterization into gray and sub-pixel images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "render/software/GlyphImage.h"
#include "text/field/glyph/GlyphOutline.h"
#include "text/field/glyph/GlyphPlacement.h"
#include "text/field/glyph/GlyphRasterizer.h"
#include "text/field/glyph/GlyphRenderSettings.h"

namespace {

// A normalized outline header with room for `count` commands; emScale 10
// so that size 10 makes the unit square one pixel per scale unit.
struct PlacementOutline {
    std::vector<uint8_t> bytes;
    explicit PlacementOutline(const std::vector<OutlineCommand>& commands = {}) {
        bytes.assign(NormalizedOutline::kHeaderBytes + commands.size() * NormalizedOutline::kCommandBytes, 0);
        NormalizedOutline& o = get();
        o.tag = NormalizedOutline::kTag;
        o.totalBytes = uint32_t(bytes.size());
        o.headerBytes = NormalizedOutline::kHeaderBytes;
        o.commandCount = uint32_t(commands.size());
        o.scale = 1;
        o.emScale = 10;
        std::copy(commands.begin(), commands.end(), o.commands());
    }
    NormalizedOutline& get() { return *reinterpret_cast<NormalizedOutline*>(bytes.data()); }
};

GlyphRenderSettings placementSettings(float x, float y, float scale, int32_t layout, int32_t gridFit) {
    GlyphRenderSettings settings;
    initCsmSettings(settings, x, y, 10, scale, scale, 0, layout, gridFit, 0.5f, -0.5f, 10, 10, 'a');
    return settings;
}

struct Placed {
    GlyphTransform transform;
    GlyphBox box;
    GlyphShift shift;
    GlyphPlacementRecord record;
    bool ok;
};

Placed place(NormalizedOutline& outline, const GlyphRenderSettings& settings, bool newRounding) {
    Placed p{};
    p.ok = placeGlyph(outline, settings, newRounding, &p.transform, &p.box, &p.shift, &p.record);
    return p;
}

TEST(GlyphPlacementTest, AnXZoneSnapsToThePixelCentre) {
    struct Case {
        bool newRounding;
        float x;
        float shift;
        float zone;
    };
    // The zone stands at 10.3 px before snapping in both cases.
    const Case cases[] = {{true, 0.5f, 0.2f, 10.5f}, {false, 0, 0.195f, 10.495f}};
    for (const Case& c : cases) {
        PlacementOutline outline;
        outline.get().hintFlags = 1;
        outline.get().xZone = 1.03f;
        const Placed p = place(outline.get(), placementSettings(c.x, 0, 1, 0, 1), c.newRounding);
        ASSERT_TRUE(p.ok);
        EXPECT_NEAR(p.shift.dx, c.shift, 1e-5) << c.newRounding;
        EXPECT_NEAR(float(p.box.x0) + p.transform.tx + p.transform.m0 * 10.3f, c.zone, 1e-5) << c.newRounding;
        EXPECT_EQ(p.box.phase, 1);
        EXPECT_EQ(p.record.words[0], uint32_t(GlyphPlacementRecord::kFit | GlyphPlacementRecord::kXZone));
    }
}

TEST(GlyphPlacementTest, SpansRoundDownFromAHalfAndHeightsUpFromATenthOfTwo) {
    PlacementOutline outline;
    outline.get().hintFlags = 3;
    outline.get().xSpan = 0.14f;  // 1.4 px
    outline.get().ySpan = 0.14f;
    const Placed p = place(outline.get(), placementSettings(0, 0, 1, 0, 1), true);
    ASSERT_TRUE(p.ok);
    EXPECT_NEAR(p.shift.scales[2] * 1.4f, 1.0f, 1e-5) << "an x span of 1.4 px becomes 1 px";
    EXPECT_NEAR(p.shift.scales[3] * 1.4f, 2.0f, 1e-5) << "a height of 1.4 px becomes 2 px";
    EXPECT_EQ(p.shift.scales[0], 1.0f);
    EXPECT_EQ(p.shift.scales[1], 1.0f);
}

TEST(GlyphPlacementTest, GrayLayoutsWithSubpixelFitWidenTheBoxAndPlaceItAtASixth) {
    struct Case {
        int32_t gridFit;
        uint16_t width;
        int32_t x0;
    };
    // A unit square 10.5 px wide placed at x 0.7.
    const Case cases[] = {{1, 11, 1}, {2, 12, 0}};
    for (const Case& c : cases) {
        PlacementOutline outline;
        const Placed p = place(outline.get(), placementSettings(0.7f, 0, 10.5f, 0, c.gridFit), false);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.box.width, c.width) << c.gridFit;
        EXPECT_EQ(p.box.x0, c.x0) << c.gridFit;
        EXPECT_FLOAT_EQ(p.transform.tx, 0.7f - float(c.x0));
    }
}

TEST(GlyphPlacementTest, ACachedImageIsPlacedAtAnotherOriginAsItsOutlineWouldBe) {
    struct Case {
        int32_t layout, gridFit;
        uint8_t hintFlags;
        float offsetX, offsetY;
        bool newRounding;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, true},        {0, 1, 3, 0.1f, -0.2f, true},   {0, 1, 3, 0.1f, -0.2f, false},
        {0, 2, 3, -0.15f, 0.05f, true}, {1, 2, 1, 0.2f, 0, true},      {1, 1, 2, 0, 0.3f, false},
        {3, 2, 3, 0.05f, 0.1f, true},
    };
    const float origins[][2] = {{0, 0}, {3.3f, 7.8f}, {10.7f, -2.45f}, {101.1666f, 40.5f}, {-6.9f, 0.01f}};
    for (const Case& c : cases) {
        PlacementOutline outline;
        NormalizedOutline& o = outline.get();
        o.hintFlags = c.hintFlags;
        o.offsetX = c.offsetX;
        o.offsetY = c.offsetY;
        o.xZone = 0.437f;
        o.yZone = 0.61f;
        o.xSpan = 0.183f;
        o.ySpan = 0.121f;
        const Placed first = place(o, placementSettings(origins[1][0], origins[1][1], 1.7f, c.layout, c.gridFit),
                                   c.newRounding);
        ASSERT_TRUE(first.ok);
        for (const auto& origin : origins) {
            const GlyphRenderSettings settings = placementSettings(origin[0], origin[1], 1.7f, c.layout, c.gridFit);
            const Placed fresh = place(o, settings, c.newRounding);
            GlyphBox box{};
            GlyphShift shift{};
            ASSERT_TRUE(placeCachedGlyph(settings, first.record, c.newRounding, &box, &shift));
            SCOPED_TRACE(testing::Message() << "layout " << c.layout << " fit " << c.gridFit << " at " << origin[0]
                                            << ", " << origin[1]);
            EXPECT_EQ(box.x0, fresh.box.x0);
            EXPECT_EQ(box.y0, fresh.box.y0);
            EXPECT_EQ(box.phase, fresh.box.phase);
            EXPECT_EQ(shift.dx, fresh.shift.dx);
            EXPECT_EQ(shift.dy, fresh.shift.dy);
            for (int k = 0; k < 4; k++)
                EXPECT_EQ(shift.scales[k], fresh.shift.scales[k]);
        }
    }
    GlyphBox box{};
    GlyphShift shift{};
    PlacementOutline outline;
    const Placed p = place(outline.get(), placementSettings(0, 0, 1, 0, 1), true);
    EXPECT_FALSE(placeCachedGlyph(placementSettings(NAN, 0, 1, 0, 1), p.record, true, &box, &shift));
}

TEST(GlyphPlacementTest, NonFiniteSettingsPlaceNothing) {
    PlacementOutline outline;
    for (float bad : {NAN, INFINITY}) {
        GlyphRenderSettings settings = placementSettings(0, 0, 1, 0, 1);
        settings.x = bad;
        EXPECT_FALSE(place(outline.get(), settings, true).ok);
        settings = placementSettings(0, 0, 1, 0, 1);
        settings.size = bad;
        EXPECT_FALSE(place(outline.get(), settings, true).ok);
        settings = placementSettings(0, 0, 1, 0, 1);
        settings.rotation = bad;
        EXPECT_FALSE(place(outline.get(), settings, true).ok);
    }
    GlyphRenderSettings huge = placementSettings(3e38f, 0, 1, 0, 1);
    const Placed p = place(outline.get(), huge, true);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.box.x0, INT32_MAX) << "box origins saturate";
}

TEST(GlyphRasterizerTest, CurvesFlattenByTheirDistanceFromTheChord) {
    struct Case {
        float controlOffset;
        size_t lines;
    };
    const Case cases[] = {{0, 1}, {20, 11}, {0.2f, 2}, {0.19f, 1}};
    for (const Case& c : cases) {
        PlacementOutline outline({{OutlineCommand::kMoveTo, 0, 0, 0, 0},
                                  {OutlineCommand::kCurveTo, 40, 0, 20, c.controlOffset}});
        GlyphTransform identity{};
        identity.m0 = identity.m4 = 1;
        std::vector<GlyphLine> lines;
        ASSERT_TRUE(flattenGlyphOutline(outline.get(), identity, &lines));
        EXPECT_EQ(lines.size(), c.lines) << c.controlOffset;
        EXPECT_EQ(lines.back().x1, 40);
    }
}

// A square from 2 to 8 px in a 10 × 10 box, rasterized with the layout.
GlyphImage* squareImage(int32_t layout, int rootSwfVersion, float left = 2) {
    PlacementOutline outline({{OutlineCommand::kMoveTo, left, 2, 0, 0},
                              {OutlineCommand::kLineTo, 8, 2.5f, 0, 0},
                              {OutlineCommand::kLineTo, 8, 8, 0, 0},
                              {OutlineCommand::kLineTo, 2, 8, 0, 0},
                              {OutlineCommand::kLineTo, left, 2, 0, 0}});
    GlyphRenderSettings settings;
    initCsmSettings(settings, 0, 0, 10, 1, 1, 0, layout, 0, 0.5f, -0.5f, rootSwfVersion, 10, 'a');
    GlyphTransform t{};
    t.m0 = t.m4 = 1;
    t.subpixelLayout = layout;
    t.outsideCutoff = settings.outsideCutoff;
    t.insideCutoff = settings.insideCutoff;
    t.fringeLimit = settings.fringeLimit;
    t.fringeStrength = settings.fringeStrength;
    GlyphImage* image = GlyphImage::create(layout != 0 ? GlyphImage::kSubpixel : GlyphImage::kCoverage, 10, 10, 0);
    rasterizeGlyph(outline.get(), t, *image);
    return image;
}

TEST(GlyphRasterizerTest, GrayCoverageFollowsTheDistanceToTheOutline) {
    GlyphImage* image = squareImage(0, 10);
    EXPECT_EQ(image->pixels[5 * 10 + 5], 255) << "inside";
    EXPECT_EQ(image->pixels[0], 0) << "outside";
    EXPECT_EQ(image->pixels[5 * 10 + 2], 127) << "on the left edge: distance 0, halfway between the cut-offs";
    GlyphImage::release(image);
}

TEST(GlyphRasterizerTest, SubpixelPixelsInsideAreWhiteAndSwf9HasNoColourFringes) {
    GlyphImage* image = squareImage(1, 10, 2.2f);
    const auto* pixels = reinterpret_cast<const uint32_t*>(image->pixels);
    EXPECT_EQ(pixels[5 * 10 + 5], 0xFFFFFFFFu) << "every sample past the inside cut-off";
    EXPECT_EQ(pixels[0], 0u) << "nothing written outside";
    bool fringed = false;
    for (int k = 0; k < 100; k++) {
        const uint32_t p = pixels[k];
        fringed |= ((p >> 16) & 0xFF) != ((p >> 8) & 0xFF) || ((p >> 8) & 0xFF) != (p & 0xFF);
    }
    EXPECT_TRUE(fringed) << "later content keeps some colour at the edges";
    GlyphImage::release(image);

    image = squareImage(1, 9, 2.2f);
    pixels = reinterpret_cast<const uint32_t*>(image->pixels);
    for (int k = 0; k < 100; k++) {
        const uint32_t p = pixels[k];
        EXPECT_EQ((p >> 16) & 0xFF, (p >> 8) & 0xFF) << k;
        EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF) << k;
    }
    GlyphImage::release(image);
}

}  // namespace
