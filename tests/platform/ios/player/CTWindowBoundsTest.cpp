// The window's edge setters: each changes one edge pair of the bounds the
// window keeps and leaves the others.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ios/player/CTWindow.h"
#include "player/ComponentFactory.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using CTWindowBoundsTest = player_testing::PlayerTest;

TEST_F(CTWindowBoundsTest, EachEdgeSetterMovesOnePairAndKeepsTheRest) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        std::unique_ptr<CTWindow> window = player.componentFactory().createNativeWindow(&player, {});
        ASSERT_NE(window, nullptr);
        struct Case {
            void (PlatformWindowBase::*setter)(double);
            double value;
            WindowBounds expected;
        };
        const WindowBounds start{10, 110, 20, 70};
        for (const Case c : {Case{&PlatformWindowBase::setX, 35, {35, 135, 20, 70}},
                             Case{&PlatformWindowBase::setX, -5, {-5, 95, 20, 70}},
                             Case{&PlatformWindowBase::setY, 0, {10, 110, 0, 50}},
                             Case{&PlatformWindowBase::setWidth, 40, {10, 50, 20, 70}},
                             Case{&PlatformWindowBase::setHeight, 5, {10, 110, 20, 25}}}) {
            window->setBounds(start);
            (window.get()->*c.setter)(c.value);
            EXPECT_EQ(window->getBounds(), c.expected) << c.value;
        }
    }));
}

}  // namespace
