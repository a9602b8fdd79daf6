// Text lines on the stage: Latin with kerning and a ligature, Hebrew and
// Arabic, an inline graphic, a turned group and a line turned a quarter,
// laid out by text blocks as content does, drawn in a headless frame and
// compared with the scene's reference image (our own build's).
#include <optional>
#include <string>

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

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace Globals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using Nerith::ScriptInstance;

constexpr int32_t kSceneWidth = 200;
constexpr int32_t kSceneHeight = 120;

class TextLineSceneTest : public EventTest {};

struct Scene : Tree {
    ScriptInstance* format(const char* font, double size, uint32_t colour) {
        ScriptInstance* description = make(Abc::FontDescription::kClassId, {text(font)});
        return make(Abc::ElementFormat::kClassId, {description->toValue(), number(size), number(colour)});
    }
    ScriptInstance* words(const std::u16string& value, ScriptInstance* format) {
        return make(Abc::TextElement::kClassId,
                    {Nerith::stringValue(scene.core.newStringUTF16(value.data(), int32_t(value.size()))),
                     format->toValue()});
    }
    // The block's first line, placed on the stage at (x, y).
    void show(ScriptInstance* content, double x, double y, const char* rotation = "rotate0") {
        ScriptInstance* block = make(Abc::TextBlock::kClassId, {content->toValue()});
        setting(block, "lineRotation", text(rotation));
        ScriptInstance* line = Nerith::scriptObjectOf(scene.block.call(
            Globals::invoke2, {block->toValue(), text("createTextLine"), Nerith::kNullObjectValue, number(190)}));
        ASSERT_NE(line, nullptr);
        scene.keep(line);
        setting(line, "x", number(x));
        setting(line, "y", number(y));
        scene.block.call(Globals::invoke1, {scene.stage()->toValue(), text("addChild"), line->toValue()});
    }
};

TEST_F(TextLineSceneTest, TheSceneMatchesItsReferenceImage) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayList& list = *scene.core.player()->displayList();
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kSceneWidth * 20, 0, kSceneHeight * 20});
        list.setCamera({0, kSceneWidth * 20, 0, kSceneHeight * 20}, {0, kSceneWidth, 0, kSceneHeight}, 2,
                       StageCamera::kShowAll);
        display_testing::HeadlessViewClient client(kSceneWidth, kSceneHeight);
        coreplayer::View view(&list, &client);

        Scene s{scene};
        s.show(s.words(u"office AVATAR Wave", s.format("Arial", 18, 0x202020)), 4, 22);
        s.show(s.words(u"\u05e9\u05dc\u05d5\u05dd \u0633\u0644\u0627\u0645 abc", s.format("Arial", 16, 0xCC0000)), 4,
               48);
        DrawingSurface square(scene, Abc::Sprite::kClassId);
        square.call("beginFill", {square.number(0x3366CC)});
        square.numbers("drawRect", {0, 0, 14, 14});
        square.call("endFill");
        ScriptInstance* graphic = s.make(Abc::GraphicElement::kClassId,
                                         {Nerith::kNullObjectValue, s.number(14), s.number(14),
                                          s.format("Georgia", 14, 0)->toValue()});
        s.setting(graphic, "graphic", square.shape->toValue());
        s.show(s.group({s.words(u"box ", s.format("Georgia", 14, 0x008800)), graphic,
                        s.words(u" end", s.format("Georgia", 14, 0x008800))}),
               4, 80);
        s.show(s.words(u"Up", s.format("Arial", 16, 0x884400)), 188, 100, "rotate270");
        ScriptInstance* turned = s.group({s.words(u"ABC", s.format("Arial", 14, 0x6600AA))});
        s.setting(turned, "textRotation", s.text("rotate90"));
        s.show(s.group({s.words(u"turn ", s.format("Arial", 14, 0x6600AA)), turned}), 110, 80);
        list.render();

        const std::string reference = std::string(TILERUNNER_SCRIPT_DRAWING_REFERENCES) + "/text-lines.png";
        EXPECT_EQ(bytesOffReference(imageOfCanvas(client.lastContext->pixels()), reference, 1),
                  std::optional<size_t>(0))
            << reference;
    });
}

}  // namespace
}  // namespace player_script_testing
