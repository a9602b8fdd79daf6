#include "platform/ioskit/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

SDL_Event windowSdlEvent(uint32_t type, uint8_t windowEvent = 0) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    if (type == SDL_WINDOWEVENT)
        event.window.event = windowEvent;
    return event;
}

struct WindowRoutingCase {
    uint32_t type;
    uint8_t windowEvent;
    bool forwarded;
};

TEST(WindowInputSeam, InputEventsReachTheHandlerAndOthersDoNot) {
    const WindowRoutingCase cases[] = {
        {SDL_MOUSEBUTTONDOWN, 0, true},
        {SDL_MOUSEMOTION, 0, true},
        {SDL_MOUSEBUTTONUP, 0, true},
        {SDL_KEYDOWN, 0, true},
        {SDL_KEYUP, 0, true},
        {SDL_TEXTINPUT, 0, true},
        {SDL_FINGERDOWN, 0, true},
        {SDL_FINGERMOTION, 0, true},
        {SDL_FINGERUP, 0, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MOVED, false},
        {SDL_AUDIODEVICEADDED, 0, false},
        {SDL_USEREVENT, 0, false},
    };
    auto window = ioskit::Window::open("test", 32, 48, true);
    ASSERT_TRUE(window->isHeadless());
    for (const WindowRoutingCase& routing : cases) {
        std::vector<uint32_t> seen;
        window->setInputHandler([&seen](const SDL_Event& event) { seen.push_back(event.type); });
        window->handleEvent(windowSdlEvent(routing.type, routing.windowEvent));
        EXPECT_EQ(seen.size(), routing.forwarded ? 1u : 0u) << "event type " << routing.type;
        EXPECT_FALSE(window->isClosed());
    }
}

TEST(WindowInputSeam, QuitAndCloseRequestsCloseOnce) {
    for (const SDL_Event& closing :
         {windowSdlEvent(SDL_QUIT), windowSdlEvent(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE)}) {
        auto window = ioskit::Window::open("test", 32, 48, true);
        int closes = 0;
        int inputs = 0;
        window->setCloseHandler([&closes] { closes++; });
        window->setInputHandler([&inputs](const SDL_Event&) { inputs++; });
        window->handleEvent(closing);
        window->handleEvent(closing);
        window->requestClose();
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(inputs, 0);
        EXPECT_TRUE(window->isClosed());
    }
}

TEST(WindowInputSeam, HeadlessWindowKeepsTheLastFrame) {
    auto window = ioskit::Window::open("test", 2, 1, true);
    EXPECT_EQ(window->width(), 2);
    EXPECT_EQ(window->height(), 1);
    const uint8_t frame[] = {1, 2, 3, 4, 5, 6, 7, 8};
    window->present(frame, 2, 1);
    EXPECT_EQ(window->presentCount(), 1);
    EXPECT_EQ(window->lastFrame(), std::vector<uint8_t>(frame, frame + 8));
    EXPECT_EQ(window->lastFrameWidth(), 2);
}

}  // namespace
