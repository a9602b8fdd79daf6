#include "platform/ioskit/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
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

// A window asked for that cannot open says why the run is headless; a
// forced headless run has nothing to say. Without a display named in the
// environment SDL is not asked.
TEST(WindowFallback, AWindowThatCannotOpenSaysWhy) {
    const char* const names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; i++) {
        if (const char* value = std::getenv(names[i]))
            saved[i] = value;
        unsetenv(names[i]);
    }
    auto fallen = ioskit::Window::open("test", 32, 48, false);
    auto forced = ioskit::Window::open("test", 32, 48, true);
    auto sizeless = ioskit::Window::open("test", 0, 48, false);
    for (int i = 0; i < 3; i++) {
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
    }
    EXPECT_TRUE(fallen->isHeadless());
    EXPECT_EQ(fallen->headlessReason(), "neither DISPLAY nor WAYLAND_DISPLAY is set");
    EXPECT_TRUE(forced->isHeadless());
    EXPECT_EQ(forced->headlessReason(), "");
    EXPECT_TRUE(sizeless->isHeadless());
    EXPECT_EQ(sizeless->headlessReason(), "the window has no size");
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

// A frame of `width` by 8 pixels whose every byte tells its row and the frame it
// belongs to.
std::vector<uint8_t> windowBandFrame(uint8_t frameMark, int32_t width) {
    constexpr int32_t height = 8;
    std::vector<uint8_t> frame(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = uint8_t(frameMark * 16 + i / (size_t(width) * 4));
    return frame;
}

// What the window shows for a frame: its rows moved up by the scroll, the
// backdrop below.
std::vector<uint8_t> windowBandShown(const std::vector<uint8_t>& frame, int32_t width, int32_t scrolledRows) {
    const size_t rowBytes = size_t(width) * 4;
    std::vector<uint8_t> shown(frame.begin() + ptrdiff_t(rowBytes * size_t(scrolledRows)), frame.end());
    for (int32_t row = 0; row < scrolledRows; row++)
        for (int32_t x = 0; x < width; x++)
            shown.insert(shown.end(), {51, 51, 51, 255});
    return shown;
}

// Partial presents copy the changed band alone, and after each one the
// window shows what a present of the whole frame would show, whatever the
// scroll; a new size or scroll takes the whole frame whatever the band.
TEST(WindowPresentBand, PartialPresentsShowTheWholeFrame) {
    struct Step {
        uint8_t frameMark;
        int32_t width;
        int32_t scrolledRows;
        int32_t changedTop;
        int32_t changedBottom;
        // The window rows that show the new frame; the others keep the
        // frame shown before.
        int32_t takenTop;
        int32_t takenBottom;
    };
    const Step steps[] = {
        {1, 3, 0, 0, ioskit::Window::kAllRows, 0, 8},
        {2, 3, 0, 2, 5, 2, 5},
        {3, 3, 0, 0, 8, 0, 8},
        // A new scroll takes the whole frame, then bands move with it.
        {4, 3, 2, 6, 7, 0, 8},
        {5, 3, 2, 3, 6, 1, 4},
        // Rows past the frame's or above the window's are left out.
        {6, 3, 2, -5, 40, 0, 6},
        // An empty band shows the frame before.
        {7, 3, 2, 5, 5, 0, 0},
        // A new size takes the whole frame.
        {8, 2, 2, 0, 0, 0, 8},
    };
    auto window = ioskit::Window::open("test", 3, 8, true);
    std::vector<uint8_t> shownBefore;
    for (const Step& step : steps) {
        const std::vector<uint8_t> frame = windowBandFrame(step.frameMark, step.width);
        window->present(frame.data(), step.width, 8, step.scrolledRows, step.changedTop, step.changedBottom);
        const std::vector<uint8_t> shown = windowBandShown(frame, step.width, step.scrolledRows);
        std::vector<uint8_t> expected = shownBefore.size() == shown.size() ? shownBefore : shown;
        const size_t rowBytes = size_t(step.width) * 4;
        std::copy(shown.begin() + ptrdiff_t(rowBytes * size_t(step.takenTop)),
                  shown.begin() + ptrdiff_t(rowBytes * size_t(step.takenBottom)),
                  expected.begin() + ptrdiff_t(rowBytes * size_t(step.takenTop)));
        EXPECT_EQ(window->lastFrame(), expected) << "frame " << int(step.frameMark);
        EXPECT_EQ(window->lastFrameWidth(), step.width);
        shownBefore = window->lastFrame();
    }
}

}  // namespace
