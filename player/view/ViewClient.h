// coreplayer::ViewClient: what the platform gives a view. The platform's
// view class implements it: the display context of the player's engine
// type, canvases for bitmaps, the view's size in pixels and the full-screen
// state. A headless client answers from fixed values.
#pragma once

#include <cstdint>
#include <memory>

#include "display/geometry/Rect.h"

class Canvas;
class DisplayContext;

namespace coreplayer {

class View;

class ViewClient {
public:
    virtual ~ViewClient() = default;

    // The display context for the view at the size (pixels): by the
    // player's engine type, initialised; none when the engine type makes
    // none or its initialiser failed (the view then draws nothing this
    // frame and asks again on the next).
    virtual std::unique_ptr<DisplayContext> createDisplayContext(View& view, int32_t width,
                                                                 int32_t height) = 0;
    // A software canvas for a bitmap, or null.
    virtual std::unique_ptr<Canvas> createCanvas(int32_t width, int32_t height, int32_t format,
                                                 uint32_t flags) = 0;
    // The view's full bounds in pixels (content size times screen scale).
    virtual void getViewBounds(SRECT& out) const = 0;
    // The stage view's size in pixels.
    virtual void getStageViewPixelSize(int32_t* width, int32_t* height) const = 0;
    virtual bool isFullScreen() const = 0;
    // Enters or leaves the platform's full screen; isFullScreen answers the
    // new state from then on.
    virtual void setFullScreen(bool enter) = 0;
    // True once, for the frame that should only make the display (the view
    // draws from the next frame on); the default client never asks.
    virtual bool takeFirstDisplayRequest() { return false; }
};

}  // namespace coreplayer
