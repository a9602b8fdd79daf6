// The glyph renderer's state for one text object: what the text matrix
// gives (pixel matrix, scales, rotation) on a target anti-aliased by 4, the
// glyph fill prepare chooses and reuses, whether a node asks for advanced
// glyphs, and where renderGlyph queues a glyph.
#include <gtest/gtest.h>

#include <cmath>

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "display/edges/ShapeEdges.h"
#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/RasterTarget.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/text/field/draw/TextDrawScene.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/RichEdit.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/NodeTextSettings.h"
#include "text/field/glyph/TextRenderState.h"

namespace text_testing {
namespace {

constexpr int32_t kStateAa = 4;
constexpr double kStatePi = 3.14159265358979;

// A field of DejaVu Sans on a scene, and a rasterizer over a canvas of its
// own for the state's glyph fill.
class TextRenderStateTest : public display_testing::DisplayTreeTest {
protected:
    template <class Body>
    void withField(Body&& body) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextDrawScene scene(player, list, 10, 64, 32);
            scene.defineFont(dejaVuSansTag(), kDejaVuFace);
            EditTextSpec spec;
            spec.fontId = scene.movie()->findFontCharacter(kDejaVuFace, 0, false)->id();
            spec.height = 240;
            spec.text = "Ab";
            spec.bounds = {0, 1000, 0, 400};
            SObject* node = scene.place(scene.defineEditText(30, spec), 30);
            RichEdit* field = scene.field(node);
            RenderHost host;
            Rasterizer rasterizer(host);
            PixelCanvas canvas(64, 32, kCanvasFormat8888);
            rasterizer.setup(&canvas, nullptr, kStateAa);
            NodeEdges items(host);
            items.renderTarget = &rasterizer;
            body(player, *node, *field, items);
        });
    }

    // Field twips to sub-pixels: turned by `degrees`, scaled, moved by
    // (x, y) pixels.
    static MATRIX textMatrix(double scale, double degrees, double x, double y) {
        const double r = degrees * kStatePi / 180;
        const double k = scale * kStateAa / 20;
        MATRIX m;
        m.setIdentity(MatrixForm::Float);
        m.setValues(k * std::cos(r), k * std::sin(r), -k * std::sin(r), k * std::cos(r), int32_t(x * kStateAa),
                    int32_t(y * kStateAa));
        return m;
    }
};

TEST_F(TextRenderStateTest, TheTextMatrixGivesPixelsScalesAndRotation) {
    withField([](CorePlayer& player, SObject& node, RichEdit& field, NodeEdges& items) {
        struct Case {
            double scale, degrees, x, y;
        } const cases[] = {{1, 0, 0, 0}, {2, 0, 10, 5}, {1, 30, 4, 0}, {1.5, -90, 0, 8}};
        for (const Case& c : cases) {
            TextRenderState state;
            const MATRIX m = textMatrix(c.scale, c.degrees, c.x, c.y);
            state.init(GlyphEngine::get(&player), &node, &field, m, m, &items);
            EXPECT_EQ(state.antialiasFactor, kStateAa);
            EXPECT_NEAR(state.scaleX, c.scale, 1e-5) << c.degrees;
            EXPECT_NEAR(state.scaleY, c.scale, 1e-5) << c.degrees;
            EXPECT_NEAR(state.rotation, c.degrees * kStatePi / 180, 1e-5);
            EXPECT_NEAR(state.a, m.getA() / kStateAa, 1e-7);
            EXPECT_FLOAT_EQ(state.tx, float(c.x));
            EXPECT_FLOAT_EQ(state.ty, float(c.y));
            EXPECT_EQ(state.subpixelMode, TextRenderState::kUnprepared);
        }
    });
}

TEST_F(TextRenderStateTest, PrepareChoosesTheFillKindAndReusesIt) {
    withField([](CorePlayer& player, SObject& node, RichEdit& field, NodeEdges& items) {
        GlyphEngine* engine = GlyphEngine::get(&player);
        struct Case {
            GlyphEngine::DisplayMode display;
            bool forceGray;
            double degrees;
            FillType expected;
        } const cases[] = {
            {GlyphEngine::kCrt, false, 0, FillType::GreyGlyphs},
            {GlyphEngine::kLcd, false, 0, FillType::SubpixelGlyphs},
            {GlyphEngine::kLcd, true, 0, FillType::GreyGlyphs},
            {GlyphEngine::kLcd, false, 30, FillType::GreyGlyphs},
        };
        for (const Case& c : cases) {
            engine->setDisplayMode(c.display);
            items.clear();
            TextRenderState state;
            const MATRIX m = textMatrix(1, c.degrees, 2, 3);
            state.init(engine, &node, &field, m, m, &items);
            RColor* fill = state.prepare(false, c.forceGray, true);
            ASSERT_NE(fill, nullptr);
            EXPECT_EQ(fill->fillType(), c.expected);
            EXPECT_EQ(items.colours, fill);
            EXPECT_NE(items.edges, nullptr) << "the fill covers the bounds";
            EXPECT_EQ(state.prepare(false, c.forceGray, true), fill) << "reused";
            EXPECT_NE(state.prepare(false, c.forceGray, false), fill) << "a new one without reuse";
        }
        engine->setDisplayMode(GlyphEngine::kCrt);
    });
}

