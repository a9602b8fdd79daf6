// A click on a link of a text field on the stage, through the player's
// pointer dispatch: "event:" links send "link" and load nothing.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"
#include "tests/player/input/PointerSceneSupport.h"
#include "text/field/RichEdit.h"
#include "text/field/script/TextFieldObject.h"

namespace player_script_testing {
namespace {

using TextFieldLinkTest = EventTest;

TEST_F(TextFieldLinkTest, ClickingAnEventLinkSendsLinkWithItsTextAndLoadsNothing) {
    const struct {
        const char* html;
        std::vector<std::string> heard;
        const char* text;
        bool requested;
    } cases[] = {
        {"<a href='event:go'>gogogo</a>", {"stage link@3"}, "go", false},
        {"<a href='http://x.invalid/'>gogogo</a>", {}, nullptr, true},
    };
    for (const auto& c : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            PointerScene pointer(scene);
            auto* field = static_cast<PlayerScript::TextFieldObject*>(
                pointer.scene.newDisplayObject(PlayerScript::PlayerLibraryAbc::TextField::kClassId));
            field->set_htmlText(scene.core.internCString(c.html));
            field->node()->setTranslation(5000, 5000);
            pointer.list->insertChildAt(field->node(), pointer.stage->node(), 99, true);
            SRECT box;
            ASSERT_TRUE(field->field()->getCharBoundaries(1, &box, false));
            const SPOINT at{5000 + (box.xmin + box.xmax) / 2, 5000 + (box.ymin + box.ymax) / 2};
            pointer.listen({"link"});
            pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseDown, at.x, at.y, 1);
            pointer.player.dispatchMouse(pointer.list, CorePlayer::kMouseUp, at.x, at.y, 1);
            EXPECT_EQ(pointer.take(), c.heard) << c.html;
            if (c.text != nullptr) {
                EXPECT_EQ(pointer.field("stage link", "text"), c.text);
                EXPECT_EQ(pointer.field("stage link", "bubbles"), "true");
            }
            EXPECT_EQ(pointer.player.firstQueuedUrlRequest() != nullptr, c.requested) << c.html;
            pointer.player.processURLRequests(true);
        });
    }
}

}  // namespace
}  // namespace player_script_testing
