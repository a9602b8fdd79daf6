// CTWindow: the platform's object of a native window: the application's
// one window, showing the player's stage. It becomes the key window when
// activated, and closes once however often closing is asked: on the next
// turn of the run loop, or at once while the application is in the exit
// sequence the system began. Its bounds are only kept: the phone's window
// never moves or resizes. Closing first tells the script window
// ("close"), then marks the window closed, tells its owner (the runtime's
// window-closed hook) and asks the player's collector for a full
// collection.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "display/NativeWindowPlatform.h"
#include "platform/ios/player/PlatformWindowBase.h"

class CTPlayer;

namespace ioskit {
class Timer;
}

class CTWindow final : public NativeWindowPlatform, public PlatformWindowBase {
public:
    // What a window's closing tells its owner, inside the player's entry.
    struct Hooks {
        // The script window's "close" event.
        std::function<void()> dispatchCloseEvent;
        // The window is closed (the toplevel's window-closed hook).
        std::function<void()> windowClosed;
        // Whether the system's exit sequence runs (a close is then not
        // deferred).
        std::function<bool()> inSystemInitiatedExitSequence;
    };

    CTWindow(CTPlayer* player, Hooks hooks);
    ~CTWindow();
    CTWindow(const CTWindow&) = delete;
    CTWindow& operator=(const CTWindow&) = delete;

    // Unless closed or closing: shown and made the key window.
    void activate();
    bool isActive() const { return m_keyWindow; }
    bool isClosed() const { return m_closed; }
    bool isClosePending() const { return m_closeRequested; }

    // The title the script window gave (the phone shows none).
    void setTitle(const std::string& title) override { m_title = title; }
    const std::string& title() const { return m_title; }
    // The phone's window never moves: the listeners are only noted.
    void setMoveListeners(bool move, bool moving) override {
        m_moveListeners = move;
        m_movingListeners = moving;
    }
    bool hasMoveListeners() const { return m_moveListeners; }
    bool hasMovingListeners() const { return m_movingListeners; }

    WindowBounds getBounds() const override { return m_bounds; }
    void setBounds(const WindowBounds& bounds) override { m_bounds = bounds; }

    // Closes once: a second request, or one after the close, does nothing.
    void requestClose();
    // The deferred close: "close" to the script window, then the close,
    // inside the player's entry (nothing when the entry is refused).
    void idleClose();

private:
    void close();

    CTPlayer* m_player;
    Hooks m_hooks;
    std::shared_ptr<ioskit::Timer> m_idleClose;
    bool m_keyWindow = false;
    bool m_closed = false;
    bool m_closing = false;
    bool m_closeRequested = false;
    std::string m_title;
    bool m_moveListeners = false;
    bool m_movingListeners = false;
    WindowBounds m_bounds;
};
