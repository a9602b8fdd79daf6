// Text fields with advanced anti-aliasing drawn end to end: the field's
// runs go through the glyph renderer into its node's glyph fill, and the
// rasterizer builds the glyph images while it paints. Fields of DejaVu Sans
// (DefineFont3) at 12 and 24 pixels under each grid fit and one turned by
// 30 degrees, on a CRT (gray) and an LCD (sub-pixel) display, compared with
// images of this renderer's own build (tolerance 1: square roots, sines and
// cosines come from libm), and painted alike by one and by several threads.
// A line of Han and Hiragana characters of a font made here is hinted to
// the pixel grid where it is fitted. RENDER_UPDATE_REFERENCES=1 writes the
// references anew.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"
#include "tests/text/field/draw/TextDrawScene.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/RichEdit.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/NodeTextSettings.h"
#include "tools/swfgen/SwfFontWriter.h"

namespace text_testing {
namespace {

using AdvancedFieldSceneTest = display_testing::DisplayTreeTest;

constexpr int32_t kAdvancedSceneWidth = 320;
constexpr int32_t kAdvancedSceneHeight = 200;

struct AdvancedSceneField {
    uint16_t heightTwips;
    int32_t gridFit;
    double degrees;
    int32_t x, y;  // twips
    uint32_t argb;
    const char* text;
};

// The fields of the scene, placed and set to advanced anti-aliasing (or
// left normal).
std::vector<SObject*> placeAdvancedFields(TextDrawScene& scene, bool advanced) {
    const uint16_t fontId = scene.movie()->findFontCharacter(kDejaVuFace, 0, false)->id();
    static const AdvancedSceneField fields[] = {
        {240, NodeTextSettings::kGridPixel, 0, 100, 100, 0xFF202830, "Pixel fit 12 px: 2048!"},
        {240, NodeTextSettings::kGridNone, 0, 100, 500, 0xFF202830, "No fit 12 px: 2048!"},
        {240, NodeTextSettings::kGridSubpixel, 0, 106, 900, 0xFF202830, "Sub-pixel 12 px: 2048!"},
        {480, NodeTextSettings::kGridPixel, 0, 100, 1300, 0xFF7A2010, "Glyphs 24 px"},
        {480, NodeTextSettings::kGridNone, 0, 100, 2000, 0xFF105020, "Glyphs 24 px"},
        {480, NodeTextSettings::kGridSubpixel, 0, 3300, 1300, 0xFF202830, "Sub 24"},
        {360, NodeTextSettings::kGridPixel, 30, 4300, 2000, 0xFF1030A0, "Turned 30"},
    };
    std::vector<SObject*> nodes;
    uint16_t id = 20;
    for (const AdvancedSceneField& f : fields) {
        EditTextSpec spec;
        spec.fontId = fontId;
        spec.height = f.heightTwips;
        spec.argb = f.argb;
        spec.text = f.text;
        spec.bounds = {0, 6000, 0, f.heightTwips * 2};
        SObject* node = scene.place(scene.defineEditText(id, spec), id, f.x, f.y);
        if (f.degrees != 0) {
            const double r = f.degrees * 3.14159265358979 / 180;
            MATRIX turned;
            turned.setIdentity(MatrixForm::Float);
            turned.setValues(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), f.x, f.y);
            node->setMatrix(turned);
        }
        RichEdit* field = scene.field(node);
        field->textSettings().antiAliasType = advanced ? NodeTextSettings::kAdvanced : NodeTextSettings::kNormal;
        field->textSettings().gridFitType = f.gridFit;
        nodes.push_back(node);
        id++;
    }
    return nodes;
}

// The scene's pixels, painted by the pool's threads when one is given.
std::vector<uint8_t> paintAdvancedScene(CorePlayer& player, DisplayList& list, bool lcd, RenderThreadPool* pool,
                                        bool advanced = true) {
    TextDrawScene scene(player, list, 10, kAdvancedSceneWidth, kAdvancedSceneHeight);
    scene.defineFont(dejaVuSansTag(), kDejaVuFace);
    GlyphEngine::get(&player)->setDisplayMode(lcd ? GlyphEngine::kLcd : GlyphEngine::kCrt);
    list.renderHost().setRenderThreads(pool);
    scene.paint(placeAdvancedFields(scene, advanced), 0xFFF4F0E8);
    list.renderHost().setRenderThreads(nullptr);
    const RgbaImage image = imageOfCanvas(scene.canvas());
    return image.pixels;
}

TEST_F(AdvancedFieldSceneTest, FieldsMatchTheReferencesAndThreadsPaintAlike) {
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
    for (bool lcd : {false, true}) {
        std::vector<uint8_t> alone, banded;
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            alone = paintAdvancedScene(player, list, lcd, nullptr);
        });
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            banded = paintAdvancedScene(player, list, lcd, &pool);
        });
        ASSERT_EQ(alone.size(), size_t(kAdvancedSceneWidth * kAdvancedSceneHeight * 4));
        EXPECT_EQ(alone, banded) << "lcd " << lcd;
        const RgbaImage image{kAdvancedSceneWidth, kAdvancedSceneHeight, alone};
        const std::string name = lcd ? "advanced-fields-lcd.png" : "advanced-fields-gray.png";
        EXPECT_TRUE(writePng(::testing::TempDir() + name, image));
        const std::optional<size_t> off = bytesOffReference(image, std::string(GLYPH_RUN_REFERENCES) + "/" + name, 1);
        ASSERT_TRUE(off.has_value()) << "no reference " << name;
        EXPECT_EQ(*off, 0u) << name;
    }
}

