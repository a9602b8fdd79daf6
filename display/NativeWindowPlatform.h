// What a script NativeWindow asks of the platform's window object it shows
// in: its title, and whether script listens for its moves.
#pragma once

#include <string>

class NativeWindowPlatform {
public:
    virtual void setTitle(const std::string& title) = 0;
    // Whether the window has "move" and "moving" listeners now.
    virtual void setMoveListeners(bool move, bool moving) = 0;

protected:
    ~NativeWindowPlatform() = default;
};
