// 3D display objects drawn in cpu mode: checkerboards turned about y and x,
// pushed back in z and left at z = 0, each cached flat and drawn as its
// projected polygon by the perspective bitmap fill, compared with the
// scene's reference image.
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

namespace player_script_testing {
namespace {

namespace Scene3DAbc = PlayerScript::PlayerLibraryAbc;
namespace Scene3DGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

constexpr int32_t kScene3DWidth = 160;
constexpr int32_t kScene3DHeight = 120;

class Perspective3DSceneTest : public EventTest {};

// A 48 × 48 checkerboard of 12-pixel cells in two colours, with a dot.
void drawCheckerboard(DrawingSurface& g, double dark) {
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            g.call("beginFill", {g.number((row + column) % 2 == 0 ? dark : 0xF0E0C0)});
            g.numbers("drawRect", {12.0 * column, 12.0 * row, 12, 12});
        }
    }
    g.call("beginFill", {g.number(0xCC2222)});
    g.numbers("drawCircle", {36, 12, 5});
    g.call("endFill");
}

TEST_F(Perspective3DSceneTest, TurnedObjectsMatchTheirReferenceImage) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayList& list = *scene.core.player()->displayList();
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kScene3DWidth * 20, 0, kScene3DHeight * 20});
        list.setCamera({0, kScene3DWidth * 20, 0, kScene3DHeight * 20}, {0, kScene3DWidth, 0, kScene3DHeight}, 2,
                       StageCamera::kShowAll);
        display_testing::HeadlessViewClient client(kScene3DWidth, kScene3DHeight);
        coreplayer::View view(&list, &client);

        struct Placed {
            double x, y;
            const char* property;
            double value;
            double dark;
        };
        const Placed boards[] = {
            {10, 8, "rotationY", 50, 0x224488},
            {92, 8, "rotationX", -40, 0x228844},
            {10, 66, "z", 120, 0x884422},
            {92, 66, "z", 0, 0x442288},
        };
        for (const Placed& p : boards) {
            DrawingSurface board(scene, Scene3DAbc::Sprite::kClassId);
            scene.block.call(Scene3DGlobals::invoke1,
                             {scene.stage()->toValue(), scene.string("addChild"), board.shape->toValue()});
            drawCheckerboard(board, p.dark);
            for (const auto& [name, value] : {std::pair{"x", p.x}, std::pair{"y", p.y}, std::pair{p.property, p.value}})
                scene.toplevel->setPublicProperty(board.shape->toValue(), scene.core.internCString(name),
                                                  scene.core.doubleToValue(value));
        }
        list.render();

        const std::string reference = std::string(TILERUNNER_SCRIPT_DRAWING_REFERENCES) + "/perspective-3d.png";
        // The rotations go through libm: one unit either way.
        EXPECT_EQ(bytesOffReference(imageOfCanvas(client.lastContext->pixels()), reference, 1),
                  std::optional<size_t>(0))
            << reference;
    });
}

}  // namespace
}  // namespace player_script_testing
