// 3D display objects drawn in cpu mode: checkerboards turned about y and x,
// pushed back in z and left at z = 0, each cached flat and drawn as its
// projected polygon by the perspective bitmap fill, compared with the
// scene's reference image. A 3D board inside a turned 3D board (a plain
// sprite between them) goes through both turns, on a stage shown at its
// own size and on one zoomed and letterboxed into a larger view. A turned
// board under a scroll rectangle is hit only where its clip shows.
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

void setNumber(EventScene& scene, PlayerScript::DisplayObject* object, const char* name, double value) {
    scene.toplevel->setPublicProperty(object->toValue(), scene.core.internCString(name),
                                      scene.core.doubleToValue(value));
}

void addChildTo(EventScene& scene, Nerith::TaggedValue parent, PlayerScript::DisplayObject* child) {
    scene.block.call(Scene3DGlobals::invoke1, {parent, scene.string("addChild"), child->toValue()});
}

struct NestedView {
    int32_t width, height;
    const char* reference;
};

// Renders the nested scene into a view of the given size; answers the
// outer board, the sprite between and the inner board.
struct NestedScene {
    DrawingSurface outer, middle, inner;
    explicit NestedScene(EventScene& scene)
        : outer(scene, Scene3DAbc::Sprite::kClassId),
          middle(scene, Scene3DAbc::Sprite::kClassId),
          inner(scene, Scene3DAbc::Sprite::kClassId) {
        addChildTo(scene, scene.stage()->toValue(), outer.shape);
        addChildTo(scene, outer.shape->toValue(), middle.shape);
        addChildTo(scene, middle.shape->toValue(), inner.shape);
        drawCheckerboard(outer, 0x224488);
        drawCheckerboard(inner, 0x22AA22);
        setNumber(scene, outer.shape, "x", 50);
        setNumber(scene, outer.shape, "y", 30);
        setNumber(scene, outer.shape, "rotationY", 35);
        setNumber(scene, middle.shape, "x", 24);
        setNumber(scene, middle.shape, "y", 20);
        setNumber(scene, inner.shape, "rotationX", 45);
        setNumber(scene, inner.shape, "z", -20);
    }
};

TEST_F(Perspective3DSceneTest, ANestedObjectTurnsWithItsParentOnAZoomedStage) {
    const NestedView views[] = {
        {kScene3DWidth, kScene3DHeight, "/perspective-3d-nested.png"},
        // Zoomed 1.5 times, 40 pixels of border either side.
        {320, 180, "/perspective-3d-nested-zoomed.png"},
    };
    for (const NestedView& shown : views) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            DisplayList& list = *scene.core.player()->displayList();
            list.setBackgroundColor(0xFFFFFF, -1);
            list.setStageRect({0, kScene3DWidth * 20, 0, kScene3DHeight * 20});
            list.setCamera({0, kScene3DWidth * 20, 0, kScene3DHeight * 20}, {0, shown.width, 0, shown.height}, 2,
                           StageCamera::kShowAll);
            display_testing::HeadlessViewClient client(shown.width, shown.height);
            coreplayer::View view(&list, &client);
            NestedScene nested(scene);
            // The sprite between the boards became 3D with the inner one.
            EXPECT_NE(nested.middle.shape->node()->transform3D(), nullptr);
            list.render();

            const RgbaImage image = imageOfCanvas(client.lastContext->pixels());
            const std::string reference = std::string(TILERUNNER_SCRIPT_DRAWING_REFERENCES) + shown.reference;
            EXPECT_EQ(bytesOffReference(image, reference, 1), std::optional<size_t>(0)) << reference;

            // Inside the inner board's dark cells as they show, the pointer
            // finds that board.
            if (shown.width != kScene3DWidth)
                return;
            const auto isDark = [&](int32_t x, int32_t y) {
                const uint8_t* p = &image.pixels[size_t(y * image.width + x) * 4];
                return p[0] == 0x22 && p[1] == 0xAA && p[2] == 0x22;
            };
            std::optional<SPOINT> dark;
            for (int32_t y = 1; y + 1 < image.height && !dark; y++) {
                for (int32_t x = 1; x + 1 < image.width && !dark; x++) {
                    bool all = true;
                    for (int32_t dy = -1; dy <= 1; dy++)
                        for (int32_t dx = -1; dx <= 1; dx++)
                            all = all && isDark(x + dx, y + dy);
                    if (all)
                        dark = SPOINT{x, y};
                }
            }
            ASSERT_TRUE(dark.has_value());
            const SPOINT centre{dark->x * 20 + 10, dark->y * 20 + 10};
            EXPECT_EQ(list.hitTestPoint(centre), nested.inner.shape->node());

            // Moved and turned again, the frame repaints where the
            // projections were and are: it shows what a whole repaint shows.
            setNumber(scene, nested.outer.shape, "x", 100);
            setNumber(scene, nested.outer.shape, "rotationY", -25);
            list.render();
            const RgbaImage turned = imageOfCanvas(client.lastContext->pixels());
            list.invalidateAll();
            list.render();
            const RgbaImage whole = imageOfCanvas(client.lastContext->pixels());
            EXPECT_TRUE(turned.pixels != image.pixels);
            EXPECT_TRUE(turned.pixels == whole.pixels);
        });
    }
}

