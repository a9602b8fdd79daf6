// Text fields drawn end to end: DefineEditText characters on a stage, their
// glyph outlines, bullets, masks, backgrounds and borders rasterized into a
// canvas at anti-aliasing factor 4.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "content/ScriptPlayer.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "render/software/RColor.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/text/field/draw/TextDrawScene.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/RichEdit.h"
#include "text/field/glyph/GlyphCache.h"
#include "text/field/glyph/GlyphEngine.h"
#include "render/software/GlyphImage.h"

namespace text_testing {
namespace {

using display_testing::DisplayTreeTest;

constexpr uint32_t kDrawWhite = 0xFFFFFFFF;
constexpr uint32_t kDrawBlue = 0xFF0000FF;
// The square font is character 1.
constexpr uint16_t kDrawFieldId = 10;

class TextFieldDrawTest : public DisplayTreeTest {
protected:
    template <class Body>
    void withScene(int32_t width, int32_t height, Body&& body) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextDrawScene scene(player, list, 10, width, height);
            scene.defineFont(fontTag(squareFont(u" #*\u2022")), "Square");
            body(scene);
        });
    }
};

EditTextSpec drawSpec(const char* text, uint32_t argb = kDrawBlue) {
    EditTextSpec spec;
    spec.text = text;
    spec.argb = argb;
    return spec;
}

