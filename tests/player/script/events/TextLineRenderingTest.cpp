// How a text line's runs are drawn in software: device-font runs by the
// device text renderer, small embedded glyphs from the glyph image cache,
// large ones, renderingMode "normal" and clip layers as outlines.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/StageCamera.h"
#include "display/StageObject.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/player/script/events/GraphicsTestSurface.h"
#include "tests/player/script/events/TextEngineTree.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/engine/script/TextLineGlyphImages.h"
#include "text/engine/script/TextLineObject.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace Globals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using Nerith::ScriptInstance;
using PlayerScript::LineRunCounts;
using PlayerScript::LineRunDrawing;

class TextLineRenderingTest : public EventTest {};

struct Drawn {
    uint64_t outlines, deviceText, glyphImages;
    bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& d) {
    return out << "{outlines " << d.outlines << ", device " << d.deviceText << ", images " << d.glyphImages
               << "}";
}

Drawn since(const LineRunCounts& before) {
    const LineRunCounts& now = PlayerScript::lineRunCounts();
    return {now.outlines - before.outlines, now.deviceText - before.deviceText,
            now.glyphImages - before.glyphImages};
}

enum class Use { kAlone, kAsMask, kMasked };

// One line of "Hello" in one run on a white stage of 400 × 200 pixels,
// alone, masking a square or masked by a strip 40 pixels wide at the left,
// drawn once; what the drawing chose, and the frame when asked for.
Drawn drawOneLine(EventScene& scene, const char* font, const char* lookup, double size,
                  const char* renderingMode, Use use, RgbaImage* frame = nullptr,
                  const char* posture = "normal", const char* text = "Hello",
                  PlayerScript::LineGlyphDrawing drawing = {}, double scaleX = 1) {
    DisplayList& list = *scene.core.player()->displayList();
    list.setBackgroundColor(0xFFFFFF, -1);
    list.setStageRect({0, 400 * 20, 0, 200 * 20});
    list.setCamera({0, 400 * 20, 0, 200 * 20}, {0, 400, 0, 200}, 2, StageCamera::kShowAll);
    display_testing::HeadlessViewClient client(400, 200);
    coreplayer::View view(&list, &client);
    Tree tree{scene};
    ScriptInstance* description =
        tree.make(Abc::FontDescription::kClassId, {tree.text(font), tree.text("normal"), tree.text(posture),
                                                   tree.text(lookup), tree.text(renderingMode)});
    ScriptInstance* format =
        tree.make(Abc::ElementFormat::kClassId, {description->toValue(), tree.number(size)});
    ScriptInstance* words = tree.make(Abc::TextElement::kClassId, {tree.text(text), format->toValue()});
    ScriptInstance* block = tree.make(Abc::TextBlock::kClassId, {words->toValue()});
    ScriptInstance* line = Nerith::scriptObjectOf(scene.block.call(
        Globals::invoke2,
        {block->toValue(), tree.text("createTextLine"), Nerith::kNullObjectValue, tree.number(400)}));
    EXPECT_NE(line, nullptr);
    if (line == nullptr)
        return {};
    scene.keep(line);
    static_cast<PlayerScript::TextLineObject*>(line)->setGlyphDrawing(drawing.deviceSizeGlyphs,
                                                                      drawing.outlineAllGlyphs);
    tree.setting(line, "y", tree.number(size));
    tree.setting(line, "scaleX", tree.number(scaleX));
    scene.block.call(Globals::invoke1, {scene.stage()->toValue(), tree.text("addChild"), line->toValue()});
    if (use != Use::kAlone) {
        DrawingSurface square(scene, Abc::Sprite::kClassId);
        square.call("beginFill", {square.number(0x3366CC)});
        square.numbers("drawRect", {0, 0, use == Use::kAsMask ? 400.0 : 40.0, 200});
        square.call("endFill");
        scene.block.call(Globals::invoke1,
                         {scene.stage()->toValue(), tree.text("addChild"), square.shape->toValue()});
        if (use == Use::kAsMask)
            tree.setting(square.shape, "mask", line->toValue());
        else
            tree.setting(line, "mask", square.shape->toValue());
    }
    const LineRunCounts before = PlayerScript::lineRunCounts();
    list.render();
    if (frame != nullptr)
        *frame = imageOfCanvas(client.lastContext->pixels());
    return since(before);
}

