// CTDelegateTimers: the application delegate's own timers as the
// application's lifecycle drives them. A resigned application stops the
// whole-stage redraw and starts it again on becoming active (on devices
// that need it); termination stops both timers. The delegate lives in the
// shell, above the player: the lifecycle knows it only through this.
#pragma once

#include <cstdint>

class CTDelegateTimers {
public:
    // A one-shot whole-stage redraw, in place of the running one.
    virtual void startRedrawTimer(uint32_t milliseconds) = 0;
    virtual void stopRedrawTimer() = 0;
    virtual void stopPlayerTimer() = 0;

protected:
    ~CTDelegateTimers() = default;
};
