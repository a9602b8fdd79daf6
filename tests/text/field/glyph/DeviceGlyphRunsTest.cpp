// The text engine's glyph fill and its runs of positioned font-engine
// glyphs (Nimbus Sans, DefineFont4): where each glyph lands, which images
// the cache shares, and the sub-pixel phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "content/FontCharacter.h"
#include "display/edges/ShapeEdges.h"
#include "display/geometry/Matrix.h"
#include "render/software/GlyphImage.h"
#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/glyph/DeviceGlyphRuns.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/TextRenderState.h"

namespace {

// A pixel in the runs' 1/2048 pixel units.
constexpr int32_t kDevicePen = 2048;

class DeviceGlyphRunsTest : public text_testing::TextFieldTest {
protected:
    // body(engine, font, items, glyph of 'H'), the items over a canvas.
    template <class Body>
    void withItems(Body&& body) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            FontCharacter* font =
                text_testing::defineFont(movie, text_testing::nimbusSansTag(), text_testing::kNimbusFace);
            ASSERT_NE(font, nullptr);
            const uint16_t glyph = font->glyphForChar('H');
            ASSERT_NE(glyph, FontCharacter::kNoGlyph);
            RenderHost host;
            Rasterizer rasterizer(host);
            PixelCanvas canvas(64, 64, kCanvasFormat8888);
            rasterizer.setup(&canvas, nullptr, 4);
            NodeEdges items(host);
            items.renderTarget = &rasterizer;
            m_player = &player;
            body(*GlyphEngine::get(&player), *font, items, glyph);
            if (m_paint) {
                ASSERT_TRUE(canvas.lock(nullptr, 0));
                rasterizer.setup(&canvas, nullptr, 4);
                rasterizer.resetEdges();
                rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
                rasterizer.addShape(items.edges, items.colours, nullptr, nullptr);
                rasterizer.finish();
                canvas.unlock(0);
                RColor* runs = findGlyphFill(items, FillType::GreyGlyphs);
                if (runs == nullptr)
                    runs = findGlyphFill(items, FillType::SubpixelGlyphs);
                m_paint(canvas, *runs->glyphRuns());
            }
        });
    }

    CorePlayer* m_player = nullptr;
    // Called with the painted canvas after the body.
    std::function<void(const PixelCanvas&, const GlyphRunList&)> m_paint;

    static const GlyphRunList& runsOf(NodeEdges& items, FillType kind) {
        RColor* fill = findGlyphFill(items, kind);
        EXPECT_NE(fill, nullptr);
        return *fill->glyphRuns();
    }

    static MATRIX identity() {
        MATRIX m;
        m.setIdentity(MatrixForm::Float);
        return m;
    }
};

TEST_F(DeviceGlyphRunsTest, TheLineFillIsSubpixelOnlyOnAnLcdDisplay) {
    withItems([](GlyphEngine& engine, FontCharacter&, NodeEdges& items, uint16_t) {
        const SRECT bounds{1, 99, -3, 41};
        EXPECT_FALSE(prepareEngineGlyphItem(engine, items, bounds, false)) << "CRT";
        EXPECT_EQ(items.colours->fillType(), FillType::GreyGlyphs);
        engine.setDisplayMode(GlyphEngine::kLcd);
        EXPECT_FALSE(prepareEngineGlyphItem(engine, items, bounds, true)) << "forced to gray";
        EXPECT_EQ(items.colours->fillType(), FillType::GreyGlyphs);
        EXPECT_TRUE(prepareEngineGlyphItem(engine, items, bounds, false));
        EXPECT_EQ(items.colours->fillType(), FillType::SubpixelGlyphs);
        engine.setDisplayMode(GlyphEngine::kCrt);
    });
}

// Turned a quarter (a = 0, b != 0), fitted glyphs snap to whole pixels:
// pens a quarter pixel apart share one image; unfitted ones keep their
// quarter and do not.
TEST_F(DeviceGlyphRunsTest, AQuarterTurnedFittedRunSnapsToWholePixels) {
    withItems([](GlyphEngine& engine, FontCharacter& font, NodeEdges& items, uint16_t glyph) {
        prepareEngineGlyphItem(engine, items, {0, 256, 0, 256}, false);
        const float turned[4] = {0, 16, -16, 0};
        const DeviceGlyph pens[2] = {{10 * kDevicePen, 20 * kDevicePen, glyph},
                                     {10 * kDevicePen + kDevicePen / 4, 20 * kDevicePen, glyph}};
        for (bool fit : {true, false}) {
            items.colours->glyphRuns()->clear();
            ASSERT_EQ(drawDeviceGlyphRun(engine, items, font, pens, 2, identity(), turned, 0xFF000000, fit, false), 2);
            const GlyphRunList& runs = runsOf(items, FillType::GreyGlyphs);
            if (fit) {
                EXPECT_EQ(runs.run(0).image, runs.run(1).image);
                EXPECT_EQ(runs.run(0).x0, runs.run(1).x0);
            } else {
                EXPECT_NE(runs.run(0).image, runs.run(1).image);
            }
        }
    });
}

