// CTNativeControls: the native controls shown over the stage view (a
// StageText's field). On the phone they are views above the stage, which
// the system draws over it and whose touches they take; here the window's
// frame is the only picture, so each frame presented gets the shown
// controls drawn over it, and a touch that lands on one is the control's,
// never the stage's. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ios/player/CTStageView.h"

class CTNativeControl {
public:
    // Where the control shows, in stage-view points: its frame and the
    // part of it left visible (its clip); false while it is not shown.
    virtual bool shownFrame(CTViewRect& frame, CTViewRect& visible) const = 0;
    // A new touch landed, on the control's visible part or elsewhere
    // (window point): every shown control hears of each.
    virtual void touchLanded(bool inside, float windowX, float windowY) = 0;
    // A new touch landed on the visible part, this control the topmost
    // there: the touch is the control's.
    virtual void touched() = 0;
    // Draws the control over `pixels`: its whole frame, `pixelsPerPoint`
    // pixels a point, 0xAARRGGBB words, premultiplied.
    virtual void drawOver(uint32_t* pixels, int32_t width, int32_t height, double pixelsPerPoint) = 0;

protected:
    ~CTNativeControl() = default;
};

namespace ctnativecontrols {

// A control joins the list when made and leaves it before it goes; the
// last one added shows on top.
void add(CTNativeControl* control);
void remove(CTNativeControl* control);
bool anyShown();
// The topmost shown control whose visible part holds the stage-view
// point, or null.
CTNativeControl* at(float x, float y);
// A new touch at the stage-view point (x, y), the window point (windowX,
// windowY): every shown control hears whether it landed on it; the answer
// is the topmost one it landed on, or null.
CTNativeControl* touchLanded(float x, float y, float windowX, float windowY);
// Draws the shown controls over a frame of the stage view (rows from the
// top, red, green, blue and alpha bytes) at `pixelsPerPoint`.
void drawOver(std::vector<uint8_t>& rgba, int32_t width, int32_t height, double pixelsPerPoint);

}  // namespace ctnativecontrols
