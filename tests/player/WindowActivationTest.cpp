// A window's activation: its own event first, the player's current window
// while active, and the focus cleared on deactivation from version 11 on.
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/geometry/Rect.h"
#include "player/CorePlayer.h"
#include "player/view/Window.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using WindowActivationTest = PlayerTest;

TEST_F(WindowActivationTest, TheActiveWindowIsThePlayersAndDeactivationClearsTheFocusFromVersion11) {
    for (const int version : {10, 11}) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            player.rootPlayer()->setSwfVersion(version);
            DisplayList* list = player.displayList();
            std::vector<bool> events;
            {
                coreplayer::Window window(&player, list, [&](bool active) { events.push_back(active); });
                window.setActive(true);
                EXPECT_EQ(player.getWindow(), &window);
                EXPECT_TRUE(window.isActive());
                list->setTabFocus(list->root(), SRECT{0, 20, 0, 20});
                window.setActive(false);
                EXPECT_EQ(player.getWindow(), nullptr);
                EXPECT_FALSE(window.isActive());
                EXPECT_EQ(list->tabFocus() == nullptr, version >= 11) << version;
                window.setActive(true);
            }
            EXPECT_EQ(player.getWindow(), nullptr) << "a window that goes is forgotten";
            EXPECT_EQ(events, (std::vector<bool>{true, false, true}));
        }));
    }
}

}  // namespace
}  // namespace player_testing