TEST_F(TextLineRenderingTest, EachRunIsDrawnTheWayItsFontSizeAndUseAsk) {
    struct Case {
        const char* name;
        const char* font;
        const char* lookup;
        double size;
        const char* renderingMode;
        Use use;
        Drawn drawn;
    };
    const char* const kFont = "DejaVu Sans";
    const Case cases[] = {
        {"device font: the device text renderer", kFont, "device", 16, "cff", Use::kAlone, {0, 1, 0}},
        {"device font masking: outlines", kFont, "device", 16, "cff", Use::kAsMask, {1, 0, 0}},
        {"device, mode normal: outlines", kFont, "device", 16, "normal", Use::kAlone, {1, 0, 0}},
        {"embedded 12 px: images", kFont, "embeddedCFF", 12, "cff", Use::kAlone, {0, 0, 1}},
        {"embedded at 120 px: outlines", kFont, "embeddedCFF", 120, "cff", Use::kAlone, {1, 0, 0}},
        {"embedded, mode normal: outlines", kFont, "embeddedCFF", 12, "normal", Use::kAlone, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            text_testing::defineFont(scene.block.content, text_testing::dejaVuSansFont4Tag(), "DejaVu Sans",
                                     0);
            EXPECT_EQ(drawOneLine(scene, c.font, c.lookup, c.size, c.renderingMode, c.use), c.drawn)
                << c.name;
        });
    }
}

// Characters no font has are drawn in the engine's built-in font, its one
// glyph a box with four holes: as small glyph images like any embedded
// font's, as outlines above 100 pixels. At 40 px the images show the box's
// ink and its holes.
TEST_F(TextLineRenderingTest, TheBuiltInFontsBoxesDrawAsImagesWhenSmall) {
    const char* const kNoFontHasIt = "\x8F\x8F";  // U+008F twice: a control no font draws
    struct Case {
        double size;
        Drawn drawn;
    };
    for (const Case& c : {Case{12, {0, 0, 1}}, Case{40, {0, 0, 1}}, Case{120, {1, 0, 0}}}) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            RgbaImage frame;
            EXPECT_EQ(drawOneLine(scene, "NoSuchFont", "embeddedCFF", c.size, "cff", Use::kAlone, &frame, "normal",
                                  kNoFontHasIt),
                      c.drawn)
                << c.size;
            if (c.size != 40)
                return;
            // The row 14 px above the baseline (at 40 px) crosses the first box
            // (20 px wide) through its left and right holes: ink, hole, ink,
            // hole, ink.
            size_t ink = 0, changes = 0;
            bool wasInk = false;
            for (int32_t x = 0; x < 20; x++) {
                const bool isInk = frame.pixels[(size_t(40 - 14) * frame.width + x) * 4] < 128;
                ink += isInk;
                changes += x > 0 && isInk != wasInk;
                wasInk = isInk;
            }
            EXPECT_GE(ink, 4u);
            EXPECT_GE(changes, 4u) << "the box and its two side holes";
        });
    }
}

// The line's own choices, set on it (no layout sets them): with
// outlineAllGlyphs a device font's glyphs are drawn as an embedded font's
// (outlines: the device font has no glyph images), never by the device
// text renderer; with deviceSizeGlyphs an embedded glyph's size on the
// device is its vertical one, so a line stretched ten times wide keeps its
// 12 px glyphs as images, where without it the widest scale makes them
// 120 px outlines.
TEST_F(TextLineRenderingTest, TheLinesGlyphDrawingFlagsChooseTheWay) {
    struct Case {
        const char* name;
        const char* lookup;
        PlayerScript::LineGlyphDrawing drawing;
        double scaleX;
        Drawn drawn;
    };
    const Case cases[] = {
        {"device font, outlineAllGlyphs", "device", {false, true}, 1, {1, 0, 0}},
        {"embedded stretched wide", "embeddedCFF", {}, 10, {1, 0, 0}},
        {"embedded stretched wide, deviceSizeGlyphs", "embeddedCFF", {true, false}, 10, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            text_testing::defineFont(scene.block.content, text_testing::dejaVuSansFont4Tag(), "DejaVu Sans",
                                     0);
            EXPECT_EQ(drawOneLine(scene, "DejaVu Sans", c.lookup, 12, "cff", Use::kAlone, nullptr, "normal", "Hi",
                                  c.drawing, c.scaleX),
                      c.drawn)
                << c.name;
        });
    }
}

// A masked line shows only inside its mask, whichever way its glyphs are
// drawn: ink left of the strip's edge, none to the right of it.
TEST_F(TextLineRenderingTest, AMaskedLineShowsOnlyInsideItsMask) {
    for (const char* lookup : {"device", "embeddedCFF"}) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            text_testing::defineFont(scene.block.content, text_testing::dejaVuSansFont4Tag(), "DejaVu Sans",
                                     0);
            RgbaImage frame;
            const Drawn drawn = drawOneLine(scene, "DejaVu Sans", lookup, 20, "cff", Use::kMasked, &frame);
            EXPECT_EQ(drawn.outlines, 0u) << lookup;
            size_t inside = 0, outside = 0;
            for (int32_t y = 0; y < frame.height; y++) {
                for (int32_t x = 0; x < frame.width; x++) {
                    const uint8_t* pixel = &frame.pixels[(size_t(y) * frame.width + x) * 4];
                    const bool ink = pixel[0] < 160 && pixel[1] < 160;
                    (x < 38 ? inside : outside) += ink && (x < 38 || x > 42);
                }
            }
            EXPECT_GT(inside, 20u) << lookup;
            EXPECT_EQ(outside, 0u) << lookup;
        });
    }
}

