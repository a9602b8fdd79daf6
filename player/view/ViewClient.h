// coreplayer::ViewClient: what the platform gives a view. The platform's
// view class implements it: the display context of the player's engine
// type, canvases for bitmaps, the view's size in pixels and the full-screen
// state. A headless client answers from fixed values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/geometry/Rect.h"

class Canvas;
class CTViewClient;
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
    // Whether the platform shows a pointer cursor over the view.
    virtual bool canShowCursor() const { return true; }
    // Enters or leaves the platform's full screen; isFullScreen answers the
    // new state from then on.
    virtual void setFullScreen(bool enter) = 0;
    // The player's full-screen source rectangle changed while the view is
    // full screen: the platform fits what shows the stage to it.
    virtual void fullScreenSourceChanged() {}
    // True once, for the frame that should only make the display (the view
    // draws from the next frame on); the default client never asks.
    virtual bool takeFirstDisplayRequest() { return false; }
    // The phone shell's client, which keeps the soft keyboard and the text
    // editing over the view; none for other clients.
    virtual CTViewClient* platformViewClient() { return nullptr; }

    // ---- Text input and the soft keyboard ----
    // Whether the platform takes text input for the stage from now on.
    virtual void setTextInputActive(bool active) { (void)active; }
    // Whether text input stays active when the text-field focus moves on;
    // a platform that keeps it up itself answers true.
    virtual bool keepsTextInput() const { return false; }
    // The text-field focus moved and the player handles the change itself
    // (the platform takes no part unless it overrides this).
    virtual void onTextFocusChange(bool handled) { (void)handled; }
    // A field that takes no typing got the focus: the platform may show
    // its selection.
    virtual void onSelectableTextFocus() {}
    // The selection of the focused field changed (false: no field is
    // focused any more).
    virtual void onEditTextSelectionChanged(bool focused) { (void)focused; }
    // Whether the platform puts committed text into fields itself (the
    // view's commit then does nothing).
    virtual bool handlesTextInput() const { return false; }
    // Whether committed text goes only to an input-method client: without
    // one set on the view, the view's commit does nothing.
    virtual bool commitsOnlyToAnInputMethodClient() const { return false; }
    // Whether the platform can show a soft keyboard at all.
    virtual bool hasSoftKeyboard() const { return true; }
    // Hides the soft keyboard; true when one was hidden.
    virtual bool hideSoftKeyboard() { return false; }
    // Shows the soft keyboard for the focused input field; true when shown.
    virtual bool showSoftKeyboard() { return false; }
    // Whether a classic field's keyboard is up (a client without native
    // editing of fields never has one).
    virtual bool isKeyboardActive() const { return false; }

    // ---- Orientation ----
    // Orientations are the static names "default", "upsideDown",
    // "rotatedLeft", "rotatedRight" and "unknown"; aspect ratios the codes
    // below, given by the names "portrait", "landscape" and "any". A client
    // without a screen that turns keeps what it is told: its device shows
    // the stage's orientation.
    static constexpr int32_t kAspectPortrait = 1;
    static constexpr int32_t kAspectLandscape = 2;
    static constexpr int32_t kAspectAny = 3;
    virtual const char* getOrientation() const { return m_orientation; }
    virtual void setOrientation(const char* orientation) { m_orientation = orientation; }
    virtual const char* getDeviceOrientation() const { return m_orientation; }
    virtual int32_t getAspectRatio() const { return m_aspectRatio; }
    virtual void setAspectRatio(const char* aspectRatio);
    virtual bool getAutoOrients() const { return m_autoOrients; }
    virtual void setAutoOrients(bool on) { m_autoOrients = on; }
    // The orientations the device can show the stage in; one that keeps
    // what it is told takes all four.
    virtual std::vector<const char*> getSupportedOrientations() const {
        return {"default", "rotatedRight", "rotatedLeft", "upsideDown"};
    }

    // The code of an aspect-ratio name; any for another name.
    static int32_t aspectRatioCode(const char* aspectRatio);

private:
    const char* m_orientation = "default";
    int32_t m_aspectRatio = kAspectAny;
    bool m_autoOrients = false;
};

}  // namespace coreplayer
