// What a window's input reaches: the touches of its view, key presses and
// releases, and the window's changes of state that the application sees
// as its lifecycle. The window's input translation (SdlInput) calls it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ioskit {

class Touch;

// A key as the platform reports it: a character, or a special key's number
// (the arrows are 1 left, 2 right, 14 up, 15 down; escape is 19).
struct KeyPress {
    int32_t key = 0;
    bool isSpecialKey = false;
    bool isKeypad = false;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

class InputResponder {
public:
    using Touches = std::vector<Touch*>;

    virtual ~InputResponder() = default;
    // `touchesForView` counts every touch down on the view, the new ones
    // included.
    virtual void touchesBegan(const Touches& touches, size_t touchesForView) = 0;
    virtual void touchesMoved(const Touches& touches) = 0;
    virtual void touchesEnded(const Touches& touches) = 0;
    virtual void touchesCancelled(const Touches& touches) = 0;
    virtual void keyDown(const KeyPress& key) = 0;
    virtual void keyUp(const KeyPress& key) = 0;
    // Focus lost: the application resigns the active state; regained: it
    // becomes active.
    virtual void windowFocusChanged(bool focused) = 0;
    // Minimised: the application enters the background; restored: the
    // foreground.
    virtual void windowMinimisedChanged(bool minimised) = 0;
    // The window was closed: the application terminates, unless it
    // refuses the close.
    virtual void windowClosed() = 0;
    // Whether the last close was refused: the window stays open.
    virtual bool closeWasPrevented() const { return false; }
};

}  // namespace ioskit