// How far the ink of the frame's top rows lies right of its bottom rows
// (the mean ink column of the top and bottom fifths).
double leanOf(const RgbaImage& frame) {
    int32_t top = frame.height, bottom = -1;
    std::vector<std::pair<int32_t, int32_t>> ink;
    for (int32_t y = 0; y < frame.height; y++) {
        for (int32_t x = 0; x < frame.width; x++) {
            if (frame.pixels[(size_t(y) * frame.width + x) * 4] < 128) {
                ink.push_back({x, y});
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    const int32_t fifth = std::max((bottom - top) / 5, 1);
    double upper = 0, lower = 0;
    int32_t upperCount = 0, lowerCount = 0;
    for (const auto& [x, y] : ink) {
        if (y < top + fifth)
            upper += x, upperCount++;
        else if (y > bottom - fifth)
            lower += x, lowerCount++;
    }
    return upperCount > 0 && lowerCount > 0 ? upper / upperCount - lower / lowerCount : 0;
}

// A font asked for italic without an italic face leans by a fifth of its
// size, drawn by the device text renderer as from outlines: an "l" of
// 60 px leans right by about a fifth of its height.
TEST_F(TextLineRenderingTest, ASyntheticItalicLeansByAFifth) {
    for (const char* mode : {"cff", "normal"}) {
        double lean[2] = {};
        for (int italic = 0; italic < 2; italic++) {
            withEvents(Debugger::kNone, [&](EventScene& scene) {
                RgbaImage frame;
                drawOneLine(scene, "WenQuanYi Micro Hei", "device", 60, mode, Use::kAlone, &frame,
                            italic ? "italic" : "normal", "l");
                lean[italic] = leanOf(frame);
            });
        }
        EXPECT_NEAR(lean[0], 0, 1.5) << mode;
        EXPECT_GT(lean[1], 4) << mode;
    }
}

// The size that decides is the glyph's on the device: 12 px at five times
// the scale is 60 px (images), at ten times 120 px (outlines).
TEST(TextLineRunDrawing, EmbeddedGlyphsTakeImagesUpToAHundredDevicePixels) {
    PlayerScript::GlyphRunAttributes run;
    run.size = 12 * 2048;
    const auto at = [](double scale) {
        MATRIX matrix;
        matrix.setIdentity(MatrixForm::Float);
        // Twips to sub-pixels of 4 a pixel.
        matrix.setValues(scale / 5, 0, 0, scale / 5, 0, 0);
        return matrix;
    };
    EXPECT_EQ(PlayerScript::chooseRunDrawing(run, at(1), 4, false), LineRunDrawing::kGlyphImages);
    EXPECT_EQ(PlayerScript::chooseRunDrawing(run, at(5), 4, false), LineRunDrawing::kGlyphImages);
    EXPECT_EQ(PlayerScript::chooseRunDrawing(run, at(10), 4, false), LineRunDrawing::kOutlines);
    EXPECT_EQ(PlayerScript::chooseRunDrawing(run, at(1), 4, true), LineRunDrawing::kOutlines)
        << "a clip layer";
}

// With deviceSizeGlyphs a glyph is rasterised at its device size: never
// under a skewing or degenerate matrix, nor above 100 px tall on the
// device.
TEST(TextLineRunDrawing, DeviceSizeGlyphsRefuseSkewedDegenerateAndTallGlyphs) {
    PlayerScript::GlyphRunAttributes run;
    run.size = 12 * 2048;
    const PlayerScript::LineGlyphDrawing deviceSize{true, false};
    const auto matrix = [](double a, double b, double c, double d) {
        MATRIX m;
        m.setIdentity(MatrixForm::Float);
        m.setValues(a / 5, b / 5, c / 5, d / 5, 0, 0);
        return m;
    };
    struct Case {
        const char* name;
        MATRIX m;
        LineRunDrawing drawing;
    };
    const Case cases[] = {
        {"upright", matrix(1, 0, 0, 1), LineRunDrawing::kGlyphImages},
        {"turned a quarter", matrix(0, 1, -1, 0), LineRunDrawing::kGlyphImages},
        {"skewed", matrix(1, 0, 0.5, 1), LineRunDrawing::kOutlines},
        {"flattened to nothing", matrix(1, 0, 0, 0), LineRunDrawing::kOutlines},
        {"ten times tall", matrix(1, 0, 0, 10), LineRunDrawing::kOutlines},
        {"ten times wide", matrix(10, 0, 0, 1), LineRunDrawing::kGlyphImages},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerScript::chooseRunDrawing(run, c.m, 4, false, deviceSize), c.drawing) << c.name;
    EXPECT_EQ(PlayerScript::chooseRunDrawing(run, matrix(1, 0, 0.5, 1), 4, false), LineRunDrawing::kGlyphImages)
        << "skewed, without the flag";
}

}  // namespace
}  // namespace player_script_testing
