// coreplayer::Window: the player's record of one window: the display list
// of the stage it shows and how its script window hears its own activation
// events. While active it is the player's current window
// (CorePlayer::getWindow).
#pragma once

#include <functional>

class CorePlayer;
class DisplayList;

namespace coreplayer {

class Window {
public:
    // `dispatchActivation` sends "activate" (true) or "deactivate" (false)
    // to the window's script object; it may be empty.
    Window(CorePlayer* player, DisplayList* displayList, std::function<void(bool)> dispatchActivation);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // The window's own event first, then the player's "activate" or
    // "deactivate"; nothing more without a display list or once the quit
    // was processed. Activating makes it the player's current window.
    // Deactivating forgets it as that, and for content of version 11 or
    // more keeps the tab focus for the next Tab and clears the focus.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    DisplayList* displayList() const { return m_displayList; }

private:
    CorePlayer* m_player;
    DisplayList* m_displayList;
    std::function<void(bool)> m_dispatchActivation;
    bool m_active = false;
};

}  // namespace coreplayer