// Pixels inside [x0, x1) × [y0, y1) of the colour, the rest of the
// background: whether the canvas shows exactly that.
::testing::AssertionResult onlyRectangle(const TextDrawScene& scene, int32_t x0, int32_t y0, int32_t x1,
                                         int32_t y1, uint32_t colour, uint32_t background) {
    for (int32_t y = 0; y < scene.canvas().height(); y++) {
        for (int32_t x = 0; x < scene.canvas().width(); x++) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            const uint32_t expected = inside ? colour : background;
            if (scene.pixel(x, y) != expected)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                     << scene.pixel(x, y) << ", not " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(TextFieldDrawTest, ASquareGlyphOnWholePixelsCoversExactlyItsPixels) {
    withScene(48, 32, [](TextDrawScene& scene) {
        SObject* node = scene.place(scene.defineEditText(kDrawFieldId, drawSpec("#")), 1);
        scene.paint({node});
        // View at 40 twips (2 px); baseline at 40 + 320 twips (18 px); the
        // square is 200 twips (10 px) on each side above the baseline.
        EXPECT_TRUE(onlyRectangle(scene, 2, 8, 12, 18, kDrawBlue, kDrawWhite));
    });
}

TEST_F(TextFieldDrawTest, GlyphsShowOnlyInsideTheView) {
    withScene(48, 32, [](TextDrawScene& scene) {
        // Squares of 10 px from (2, 8); the view is the bounds less 2 px.
        const struct {
            const char* text;
            SRECT bounds;
            int32_t scrollH;  // twips
            SRECT shown;      // pixels: xmin, xmax, ymin, ymax
        } cases[] = {
            {"###", {0, 500, 0, 640}, 0, {2, 23, 8, 18}},
            {"#", {0, 960, 0, 300}, 0, {2, 12, 8, 13}},
            {"#", {0, 160, 0, 300}, 0, {2, 6, 8, 13}},
            // Scrolled 5 px: the squares are cut at both sides.
            {"###", {0, 500, 0, 640}, 100, {2, 23, 8, 18}},
        };
        uint16_t id = kDrawFieldId;
        for (const auto& c : cases) {
            EditTextSpec spec = drawSpec(c.text);
            spec.bounds = c.bounds;
            SObject* node = scene.place(scene.defineEditText(id, spec), id);
            RichEdit* field = scene.field(node);
            field->setFlags(field->flags() | RichEdit::kHorizontalScroll);
            field->setScrollH(c.scrollH);
            scene.paint({node});
            EXPECT_TRUE(onlyRectangle(scene, c.shown.xmin, c.shown.ymin, c.shown.xmax, c.shown.ymax, kDrawBlue,
                                      kDrawWhite))
                << c.text << " in " << c.bounds.xmax << " x " << c.bounds.ymax << " scrolled " << c.scrollH;
            id++;
        }
    });
}

TEST_F(TextFieldDrawTest, ARunOfMissingGlyphsDrawsNothingAndMakesNoColour) {
    withScene(48, 32, [](TextDrawScene& scene) {
        SObject* node = scene.place(scene.defineEditText(kDrawFieldId, drawSpec("abc")), 1);
        scene.paint({node});
        EXPECT_TRUE(onlyRectangle(scene, 0, 0, 0, 0, kDrawWhite, kDrawWhite));
        ASSERT_NE(node->renderCache(), nullptr);
        EXPECT_EQ(node->renderCache()->edges.edges, nullptr);
        EXPECT_EQ(node->renderCache()->edges.colours, nullptr);
    });
}

TEST_F(TextFieldDrawTest, HalfTransparentTextGetsAPremultipliedTransparentRecord) {
    // Turned, the glyphs fill their outlines with one solid record.
    withScene(48, 48, [](TextDrawScene& scene) {
        SObject* node = scene.place(scene.defineEditText(kDrawFieldId, drawSpec("##", 0x80FF4020)), 1, 0, 40);
        MATRIX turned;
        turned.setFixedRotation(-90 << 16);
        turned.tx = 0;
        turned.ty = 40 * 20;
        node->setMatrix(turned);
        scene.paint({node});
        const RColor* record = node->renderCache()->edges.colours;
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->chainNext, nullptr) << "one record serves the run";
        EXPECT_EQ(record->fillType(), FillType::Solid);
        EXPECT_EQ(record->blendMode, kFillTransparent);
        EXPECT_EQ(record->colour.lane[kLaneRed], 0xFF * 129 >> 8);
        EXPECT_EQ(record->colour.lane[kLaneGreen], 0x40 * 129 >> 8);
        EXPECT_EQ(record->colour.lane[kLaneBlue], 0x20 * 129 >> 8);
        EXPECT_EQ(record->colour.lane[kLaneAlpha], 0x80);
    });
    // Upright, each glyph is a transparent image fill whose covered pixels
    // hold the same premultiplied channels.
    withScene(48, 32, [](TextDrawScene& scene) {
        SObject* node = scene.place(scene.defineEditText(kDrawFieldId, drawSpec("##", 0x80FF4020)), 1);
        scene.paint({node});
        int fills = 0;
        for (const RColor* record = node->renderCache()->edges.colours; record; record = record->chainNext) {
            EXPECT_EQ(record->fillType(), FillType::Bitmap);
            EXPECT_EQ(record->blendMode, kFillTransparent);
            fills++;
        }
        EXPECT_EQ(fills, 2);
        void* value = nullptr;
        uint32_t stamp = 0;
        ASSERT_TRUE(GlyphEngine::get(scene.field(node)->player())->imageCache()->entryByAge(0, &value, &stamp));
        const auto* image = static_cast<const GlyphImage*>(value);
        ASSERT_EQ(image->kind, GlyphImage::kPremultiplied);
        uint32_t centre;
        std::memcpy(&centre, image->pixels + (image->height / 2 * image->width + image->width / 2) * 4, 4);
        EXPECT_EQ(centre, 0x80u << 24 | uint32_t(0xFF * 129 >> 8) << 16 | uint32_t(0x40 * 129 >> 8) << 8 |
                              uint32_t(0x20 * 129 >> 8));
    });
}

TEST_F(TextFieldDrawTest, GlyphImagesAreSharedByGlyphSizeAndPhase) {
    withScene(96, 64, [](TextDrawScene& scene) {
        SObject* whole = scene.place(scene.defineEditText(kDrawFieldId, drawSpec("###")), 1);
        scene.paint({whole});
        GlyphCache* cache = GlyphEngine::get(scene.field(whole)->player())->imageCache();
        EXPECT_EQ(cache->entryCount(), 1u) << "three draws of one image";
        // Half a pixel to the right: another sub-pixel phase.
        SObject* shifted = scene.place(scene.defineEditText(kDrawFieldId + 1, drawSpec("#")), 2, 10, 640);
        scene.paint({whole, shifted});
        EXPECT_EQ(cache->entryCount(), 2u);
        SObject* blue = scene.place(scene.defineEditText(kDrawFieldId + 2, drawSpec("#", 0xFF00FF00)), 3, 0, 640);
        scene.paint({whole, shifted, blue});
        EXPECT_EQ(cache->entryCount(), 3u) << "a colour of its own";
    });
}

TEST_F(TextFieldDrawTest, APasswordFieldDrawsOneMaskPerCharacter) {
    withScene(96, 32, [](TextDrawScene& scene) {
        EditTextSpec spec;
        spec.text = "abc";
        spec.flags |= kEditPassword;
        SObject* node = scene.place(scene.defineEditText(kDrawFieldId, spec), 1);
        scene.paint({node});
        // Three squares of 10 px, one every 10 px, from x = 2.
        EXPECT_TRUE(onlyRectangle(scene, 2, 8, 32, 18, kDrawBlue, kDrawWhite));
    });
}

TEST_F(TextFieldDrawTest, BorderAndBackgroundDrawOnlyWhatIsAsked) {
    withScene(32, 24, [](TextDrawScene& scene) {
        constexpr uint32_t kGrey = 0xFF808080;
        EditTextSpec spec;
        spec.flags = kEditHasFont | kEditUseOutlines;
        spec.bounds = {0, 400, 0, 200};
        SObject* plain = scene.place(scene.defineEditText(kDrawFieldId, spec), 1);
        RichEdit* field = scene.field(plain);
        field->setBorderColor(0xFFFF0000);
        field->setBackgroundColor(0xFF00FF00);
        struct Case {
            uint32_t flags;
            uint32_t edge;      // pixel (0, 0)
            uint32_t interior;  // pixel (5, 5)
        };
        const Case cases[] = {
            {RichEdit::kBorder, 0xFFFF0000, kGrey},
            {RichEdit::kBackground, 0xFF00FF00, 0xFF00FF00},
            {RichEdit::kBorder | RichEdit::kBackground, 0xFFFF0000, 0xFF00FF00},
            {0, kGrey, kGrey},
        };
        for (const Case& c : cases) {
            field->setFlags((field->flags() & ~(RichEdit::kBorder | RichEdit::kBackground)) | c.flags);
            scene.paint({plain}, kGrey);
            EXPECT_EQ(scene.pixel(0, 0), c.edge) << c.flags;
            EXPECT_EQ(scene.pixel(19, 9), c.edge) << c.flags << ": the frame's far corner";
            EXPECT_EQ(scene.pixel(5, 5), c.interior) << c.flags;
            EXPECT_EQ(scene.pixel(25, 5), kGrey) << "outside the field";
        }
    });
}

TEST_F(TextFieldDrawTest, ADeviceFontFieldFillsItsBackgroundOpaque) {
    withScene(32, 24, [](TextDrawScene& scene) {
        EditTextSpec spec;
        spec.flags = kEditHasFont;
        spec.bounds = {0, 400, 0, 200};
        SObject* node = scene.place(scene.defineEditText(kDrawFieldId, spec), 1);
        RichEdit* field = scene.field(node);
        field->setBackgroundColor(0x80FF0000);
        field->setFlags(field->flags() | RichEdit::kBackground);
        scene.paint({node}, 0xFF808080);
        EXPECT_EQ(scene.pixel(5, 5), 0xFFFF0000) << "half-transparent red fills opaque red";
        EXPECT_EQ(scene.pixel(25, 5), 0xFF808080);
    });
}

TEST_F(TextFieldDrawTest, ABulletShowsOnTheFirstLineOfItsParagraphOnly) {
    withScene(64, 64, [](TextDrawScene& scene) {
        EditTextSpec spec;
        spec.text = "<li># # #</li>";
        spec.bounds = {0, 1200, 0, 1200};
        spec.flags |= kEditHtml | kEditMultiline | kEditWordWrap;
        SObject* node = scene.place(scene.defineEditText(kDrawFieldId, spec), 1);
        RichEdit* field = scene.field(node);
        ASSERT_GE(field->lineCount(), 2) << "the paragraph wraps";
        const int32_t textX = field->charX(0, 0, false, nullptr);
        ASSERT_EQ(field->charX(1, 0, false, nullptr), textX);
        scene.paint({node});
        // The bullet stands 360 twips (18 px) left of the text, in the middle
        // of each line's square row.
        const int32_t bulletPixelX = (textX - 360) / 20 + 5;
        EXPECT_EQ(scene.pixel(bulletPixelX, 13), kDrawBlue) << "first line";
        EXPECT_EQ(scene.pixel(bulletPixelX, 33), kDrawWhite) << "second line";
        EXPECT_EQ(scene.pixel(textX / 20 + 5, 33), kDrawBlue) << "the second line's text";
    });
}

}  // namespace
}  // namespace text_testing

