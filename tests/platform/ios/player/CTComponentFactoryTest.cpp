// The platform's component factory, which the player makes and hands to its
// core: the platform's own native window and drag manager (drag and drop
// unavailable), and the core's view.
#include <gtest/gtest.h>

#include "platform/ios/player/CTViewClient.h"
#include "platform/ios/player/CTWindow.h"
#include "player/ComponentFactory.h"
#include "player/DragManager.h"
#include "player/view/View.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using CTComponentFactoryTest = player_testing::PlayerTest;

TEST_F(CTComponentFactoryTest, ThePlayersFactoryMakesThePlatformsWindowAndTheCoresView) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ComponentFactory& factory = player.componentFactory();
        std::unique_ptr<CTWindow> window = factory.createNativeWindow(&player, {});
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->isActive());
        EXPECT_FALSE(window->isClosed());

        CTViewClient client(&player);
        std::unique_ptr<coreplayer::View> view = factory.createView(&player, &client);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->displayList(), player.displayList());
        EXPECT_EQ(view->client(), &client);
    }));
}

TEST_F(CTComponentFactoryTest, ThePlayersDragManagerSaysDragAndDropIsUnavailable) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        DragManager* drag = player.dragManager();
        ASSERT_NE(drag, nullptr);
        EXPECT_EQ(player.dragManager(), drag) << "made once";
        EXPECT_FALSE(drag->isSupported());
        drag->setDropAction("copy");
        drag->doDrag(nullptr, nullptr);
        EXPECT_STREQ(drag->getDropAction(), "none");
        EXPECT_FALSE(drag->isDragging());
        EXPECT_EQ(drag->getDragInitiator(), nullptr);
    }));
}

// The core's own factory has no window and no drag manager.
TEST_F(CTComponentFactoryTest, TheCoresFactoryHasNoWindowNorDragManager) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        player.setComponentFactory(new ComponentFactory());
        EXPECT_EQ(player.componentFactory().createNativeWindow(&player, {}), nullptr);
        EXPECT_EQ(player.dragManager(), nullptr);
    }));
}

}  // namespace
