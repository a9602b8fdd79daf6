// How a text line's runs are drawn in software: device-font runs by the
// device text renderer, small embedded glyphs from the glyph image cache,
// large ones, renderingMode "normal" and clip layers as outlines.
#include <string>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/StageCamera.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/player/script/events/GraphicsTestSurface.h"
#include "tests/player/script/events/TextEngineTree.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/engine/script/TextLineGlyphImages.h"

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

// One line of "Hello" in one run, alone on a stage of 400 × 200 pixels,
// drawn once; what the drawing chose.
Drawn drawOneLine(EventScene& scene, const char* font, const char* lookup, double size,
                  const char* renderingMode, bool asMask) {
    DisplayList& list = *scene.core.player()->displayList();
    list.setBackgroundColor(0xFFFFFF, -1);
    list.setStageRect({0, 400 * 20, 0, 200 * 20});
    list.setCamera({0, 400 * 20, 0, 200 * 20}, {0, 400, 0, 200}, 2, StageCamera::kShowAll);
    display_testing::HeadlessViewClient client(400, 200);
    coreplayer::View view(&list, &client);
    Tree tree{scene};
    ScriptInstance* description =
        tree.make(Abc::FontDescription::kClassId, {tree.text(font), tree.text("normal"), tree.text("normal"),
                                                   tree.text(lookup), tree.text(renderingMode)});
    ScriptInstance* format =
        tree.make(Abc::ElementFormat::kClassId, {description->toValue(), tree.number(size)});
    ScriptInstance* words = tree.make(Abc::TextElement::kClassId, {tree.text("Hello"), format->toValue()});
    ScriptInstance* block = tree.make(Abc::TextBlock::kClassId, {words->toValue()});
    ScriptInstance* line = Nerith::scriptObjectOf(scene.block.call(
        Globals::invoke2,
        {block->toValue(), tree.text("createTextLine"), Nerith::kNullObjectValue, tree.number(400)}));
    EXPECT_NE(line, nullptr);
    if (line == nullptr)
        return {};
    scene.keep(line);
    tree.setting(line, "y", tree.number(size));
    scene.block.call(Globals::invoke1, {scene.stage()->toValue(), tree.text("addChild"), line->toValue()});
    if (asMask) {
        DrawingSurface square(scene, Abc::Sprite::kClassId);
        square.call("beginFill", {square.number(0x3366CC)});
        square.numbers("drawRect", {0, 0, 400, 200});
        square.call("endFill");
        scene.block.call(Globals::invoke1,
                         {scene.stage()->toValue(), tree.text("addChild"), square.shape->toValue()});
        tree.setting(square.shape, "mask", line->toValue());
    }
    const LineRunCounts before = PlayerScript::lineRunCounts();
    list.render();
    return since(before);
}

TEST_F(TextLineRenderingTest, EachRunIsDrawnTheWayItsFontSizeAndUseAsk) {
    struct Case {
        const char* name;
        const char* font;
        const char* lookup;
        double size;
        const char* renderingMode;
        bool asMask;
        Drawn drawn;
    };
    const Case cases[] = {
        {"device font: the device text renderer", "DejaVu Sans", "device", 16, "cff", false, {0, 1, 0}},
        {"device font masking: outlines", "DejaVu Sans", "device", 16, "cff", true, {1, 0, 0}},
        {"device font, renderingMode normal: outlines",
         "DejaVu Sans",
         "device",
         16,
         "normal",
         false,
         {1, 0, 0}},
        {"embedded at 12 px: glyph images, never the device renderer",
         "DejaVu Sans",
         "embeddedCFF",
         12,
         "cff",
         false,
         {0, 0, 1}},
        {"embedded at 120 px: outlines", "DejaVu Sans", "embeddedCFF", 120, "cff", false, {1, 0, 0}},
        {"embedded, renderingMode normal: outlines",
         "DejaVu Sans",
         "embeddedCFF",
         12,
         "normal",
         false,
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            text_testing::defineFont(scene.block.content, text_testing::dejaVuSansFont4Tag(), "DejaVu Sans",
                                     0);
            EXPECT_EQ(drawOneLine(scene, c.font, c.lookup, c.size, c.renderingMode, c.asMask), c.drawn)
                << c.name;
        });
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

}  // namespace
}  // namespace player_script_testing