TEST_F(TextRenderStateTest, BoundsAreTheFieldsGrownAndMapped) {
    withField([](CorePlayer& player, SObject& node, RichEdit& field, NodeEdges& items) {
        TextRenderState state;
        const MATRIX m = textMatrix(1, 0, 0, 0);
        state.init(GlyphEngine::get(&player), &node, &field, m, m, &items);
        EXPECT_EQ(state.prepare(true, false, false), nullptr);
        EXPECT_EQ(items.colours, nullptr) << "bounds only";
        SRECT expected = field.computeAutoSizeBounds();
        expected.inset(-TextRenderState::kBoundsMargin);
        SRECT mapped;
        m.transformRect(expected, mapped);
        EXPECT_EQ(state.bounds.xmin, mapped.xmin);
        EXPECT_EQ(state.bounds.xmax, mapped.xmax);
        EXPECT_EQ(state.bounds.ymin, mapped.ymin);
        EXPECT_EQ(state.bounds.ymax, mapped.ymax);

        TextRenderState nodeless;
        nodeless.init(GlyphEngine::get(&player), nullptr, nullptr, m, m, &items);
        EXPECT_TRUE(nodeless.computeBounds().isEmpty());
        EXPECT_EQ(nodeless.prepare(false, false, false), nullptr);
    });
}

TEST_F(TextRenderStateTest, ANodeAsksForAdvancedGlyphsBelowFactorFive) {
    withField([](CorePlayer&, SObject& node, RichEdit& field, NodeEdges&) {
        field.textSettings().antiAliasType = NodeTextSettings::kNormal;
        EXPECT_FALSE(usesAdvancedGlyphs(node));
        field.textSettings().antiAliasType = NodeTextSettings::kAdvanced;
        EXPECT_TRUE(usesAdvancedGlyphs(node));
        RasterTarget* surface = node.renderSurface();
        surface->setAntialiasFactor(5);
        EXPECT_FALSE(usesAdvancedGlyphs(node)) << "factor 5";
        surface->setAntialiasFactor(kTextDrawAa);
        // The content's override wins over the field.
        node.character()->movie()->setAntiAliasOverride(NodeTextSettings::kNormal);
        EXPECT_FALSE(usesAdvancedGlyphs(node));
        node.character()->movie()->setAntiAliasOverride(NodeTextSettings::kNoOverride);
    });
}

TEST_F(TextRenderStateTest, GlyphsQueueAtTheirSnappedPixelOrigins) {
    withField([](CorePlayer& player, SObject& node, RichEdit& field, NodeEdges& items) {
        FontCharacter* font = node.character()->movie()->findFontCharacter(kDejaVuFace, 0, false);
        ASSERT_NE(font, nullptr);
        struct Case {
            int32_t gridFit;
            double degrees;
            float expectedX, expectedY, expectedRotation;
        } const cases[] = {
            // The pen at (106, 100) twips lands on (10 + 5.3, 4 + 5) pixels.
            {NodeTextSettings::kGridPixel, 0, 15.75f, 9, 0},
            {NodeTextSettings::kGridNone, 0, 15.5f, 9, 0},
            // 0.0005 radians: nothing under grid fitting, kept without.
            {NodeTextSettings::kGridPixel, 0.0005 * 180 / kStatePi, 15.75f, 9, 0},
            {NodeTextSettings::kGridNone, 0.0005 * 180 / kStatePi, 15.5f, 9, 0.0005f},
        };
        for (const Case& c : cases) {
            items.clear();
            field.textSettings().gridFitType = c.gridFit;
            TextRenderState state;
            const MATRIX m = textMatrix(1, c.degrees, 10, 4);
            state.init(GlyphEngine::get(&player), &node, &field, m, m, &items);
            EXPECT_FALSE(renderGlyph(state, *font, 'A', 0xFF000000, 240, 106, 100)) << "not prepared";
            RColor* fill = state.prepare(false, false, false);
            ASSERT_NE(fill, nullptr);
            ASSERT_TRUE(renderGlyph(state, *font, 'A', 0xFF000000, 240, 106, 100));
            ASSERT_EQ(fill->glyphRuns()->count(), 1);
            const GlyphRun& run = fill->glyphRuns()->run(0);
            EXPECT_EQ(run.originX, c.expectedX) << c.gridFit << " " << c.degrees;
            EXPECT_EQ(run.originY, c.expectedY);
            EXPECT_NEAR(run.rotation, c.expectedRotation, 1e-6);
            EXPECT_EQ(run.quarterSize, 48);
            EXPECT_EQ(run.charCode, 'A');
        }
    });
}

}  // namespace
}  // namespace text_testing
