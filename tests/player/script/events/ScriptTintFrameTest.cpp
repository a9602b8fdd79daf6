// A tint that content code gives a tile through transform.colorTransform,
// seen in the next headless frame of the tile scene.
#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

namespace TintAbc = PlayerScript::PlayerLibraryAbc;
namespace TintGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

class ScriptTintFrameTest : public EventTest {};

TEST_F(ScriptTintFrameTest, TheNextFrameShowsTheTint) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        DisplayList& list = *scene.core.player()->displayList();
        display_testing::TileScene tiles(*scene.core.player(), list);
        display_testing::HeadlessViewClient client(display_testing::TileScene::kWidth,
                                                   display_testing::TileScene::kHeight);
        coreplayer::View view(&list, &client);
        // A grey square over the board's corner, bound to a script object.
        auto& content = tiles.scene;
        SObject* square =
            content.place(list, list.root(), content.rect(950, 0, 0, 400, 400, 0xFF404040), 900);
        auto* tile = static_cast<PlayerScript::DisplayObject*>(
            scene.newEngineObject(TintAbc::DisplayObject::kClassId));
        PlayerScript::DisplayObject::bindSObject(tile, square);
        list.render();
        EXPECT_EQ(client.lastContext->pixels().pixel32(5, 5), 0xFF404040u);

        // transform.colorTransform = new ColorTransform(0, 1, 1, 1, 255, 0, 0, 0)
        const Nerith::TaggedValue red =
            scene
                .construct(TintAbc::ColorTransform::kClassId,
                           {Nerith::integerValue(0), Nerith::integerValue(1), Nerith::integerValue(1),
                            Nerith::integerValue(1), Nerith::integerValue(255), Nerith::integerValue(0),
                            Nerith::integerValue(0), Nerith::integerValue(0)})
                ->toValue();
        const Nerith::TaggedValue transform = scene.property(tile, "transform");
        scene.block.call(TintGlobals::assign, {transform, scene.string("colorTransform"), red});
        list.render();
        EXPECT_EQ(client.lastContext->pixels().pixel32(5, 5), 0xFFFF4040u);
    });
}

}  // namespace
}  // namespace player_script_testing
