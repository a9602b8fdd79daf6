// Text drawn by the advanced glyph renderer end to end: lines of glyph runs
// queued with the DejaVu Sans outlines (DefineFont3), Nimbus Sans (CFF
// DefineFont4) and DejaVu Sans (TrueType DefineFont4) at 12 to 24 pixels,
// under each grid fit and rotated, their images built while the rasterizer
// paints them, in gray and in sub-pixel (LCD) coverage; compared with
// images of this renderer's own build (tolerance 1: square roots, sines and
// cosines), and painted alike by one and by several threads.
// RENDER_UPDATE_REFERENCES=1 writes the references anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/FontCharacter.h"
#include "memory/VMPI.h"
#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"
#include "tests/render/software/support/RenderScene.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/engine/FontEngineFont.h"
#include "text/field/glyph/CsmTables.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/GlyphRunImages.h"

namespace {

constexpr int32_t kSceneWidth = 360;
constexpr int32_t kSceneHeight = 180;

enum SceneFont : int { kSwfFont, kCffFont, kTrueTypeFont };

struct SceneLine {
    SceneFont font;
    int32_t heightTwips;
    int32_t gridFit;
    float rotationDegrees;
    double x, y;
};

// The glyph's advance in pixels at the height.
double sceneAdvance(FontCharacter& font, uint16_t code, int32_t heightTwips) {
    const double pixels = heightTwips / 20.0;
    if (font.tagCode() == FontCharacter::kDefineFont4) {
        FontEngineFont* engineFont = font.fontEngineFont();
        const uint16_t glyph = font.glyphForChar(code);
        return glyph == FontCharacter::kNoGlyph ? 0
                                                : engineFont->advance(glyph) * pixels / engineFont->unitsPerEm();
    }
    const uint16_t glyph = font.glyphIndex(code);
    return glyph == FontCharacter::kNoGlyph ? 0 : font.advance(glyph) * pixels / font.emSize();
}

// The scene's lines queued in the gray and sub-pixel lists (rotated lines
// are gray).
void queueSceneLines(GlyphEngine& engine, FontCharacter* const fonts[3], GlyphRunList& grey, GlyphRunList& subpixel,
                     bool lcd) {
    static const SceneLine lines[] = {
        {kSwfFont, 240, 1, 0, 4, 16},        {kSwfFont, 480, 0, 0, 4, 50},      {kSwfFont, 480, 2, 0, 4.3, 84},
        {kSwfFont, 480, 1, 0, 4.6, 118},     {kCffFont, 360, 1, 0, 190, 20},    {kCffFont, 240, 0, 0, 190.4, 42},
        {kSwfFont, 360, 0, 30, 200, 70},     {kSwfFont, 240, 2, 0, 4.4, 160},   {kTrueTypeFont, 360, 1, 0, 190, 152},
        {kTrueTypeFont, 240, 0, 0, 190.4, 172},
    };
    CsmTableRow row = kDefaultCsmRow;
    row.adjustedInside = 0.5f;
    row.adjustedOutside = -0.56f;
    const char* text = "Glyphs 2048!";
    for (const SceneLine& line : lines) {
        FontCharacter* font = fonts[line.font];
        const float rotation = float(line.rotationDegrees * 3.14159265358979 / 180);
        const bool sideways = rotation != 0;
        double x = line.x, y = line.y;
        for (const char* c = text; *c != 0; c++) {
            const GlyphRunRequest request{font, uint16_t(*c), 0xFF202830, line.heightTwips, x, y, 1, 1,
                                          rotation, line.gridFit, lcd && !sideways ? 1 : 0, &row};
            queueGlyphRun(engine, lcd && !sideways ? subpixel : grey, request);
            const double advance = sceneAdvance(*font, uint16_t(*c), line.heightTwips);
            x += advance * std::cos(double(rotation));
            y += advance * std::sin(double(rotation));
        }
    }
}

class GlyphRunSceneTest : public text_testing::TextFieldTest {
protected:
    // The scene painted by one thread (pool null) or several.
    std::vector<uint8_t> paintScene(CorePlayer& player, ScriptPlayer* movie, bool lcd, RenderThreadPool* pool) {
        FontCharacter* const fonts[3] = {
            text_testing::defineFont(movie, text_testing::dejaVuSansTag(), text_testing::kDejaVuFace),
            text_testing::defineFont(movie, text_testing::nimbusSansTag(), text_testing::kNimbusFace),
            text_testing::defineFont(movie, text_testing::dejaVuSansFont4Tag(), text_testing::kDejaVuFace)};
        for (FontCharacter* font : fonts)
            EXPECT_NE(font, nullptr);
        if (std::find(fonts, fonts + 3, nullptr) != fonts + 3)
            return {};
        GlyphEngine* engine = GlyphEngine::get(&player);
        RColor grey{false}, subpixel{false};
        grey.setFillType(FillType::GreyGlyphs);
        subpixel.setFillType(FillType::SubpixelGlyphs);
        grey.glyphRuns()->setGlyphCache(engine);
        subpixel.glyphRuns()->setGlyphCache(engine);
        queueSceneLines(*engine, fonts, *grey.glyphRuns(), *subpixel.glyphRuns(), lcd);
        EdgeList greyEdges, subpixelEdges;
        greyEdges.addRect(0, kSceneWidth, 0, kSceneHeight, &grey, kRuleEvenOdd);
        subpixelEdges.addRect(0, kSceneWidth, 0, kSceneHeight, &subpixel, kRuleEvenOdd);
        return paintedBytes(kSceneWidth, kSceneHeight, {{greyEdges.head(), &grey}, {subpixelEdges.head(), &subpixel}},
                            {.aa = 1, .backgroundRgb = 0xF4F0E8}, {.pool = pool});
    }
};

TEST_F(GlyphRunSceneTest, LinesMatchTheReferencesAndThreadsPaintAlike) {
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
    for (bool lcd : {false, true}) {
        std::vector<uint8_t> alone, banded;
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) { alone = paintScene(player, movie, lcd, nullptr); });
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) { banded = paintScene(player, movie, lcd, &pool); });
        ASSERT_EQ(alone.size(), size_t(kSceneWidth * kSceneHeight * 4));
        EXPECT_EQ(alone, banded) << "lcd " << lcd;
        // The canvas bytes are premultiplied BGRA of an opaque scene.
        RgbaImage image{kSceneWidth, kSceneHeight, std::vector<uint8_t>(alone.size())};
        for (size_t p = 0; p < alone.size(); p += 4) {
            image.pixels[p] = alone[p + 2];
            image.pixels[p + 1] = alone[p + 1];
            image.pixels[p + 2] = alone[p];
            image.pixels[p + 3] = 255;
        }
        const std::string name = lcd ? "glyph-runs-lcd.png" : "glyph-runs-gray.png";
        EXPECT_TRUE(writePng(::testing::TempDir() + name, image));
        const std::optional<size_t> off = bytesOffReference(image, std::string(GLYPH_RUN_REFERENCES) + "/" + name, 1);
        ASSERT_TRUE(off.has_value()) << "no reference " << name;
        EXPECT_EQ(*off, 0u) << name;
    }
}

}  // namespace
