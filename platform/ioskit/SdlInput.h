// SdlInput: turns the window's SDL2 input events into what the application
// sees: the left mouse button is the primary touch (its click count is the
// tap count; motion while it is down moves it; losing the window while it
// is down cancels it), keys become key presses (never the device's back
// key: a desktop has none), and window focus, minimising and closing
// become the lifecycle's changes. Points are divided by the window's scale
// into view points. Main thread only.
#pragma once

#include <memory>

union SDL_Event;

namespace ioskit {

class InputResponder;
class Touch;
class Window;
struct KeyPress;

class SdlInput {
public:
    // `windowScale`: window pixels per view point.
    explicit SdlInput(InputResponder* responder, float windowScale = 1);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // One event from the window's loop; events that are not input are
    // ignored.
    void handle(const SDL_Event& event);
    // Takes the window's input events, and its closing as the responder's
    // window closing. This translation must outlive the window's use of it.
    void attachTo(Window& window);

    // The key press of an SDL key, or false for a key the player has no
    // record for.
    static bool keyPressOf(int32_t sdlKey, uint16_t sdlModifiers, KeyPress* press);

private:
    void cancelMouseTouch();

    InputResponder* m_responder;
    float m_windowScale;
    // The touch of the left button while it is down.
    std::unique_ptr<Touch> m_mouseTouch;
    bool m_minimised = false;
};

}  // namespace ioskit