// The same fields drawn normally: cached glyph images (bitmap fills) and,
// turned, outlines (solid fills). Each paint thread paints its own view of
// every fill, so bands give the bytes one thread gives.
TEST_F(AdvancedFieldSceneTest, NormalFieldsPaintAlikeOnBands) {
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
    std::vector<uint8_t> alone, banded;
    withDisplayList([&](CorePlayer& player, DisplayList& list) {
        alone = paintAdvancedScene(player, list, false, nullptr, false);
    });
    withDisplayList([&](CorePlayer& player, DisplayList& list) {
        banded = paintAdvancedScene(player, list, false, &pool, false);
    });
    ASSERT_EQ(alone.size(), size_t(kAdvancedSceneWidth * kAdvancedSceneHeight * 4));
    EXPECT_TRUE(alone == banded);
}

}  // namespace
// ---- Pixel fit with the font's alignment analysed ----

constexpr int32_t kFitSceneWidth = 240;
constexpr int32_t kFitSceneHeight = 60;

// DejaVu Sans with its alignment zones found (the analysis switch on): at
// pixel fit each glyph's stems snap and its span is rounded, and the pen
// goes on by the glyph as drawn; without fit the same line as it comes.
std::vector<uint8_t> paintFittedScene(CorePlayer& player, DisplayList& list) {
    TextDrawScene scene(player, list, 10, kFitSceneWidth, kFitSceneHeight);
    scene.defineFont(dejaVuSansTag(), kDejaVuFace);
    const uint16_t fontId = scene.movie()->findFontCharacter(kDejaVuFace, 0, false)->id();
    GlyphEngine* engine = GlyphEngine::get(&player);
    engine->setDisplayMode(GlyphEngine::kCrt);
    engine->setFontAnalysis(true);
    std::vector<SObject*> nodes;
    uint16_t id = 20;
    for (const int32_t gridFit : {NodeTextSettings::kGridPixel, NodeTextSettings::kGridNone}) {
        EditTextSpec spec;
        spec.fontId = fontId;
        spec.height = 240;
        spec.argb = 0xFF202830;
        spec.text = "minimum illicit 2048 HHH";
        spec.bounds = {0, 4600, 0, 480};
        SObject* node = scene.place(scene.defineEditText(id, spec), id, 100, 100 + (id - 20) * 500);
        RichEdit* field = scene.field(node);
        field->textSettings().antiAliasType = NodeTextSettings::kAdvanced;
        field->textSettings().gridFitType = gridFit;
        nodes.push_back(node);
        id++;
    }
    scene.paint(nodes, 0xFFFFFFFF);
    engine->setFontAnalysis(false);
    return imageOfCanvas(scene.canvas()).pixels;
}

TEST_F(AdvancedFieldSceneTest, PixelFitWithAlignmentZonesMatchesItsReference) {
    std::vector<uint8_t> pixels;
    withDisplayList([&](CorePlayer& player, DisplayList& list) { pixels = paintFittedScene(player, list); });
    ASSERT_EQ(pixels.size(), size_t(kFitSceneWidth * kFitSceneHeight * 4));
    const RgbaImage image{kFitSceneWidth, kFitSceneHeight, pixels};
    const std::string name = "advanced-fit-zones-gray.png";
    EXPECT_TRUE(writePng(::testing::TempDir() + name, image));
    const std::optional<size_t> off = bytesOffReference(image, std::string(GLYPH_RUN_REFERENCES) + "/" + name, 1);
    ASSERT_TRUE(off.has_value()) << "no reference " << name;
    EXPECT_EQ(*off, 0u) << name;
}

// ---- A Han line ----

constexpr const char* kHanFace = "Han Strokes";
constexpr int32_t kHanEm = 20480;
constexpr int32_t kHanSceneWidth = 200;
constexpr int32_t kHanSceneHeight = 120;

// A rectangle of font units (y down), clockwise on screen; a hole runs the
// other way.
SwfGen::GlyphContour strokeRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool hole = false) {
    if (hole)
        return {left, top, {{false, 0, 0, left, bottom}, {false, 0, 0, right, bottom}, {false, 0, 0, right, top},
                            {false, 0, 0, left, top}}};
    return {left, top, {{false, 0, 0, right, top}, {false, 0, 0, right, bottom}, {false, 0, 0, left, bottom},
                        {false, 0, 0, left, top}}};
}