namespace text_testing {
namespace {

// A turned or skewed field: pixels well outside its view stay background
// though a glyph runs past the view there; pixels well inside both the view
// and a glyph are the glyph's colour.
TEST_F(TextFieldDrawTest, GlyphsOfATurnedOrSkewedFieldShowOnlyInsideItsView) {
    withScene(48, 48, [](TextDrawScene& scene) {
        const double turn = std::numbers::pi / 6;
        const struct {
            const char* name;
            double a, b, c, d;
            int32_t tx, ty;  // twips
        } cases[] = {
            {"turned", std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn), 400, 40},
            {"skewed", 1, 0, 0.5, 1, 60, 60},
        };
        // The third square (440 .. 640 twips) runs past the view's right
        // side (460).
        const SRECT view{40, 460, 40, 600};
        const SRECT squares{40, 640, 160, 360};
        uint16_t id = kDrawFieldId;
        for (const auto& c : cases) {
            EditTextSpec spec = drawSpec("###");
            spec.bounds = {0, 500, 0, 640};
            SObject* node = scene.place(scene.defineEditText(id, spec), id);
            MATRIX matrix;
            matrix.setIdentity(MatrixForm::Float);
            matrix.setValues(c.a, c.b, c.c, c.d, c.tx, c.ty);
            node->setMatrix(matrix);
            scene.paint({node});

            const double det = c.a * c.d - c.b * c.c;
            int shownInside = 0;
            for (int32_t y = 0; y < 48; y++) {
                for (int32_t x = 0; x < 48; x++) {
                    // The pixel's centre in the field's twips.
                    const double px = (x + 0.5) * 20 - c.tx;
                    const double py = (y + 0.5) * 20 - c.ty;
                    const double fx = (c.d * px - c.c * py) / det;
                    const double fy = (-c.b * px + c.a * py) / det;
                    // Distance inside (positive) or outside (negative) a
                    // rectangle, in twips along the field's axes.
                    const auto depth = [&](const SRECT& r) {
                        return std::min({fx - r.xmin, r.xmax - fx, fy - r.ymin, r.ymax - fy});
                    };
                    constexpr double kMargin = 40;  // two pixels
                    if (depth(view) < -kMargin) {
                        EXPECT_EQ(scene.pixel(x, y), kDrawWhite) << c.name << " at " << x << ", " << y;
                    } else if (depth(view) > kMargin && depth(squares) > kMargin) {
                        EXPECT_EQ(scene.pixel(x, y), kDrawBlue) << c.name << " at " << x << ", " << y;
                        shownInside++;
                    }
                }
            }
            EXPECT_GT(shownInside, 20) << c.name;
            id++;
        }
    });
}

}  // namespace
}  // namespace text_testing