TEST_F(Perspective3DSceneTest, AScrollRectangleClipsATurnedObjectsHitsOnItsPlane) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        DisplayList& list = *scene.core.player()->displayList();
        list.setStageRect({0, kScene3DWidth * 20, 0, kScene3DHeight * 20});
        list.setCamera({0, kScene3DWidth * 20, 0, kScene3DHeight * 20}, {0, kScene3DWidth, 0, kScene3DHeight}, 2,
                       StageCamera::kShowAll);
        display_testing::HeadlessViewClient client(kScene3DWidth, kScene3DHeight);
        coreplayer::View view(&list, &client);
        DrawingSurface board(scene, Scene3DAbc::Sprite::kClassId);
        addChildTo(scene, scene.stage()->toValue(), board.shape);
        drawCheckerboard(board, 0x224488);
        setNumber(scene, board.shape, "x", 50);
        setNumber(scene, board.shape, "y", 30);
        setNumber(scene, board.shape, "rotationY", 35);
        // Only the board's left half shows.
        const Nerith::TaggedValue clip = scene.construct(Scene3DAbc::Rectangle::kClassId,
                                                         {scene.core.doubleToValue(0), scene.core.doubleToValue(0),
                                                          scene.core.doubleToValue(24), scene.core.doubleToValue(48)})
                                             ->toValue();
        scene.toplevel->setPublicProperty(board.shape->toValue(), scene.core.internCString("scrollRect"), clip);
        list.render();

        // Where a point of the board's plane shows on the stage, in twips.
        const auto shownAt = [&](double x, double y) {
            const Nerith::TaggedValue position =
                scene.construct(Scene3DAbc::Vector3D::kClassId,
                                {scene.core.doubleToValue(x), scene.core.doubleToValue(y), scene.core.doubleToValue(0)})
                    ->toValue();
            const Nerith::TaggedValue p = scene.block.call(
                Scene3DGlobals::invoke1, {board.shape->toValue(), scene.string("local3DToGlobal"), position});
            const auto read = [&](const char* name) {
                return scene.core.valueToNumber(scene.toplevel->getPublicProperty(p, scene.core.internCString(name)));
            };
            return SPOINT{int32_t(read("x") * 20), int32_t(read("y") * 20)};
        };
        SObject* node = board.shape->node();
        const struct {
            double x, y;
            bool hits;
        } cases[] = {{6, 6, true}, {18, 40, true}, {30, 6, false}, {42, 40, false}};
        for (const auto& c : cases)
            EXPECT_EQ(list.hitTestPoint(shownAt(c.x, c.y)) == node, c.hits) << c.x << ", " << c.y;
    });
}

}  // namespace
}  // namespace player_script_testing
