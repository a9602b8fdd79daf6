// A scripted input file for headless runs: one action a line, at a display
// refresh of the run (the refresh count the runner's --frames and --png
// use). Points are view points (the device screen's, before the window
// scale), at most 65536 either way. Blank lines and lines starting with '#' are skipped.
//
//   FRAME click X Y        the left button pressed and released at (X, Y)
//   FRAME swipe DIR [X Y]  a drag of 100 points left, right, up or down,
//                          from (X, Y) or the screen's centre
//   FRAME key NAME         a key pressed and released; NAME is the key's
//                          name ("Up", "Left", "R", "Space", "Escape"...)
//   FRAME close            the window closed
//   FRAME openurl URL      the system hands the application a URL
//   FRAME memorywarning    the system warns the application of low memory
//
// The actions of refresh N are fed after that refresh's frame, in the order
// of the file; their effect shows from refresh N + 1.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;

namespace ioskit {
class Window;
}

struct InputAction {
    enum class Kind : uint8_t { kClick, kSwipe, kKey, kClose, kOpenUrl, kMemoryWarning };
    uint64_t frame = 0;
    Kind kind = Kind::kClick;
    // View points: the click's point, or the swipe's start.
    float x = 0;
    float y = 0;
    // The swipe's direction as a unit step.
    int32_t dx = 0;
    int32_t dy = 0;
    bool atScreenCentre = false;
    // The key's SDL key code.
    int32_t key = 0;
    // The URL handed over.
    std::string url;
};

// What the system hands the application: the runner's delegate takes it.
struct InputScriptApplicationHandlers {
    std::function<void(const std::string& url)> openUrl;
    std::function<void()> memoryWarning;
};

// The actions of a script's text, ordered by frame (the file's order within
// a frame), or none with "line N: what is wrong" in `error`.
std::optional<std::vector<InputAction>> parseInputScript(const std::string& text, std::string& error);
// The same from a file; `error` then starts with the file's path.
std::optional<std::vector<InputAction>> readInputScript(const std::string& path, std::string& error);

// Feeds a script's actions into a window as SDL events, refresh by refresh.
class InputScriptPlayer {
public:
    // The swipe's length in view points: past the 64 a swipe needs.
    static constexpr float kSwipePoints = 100;

    // `screenWidth` and `screenHeight` in view points; `windowScale` is
    // window pixels per view point.
    InputScriptPlayer(std::vector<InputAction> actions, float screenWidth, float screenHeight,
                      float windowScale, InputScriptApplicationHandlers application = {});

    // Feeds the actions of this refresh to the window.
    void feed(uint64_t frame, ioskit::Window& window);
    bool finished() const { return m_next >= m_actions.size(); }

private:
    void feedAction(const InputAction& action, ioskit::Window& window);
    void button(ioskit::Window& window, uint32_t type, float x, float y);
    void motion(ioskit::Window& window, float x, float y);

    std::vector<InputAction> m_actions;
    size_t m_next = 0;
    float m_screenWidth;
    float m_screenHeight;
    float m_windowScale;
    InputScriptApplicationHandlers m_application;
};