TEST_F(DeviceGlyphRunsTest, WholePixelsApartShareAnImageUnlessTheRunIsTurned) {
    withItems([](GlyphEngine& engine, FontCharacter& font, NodeEdges& items, uint16_t glyph) {
        prepareEngineGlyphItem(engine, items, {0, 256, 0, 256}, false);
        const DeviceGlyph pens[3] = {{10 * kDevicePen, 20 * kDevicePen, glyph},
                                     {13 * kDevicePen, 20 * kDevicePen, glyph},
                                     {16 * kDevicePen + kDevicePen / 2, 20 * kDevicePen, glyph}};
        const float upright[4] = {16, 0, 0, 16};
        ASSERT_EQ(drawDeviceGlyphRun(engine, items, font, pens, 3, identity(), upright, 0xFF000000, false, false), 3);
        const GlyphRunList& runs = runsOf(items, FillType::GreyGlyphs);
        EXPECT_EQ(runs.run(0).image, runs.run(1).image);
        EXPECT_EQ(runs.run(1).x0 - runs.run(0).x0, 3);
        EXPECT_NE(runs.run(0).image, runs.run(2).image) << "another half pixel";
        EXPECT_EQ(runs.run(0).image->refCount, 3) << "the cache and two runs";

        // Both a and b set: rendered for each draw, never cached.
        items.colours->glyphRuns()->clear();
        const float slanted[4] = {14, 8, -8, 14};
        ASSERT_EQ(drawDeviceGlyphRun(engine, items, font, pens, 2, identity(), slanted, 0xFF000000, false, false), 2);
        EXPECT_NE(runs.run(0).image, runs.run(1).image);
        EXPECT_EQ(runs.run(0).image->refCount, 1);
    });
}

TEST_F(DeviceGlyphRunsTest, SubpixelRunsKeepTheThirdAsTheirPhase) {
    withItems([](GlyphEngine& engine, FontCharacter& font, NodeEdges& items, uint16_t glyph) {
        engine.setDisplayMode(GlyphEngine::kLcd);
        ASSERT_TRUE(prepareEngineGlyphItem(engine, items, {0, 256, 0, 256}, false));
        engine.setDisplayMode(GlyphEngine::kCrt);
        // Pens land on quarters, then on sixths: 10 is 60 sixths (phase 0),
        // 10.25 rounds to 62 (phase 1), 10.75 to 65 (phase 2 and a sixth).
        const DeviceGlyph pens[3] = {{10 * kDevicePen, 20 * kDevicePen, glyph},
                                     {10 * kDevicePen + kDevicePen / 4, 20 * kDevicePen, glyph},
                                     {10 * kDevicePen + kDevicePen * 3 / 4, 20 * kDevicePen, glyph}};
        const float upright[4] = {16, 0, 0, 16};
        ASSERT_EQ(drawDeviceGlyphRun(engine, items, font, pens, 3, identity(), upright, 0xFF000000, false, true), 3);
        const GlyphRunList& runs = runsOf(items, FillType::SubpixelGlyphs);
        for (int i = 0; i < 3; i++) {
            const GlyphRun& run = runs.run(i);
            EXPECT_EQ(run.phase, i);
            EXPECT_EQ(run.x0, runs.run(0).x0) << "one whole pixel";
            EXPECT_EQ(run.x1 - run.x0, run.image->width + (i != 0 ? 1 : 0));
            EXPECT_EQ(run.image->kind, GlyphImage::kSubpixel);
        }
        EXPECT_EQ(runs.run(1).image, runs.run(0).image) << "one image, shifted by a third";
        EXPECT_NE(runs.run(2).image, runs.run(0).image) << "rendered a sixth further";
        // No gray fill: nothing to queue into.
        EXPECT_EQ(drawDeviceGlyphRun(engine, items, font, pens, 3, identity(), upright, 0xFF000000, false, false), 0);
    });
}

