// PlatformWindowBase: what the shell's windows have in common: the options
// a window was made with (WindowOptions) and bounds that move one edge pair
// at a time. Each window keeps its bounds itself (getBounds, setBounds);
// the edge setters read them, change one pair and write them back.
#pragma once

#include "display/WindowOptions.h"

// Pixels, as {left, right, top, bottom}.
struct WindowBounds {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;

    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

class PlatformWindowBase : public WindowOptions {
public:
    virtual WindowBounds getBounds() const = 0;
    virtual void setBounds(const WindowBounds& bounds) = 0;

    // The width is kept.
    void setX(double x);
    // The height is kept.
    void setY(double y);
    void setWidth(double width);
    void setHeight(double height);

protected:
    PlatformWindowBase() = default;
    ~PlatformWindowBase() = default;
};