// Han characters drawn as straight strokes 1,300 units wide (under a pixel
// at 12 px, so hinting moves their edges), and a Hiragana chevron with a
// curve: a DefineFont3 font of our own making.
SwfGen::FontDefinition hanStrokeFont() {
    SwfGen::FontDefinition font;
    font.name = kHanFace;
    font.ascent = 17000;
    font.descent = 3480;
    const int32_t w = 1300;
    const auto across = [&](int32_t y) { return strokeRect(2000, y, 18500, y + w); };
    const auto down = [&](int32_t x, int32_t top, int32_t bottom) { return strokeRect(x, top, x + w, bottom); };
    const auto glyph = [&](char16_t code, std::vector<SwfGen::GlyphContour> contours) {
        font.glyphs.push_back({uint16_t(code), kHanEm, {0, kHanEm, -17000, 3480}, std::move(contours)});
    };
    glyph(u'\u304F', {{14000, -15500,
                        {{false, 0, 0, 5200, -8200}, {true, 9000, -4600, 14000, -900}, {false, 0, 0, 15300, -2100},
                         {true, 10700, -5400, 7200, -8200}, {false, 0, 0, 15300, -14300},
                        {false, 0, 0, 14000, -15500}}}});  // ku
    glyph(u'\u4E00', {across(-8600)});                                                             // one
    glyph(u'\u4E09', {across(-15000), across(-8600), across(-2200)});                              // three
    glyph(u'\u4E8C', {across(-13000), across(-3800)});                                             // two
    glyph(u'\u5341', {across(-9200), down(9600, -16500, 2500)});                                  // ten
    glyph(u'\u53E3', {strokeRect(3000, -15000, 17500, -300), strokeRect(3000 + w, -15000 + w, 17500 - w, -300 - w, true)});
    glyph(u'\u7530', {strokeRect(2500, -15500, 18000, 700), strokeRect(2500 + w, -15500 + w, 18000 - w, 700 - w, true),
                       strokeRect(2500 + w, -8050, 18000 - w, -8050 + w), down(9600, -15500 + w, 700 - w)});  // field
    return font;
}

// One line of the font at 12 and at 24 pixels, each fitted to pixels (Han
// outlines are hinted then) and not fitted.
std::vector<uint8_t> paintHanScene(CorePlayer& player, DisplayList& list, RenderThreadPool* pool) {
    TextDrawScene scene(player, list, 10, kHanSceneWidth, kHanSceneHeight);
    scene.defineFont(fontTag(hanStrokeFont()), kHanFace);
    const uint16_t fontId = scene.movie()->findFontCharacter(kHanFace, 0, false)->id();
    GlyphEngine::get(&player)->setDisplayMode(GlyphEngine::kCrt);
    const struct {
        uint16_t heightTwips;
        int32_t gridFit;
        int32_t y;
    } lines[] = {
        {240, NodeTextSettings::kGridPixel, 60},
        {240, NodeTextSettings::kGridNone, 460},
        {480, NodeTextSettings::kGridPixel, 860},
        {480, NodeTextSettings::kGridNone, 1560},
    };
    std::vector<SObject*> nodes;
    uint16_t id = 20;
    for (const auto& line : lines) {
        EditTextSpec spec;
        spec.fontId = fontId;
        spec.height = line.heightTwips;
        spec.argb = 0xFF181818;
        spec.text = "\u4E00\u4E8C\u4E09\u5341\u53E3\u7530\u304F";
        spec.bounds = {0, 3900, 0, line.heightTwips * 2};
        SObject* node = scene.place(scene.defineEditText(id, spec), id, 106, line.y);
        RichEdit* field = scene.field(node);
        field->textSettings().antiAliasType = NodeTextSettings::kAdvanced;
        field->textSettings().gridFitType = line.gridFit;
        nodes.push_back(node);
        id++;
    }
    list.renderHost().setRenderThreads(pool);
    scene.paint(nodes, 0xFFFFFFFF);
    list.renderHost().setRenderThreads(nullptr);
    return imageOfCanvas(scene.canvas()).pixels;
}

TEST_F(AdvancedFieldSceneTest, AHanLineMatchesItsReferenceAndThreadsPaintAlike) {
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
    std::vector<uint8_t> alone, banded;
    withDisplayList([&](CorePlayer& player, DisplayList& list) { alone = paintHanScene(player, list, nullptr); });
    withDisplayList([&](CorePlayer& player, DisplayList& list) { banded = paintHanScene(player, list, &pool); });
    ASSERT_EQ(alone.size(), size_t(kHanSceneWidth * kHanSceneHeight * 4));
    EXPECT_EQ(alone, banded);
    const RgbaImage image{kHanSceneWidth, kHanSceneHeight, alone};
    const std::string name = "advanced-han-gray.png";
    EXPECT_TRUE(writePng(::testing::TempDir() + name, image));
    const std::optional<size_t> off = bytesOffReference(image, std::string(GLYPH_RUN_REFERENCES) + "/" + name, 1);
    ASSERT_TRUE(off.has_value()) << "no reference " << name;
    EXPECT_EQ(*off, 0u) << name;
}

}  // namespace text_testing