// Outside the glyph renderer a font-engine glyph draws from its outline:
// the H at 20 pixels (400 twips) on its baseline at row 30 from x = 10.
TEST_F(DeviceGlyphRunsTest, AGlyphDrawnFromItsOutlineStandsOnItsBaseline) {
    m_paint = [](const PixelCanvas& canvas, const GlyphRunList&) {
        SRECT ink{canvas.width(), 0, canvas.height(), 0};
        for (int32_t y = 0; y < canvas.height(); y++) {
            for (int32_t x = 0; x < canvas.width(); x++) {
                if ((canvas.pixel32(x, y) & 0xFF) < 0x80) {
                    ink.xmin = std::min(ink.xmin, x);
                    ink.xmax = std::max(ink.xmax, x + 1);
                    ink.ymin = std::min(ink.ymin, y);
                    ink.ymax = std::max(ink.ymax, y + 1);
                }
            }
        }
        EXPECT_EQ(ink.ymax, 30);
        EXPECT_NEAR(ink.ymax - ink.ymin, 14, 1) << "the cap height";
        EXPECT_NEAR(ink.xmin, 11, 1);
        EXPECT_NEAR(ink.xmax - ink.xmin, 12, 2);
        // Between the stems above the bar.
        EXPECT_EQ(canvas.pixel32((ink.xmin + ink.xmax) / 2, ink.ymin + 2) & 0xFFFFFF, 0xFFFFFFu);
    };
    withItems([this](GlyphEngine& engine, FontCharacter& font, NodeEdges& items, uint16_t glyph) {
        // The run fill only gives the paint a fill to read runs from.
        prepareEngineGlyphItem(engine, items, {0, 4, 0, 4}, false);
        RColor* black = new RColor();
        black->setSolid(nullptr, 0, 0, 0, 255);
        black->orderKey = items.colours->orderKey + 1;
        black->chainNext = items.colours;
        items.colours = black;
        MATRIX matrix;
        matrix.setIdentity(MatrixForm::Float);
        matrix.setValues(400.0 / 20480 * 4 / 20, 0, 0, 400.0 / 20480 * 4 / 20, 10 * 4, 30 * 4);
        font.drawGlyph(*m_player, items, black, glyph, matrix);
        EXPECT_NE(items.edges, nullptr);
    });
    m_paint = nullptr;
}

// Painted, the glyph's ink lies inside its run's box, gray and sub-pixel.
TEST_F(DeviceGlyphRunsTest, RunsPaintTheirGlyphsInsideTheirBoxes) {
    for (bool subpixel : {false, true}) {
        m_paint = [subpixel](const PixelCanvas& canvas, const GlyphRunList& runs) {
            ASSERT_EQ(runs.count(), 1);
            const GlyphRun& run = runs.run(0);
            int32_t inside = 0, outside = 0;
            for (int32_t y = 0; y < canvas.height(); y++) {
                for (int32_t x = 0; x < canvas.width(); x++) {
                    const bool ink = (canvas.pixel32(x, y) & 0xFFFFFF) != 0xFFFFFF;
                    const bool within = x >= run.x0 && x < run.x1 && y >= run.y0 && y < run.y1;
                    (within ? inside : outside) += ink ? 1 : 0;
                }
            }
            EXPECT_GT(inside, 20) << subpixel;
            EXPECT_EQ(outside, 0) << subpixel;
            // The H stands on its baseline at row 30, 12 pixels tall.
            EXPECT_EQ(run.y1, 30) << subpixel;
            EXPECT_NEAR(run.y0, 18, 1) << subpixel;
        };
        withItems([subpixel](GlyphEngine& engine, FontCharacter& font, NodeEdges& items, uint16_t glyph) {
            engine.setDisplayMode(subpixel ? GlyphEngine::kLcd : GlyphEngine::kCrt);
            prepareEngineGlyphItem(engine, items, {0, 256, 0, 256}, false);
            engine.setDisplayMode(GlyphEngine::kCrt);
            const DeviceGlyph pen{10 * kDevicePen, 30 * kDevicePen, glyph};
            const float upright[4] = {16, 0, 0, 16};
            ASSERT_EQ(drawDeviceGlyphRun(engine, items, font, &pen, 1, identity(), upright, 0xFF000000, true, subpixel),
                      1);
        });
    }
    m_paint = nullptr;
}

}  // namespace
