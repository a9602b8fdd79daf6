// The drawing API end to end: a Sprite and a script-made Shape on the
// stage, drawn through Graphics as content draws, shown in a headless
// frame and compared with the scene's reference image.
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
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"
#include "vm/objects/BuiltinClassTable.h"

namespace player_script_testing {
namespace {

namespace SceneAbc = PlayerScript::PlayerLibraryAbc;
namespace SceneGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

constexpr int32_t kSceneWidth = 160;
constexpr int32_t kSceneHeight = 120;

class ScriptDrawingSceneTest : public EventTest {};

void addToStage(EventScene& scene, PlayerScript::DisplayObject* object) {
    scene.block.call(SceneGlobals::invoke1, {scene.stage()->toValue(), scene.string("addChild"), object->toValue()});
}

void setSpriteNumber(EventScene& scene, PlayerScript::DisplayObject* object, const char* name, double value) {
    scene.toplevel->setPublicProperty(object->toValue(), scene.core.internCString(name),
                                      scene.core.doubleToValue(value));
}

// Rectangles, a circle, a round rectangle, both gradients and a stroke of
// each join, cap and scale mode, on a Sprite stretched along x.
void drawSprite(EventScene& scene, DrawingSurface& g) {
    setSpriteNumber(scene, g.shape, "scaleX", 1.25);
    g.call("beginFill", {g.number(0x3366CC)});
    g.numbers("drawRect", {4, 4, 20, 16});
    g.call("beginFill", {g.number(0xCC3333), g.number(0.7)});
    g.numbers("drawCircle", {38, 12, 8});
    auto gradient = [&](const char* type, const char* spread, double focal, double x) {
        const Nerith::TaggedValue box =
            scene.construct(SceneAbc::Matrix::kClassId,
                            {g.number(20 / 1638.4), g.number(0), g.number(0), g.number(16 / 1638.4),
                             g.number(x + 10), g.number(12)})
                ->toValue();
        g.call("beginGradientFill", {g.string(type), g.array({0xFF0000, 0x00FF00, 0x0000FF}),
                                     g.array({1, 0.5, 1}), g.array({0, 128, 255}), box, g.string(spread),
                                     g.string("rgb"), g.number(focal)});
    };
    gradient("linear", "pad", 0, 50);
    g.numbers("drawRect", {50, 4, 20, 16});
    gradient("radial", "reflect", 0.5, 74);
    g.numbers("drawRoundRect", {74, 4, 20, 16, 8, 8});
    g.call("endFill");

    const char* joints[3] = {"round", "bevel", "miter"};
    const char* caps[3] = {"round", "none", "square"};
    const char* scaleModes[3] = {"normal", "none", "horizontal"};
    for (int i = 0; i < 3; i++) {
        g.call("lineStyle", {g.number(4), g.number(0x202020), g.number(1), Nerith::kFalseValue,
                             g.string(scaleModes[i]), g.string(caps[i]), g.string(joints[i]), g.number(4)});
        g.numbers("moveTo", {6.0 + 20 * i, 44});
        g.numbers("lineTo", {12.0 + 20 * i, 30});
        g.numbers("lineTo", {18.0 + 20 * i, 44});
    }
    g.call("lineStyle");
}

// Overlapping squares under each winding and triangles with culling, on a
// Shape moved down the stage.
void drawShape(EventScene& scene, DrawingSurface& g) {
    setSpriteNumber(scene, g.shape, "y", 60);
    const Nerith::TaggedValue commands = g.vector(Nerith::kBuiltinClassInt, {1, 2, 2, 2, 2, 1, 2, 2, 2, 2});
    auto squares = [&](double x) {
        return g.vector(Nerith::kBuiltinClassNumber, {x,     4,  x + 16, 4,  x + 16, 20, x,     20, x,     4,
                                                      x + 6, 10, x + 22, 10, x + 22, 26, x + 6, 26, x + 6, 10});
    };
    g.call("beginFill", {g.number(0x008844)});
    g.call("drawPath", {commands, squares(4), g.string("evenOdd")});
    g.call("drawPath", {commands, squares(34), g.string("nonZero")});
    g.call("beginFill", {g.number(0x884400)});
    const Nerith::TaggedValue vertices = g.vector(Nerith::kBuiltinClassNumber, {64, 4, 84, 4, 64, 24, 84, 24});
    g.call("drawTriangles", {vertices, g.vector(Nerith::kBuiltinClassInt, {0, 1, 2, 1, 3, 2}),
                             Nerith::kNullObjectValue, g.string("none")});
    g.call("beginFill", {g.number(0x440088)});
    // Of a triangle each way round, culling keeps one.
    const Nerith::TaggedValue pair =
        g.vector(Nerith::kBuiltinClassNumber, {92, 4, 112, 4, 92, 24, 116, 24, 136, 24, 136, 4});
    g.call("drawTriangles", {pair, Nerith::kNullObjectValue, Nerith::kNullObjectValue, g.string("positive")});
    g.call("endFill");
}

TEST_F(ScriptDrawingSceneTest, TheSceneMatchesItsReferenceImage) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayList& list = *scene.core.player()->displayList();
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kSceneWidth * 20, 0, kSceneHeight * 20});
        list.setCamera({0, kSceneWidth * 20, 0, kSceneHeight * 20}, {0, kSceneWidth, 0, kSceneHeight}, 2,
                       StageCamera::kShowAll);
        display_testing::HeadlessViewClient client(kSceneWidth, kSceneHeight);
        coreplayer::View view(&list, &client);

        DrawingSurface sprite(scene, SceneAbc::Sprite::kClassId);
        DrawingSurface shape(scene);
        addToStage(scene, sprite.shape);
        addToStage(scene, shape.shape);
        drawSprite(scene, sprite);
        drawShape(scene, shape);
        list.render();

        const std::string reference = std::string(TILERUNNER_SCRIPT_DRAWING_REFERENCES) + "/script-drawing.png";
        // Gradients, circles and round joins go through libm: one unit
        // either way.
        EXPECT_EQ(bytesOffReference(imageOfCanvas(client.lastContext->pixels()), reference, 1),
                  std::optional<size_t>(0))
            << reference;
    });
}

}  // namespace
}  // namespace player_script_testing
