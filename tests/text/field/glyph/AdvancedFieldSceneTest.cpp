// Text fields with advanced anti-aliasing drawn end to end: the field's
// runs go through the glyph renderer into its node's glyph fill, and the
// rasterizer builds the glyph images while it paints. Fields of DejaVu Sans
// (DefineFont3) at 12 and 24 pixels under each grid fit and one turned by
// 30 degrees, on a CRT (gray) and an LCD (sub-pixel) display, compared with
// images of this renderer's own build (tolerance 1: square roots, sines and
// cosines come from libm), and painted alike by one and by several threads.
// RENDER_UPDATE_REFERENCES=1 writes the references anew.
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
}  // namespace text_testing
