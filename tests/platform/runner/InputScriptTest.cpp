// The scripted input file: its lines read into actions in frame order, and
// what it refuses, with the line's number.
#include "platform/runner/InputScript.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/ioskit/Window.h"

namespace {

TEST(InputScriptReading, ReadsEachActionInFrameOrder) {
    std::string error;
    const auto actions = parseInputScript(
        "# comment\n\n\v \f\n30 key Up\n10 click 12.5 40\n20 swipe left\n20 swipe down 100 300\n30 key r\n40 "
        "close\n",
        error);
    ASSERT_TRUE(actions.has_value()) << error;
    ASSERT_EQ(actions->size(), 6u);
    const InputAction& click = (*actions)[0];
    EXPECT_EQ(click.frame, 10u);
    EXPECT_EQ(click.kind, InputAction::Kind::kClick);
    EXPECT_FLOAT_EQ(click.x, 12.5f);
    EXPECT_FLOAT_EQ(click.y, 40);
    EXPECT_EQ((*actions)[1].dx, -1);
    EXPECT_TRUE((*actions)[1].atScreenCentre);
    EXPECT_EQ((*actions)[2].dy, 1);
    EXPECT_FALSE((*actions)[2].atScreenCentre);
    EXPECT_FLOAT_EQ((*actions)[2].y, 300);
    // Within a frame, the file's order.
    EXPECT_EQ((*actions)[3].key, SDLK_UP);
    EXPECT_EQ((*actions)[4].key, SDLK_r);
    EXPECT_EQ((*actions)[5].kind, InputAction::Kind::kClose);
}

TEST(InputScriptReading, WhatTheSystemHandsTheApplicationReachesItsHandlers) {
    std::string error;
    auto actions = parseInputScript("4 memorywarning\n3 OpenURL game://level/2?x=1\n", error);
    ASSERT_TRUE(actions.has_value()) << error;
    ASSERT_EQ(actions->size(), 2u);
    EXPECT_EQ((*actions)[0].kind, InputAction::Kind::kOpenUrl);
    EXPECT_EQ((*actions)[0].url, "game://level/2?x=1");
    EXPECT_EQ((*actions)[1].kind, InputAction::Kind::kMemoryWarning);

    std::vector<std::string> handed;
    InputScriptPlayer player(std::move(*actions), 320, 480, 1,
                             {[&handed](const std::string& url) { handed.push_back("url " + url); },
                              [&handed] { handed.push_back("memory warning"); }});
    std::unique_ptr<ioskit::Window> window = ioskit::Window::open("input", 320, 480, true);
    player.feed(3, *window);
    EXPECT_EQ(handed, (std::vector<std::string>{"url game://level/2?x=1"}));
    player.feed(4, *window);
    EXPECT_EQ(handed, (std::vector<std::string>{"url game://level/2?x=1", "memory warning"}));
    EXPECT_TRUE(player.finished());
}

TEST(InputScriptReading, RefusesWhatItCannotReadNamingTheLine) {
    const char* const refused[] = {
        "0 click 1 2",  "x click 1 2",  "10 click 1",     "10 click 1 2 3",
        "10 click a b", "10 swipe",     "10 swipe north", "10 swipe up 5",
        "10 key",       "10 key Hyper", "10 key Up Down", "10 close now",
        "10 wave",      "10",           "10 openurl",     "10 openurl a b",
        "10 memorywarning now",
    };
    for (const char* line : refused) {
        std::string error;
        EXPECT_FALSE(parseInputScript(std::string("# first\n") + line + "\n", error).has_value()) << line;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
}

}  // namespace
