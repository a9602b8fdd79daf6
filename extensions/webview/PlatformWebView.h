// PlatformWebView: the platform's side of one StageWebView, a plain heap
// object the StageWebView owns. It keeps the view port (stage pixels) and
// applies it to its native view; the rest is the platform's.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"

class CoreWebViewClient;
class DisplayList;

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {
class BitmapDataObject;
class PlayerAvmCore;
}  // namespace PlayerScript

class PlatformWebView {
public:
    PlatformWebView(CoreWebViewClient* client, PlayerScript::PlayerAvmCore* core)
        : m_client(client), m_core(core) {}
    virtual ~PlatformWebView() = default;
    PlatformWebView(const PlatformWebView&) = delete;
    PlatformWebView& operator=(const PlatformWebView&) = delete;

    // Deletes the object.
    virtual void dispose() { delete this; }
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual Nerith::String* location() = 0;
    virtual Nerith::String* title() = 0;
    virtual bool isHistoryBackEnabled() = 0;
    virtual void historyBack() = 0;
    virtual bool isHistoryForwardEnabled() = 0;
    virtual void historyForward() = 0;
    virtual void loadURL(Nerith::String* url) = 0;
    virtual void loadString(Nerith::String* text, Nerith::String* mimeType) = 0;
    virtual void assignFocus(int32_t direction) = 0;
    // Applies the view port to the native view.
    virtual void updateViewPort() = 0;
    virtual void setStage(DisplayList* stage) = 0;
    virtual void removeFromStage(DisplayList* stage) = 0;
    virtual void onNativeFocusOut() = 0;
    virtual bool drawViewPortToBitmapData(PlayerScript::BitmapDataObject* bitmap) = 0;

    const SRECT& viewPort() const { return m_viewPort; }
    void setViewPort(const SRECT& rect) {
        m_viewPort = rect;
        updateViewPort();
    }

protected:
    CoreWebViewClient* client() const { return m_client; }
    PlayerScript::PlayerAvmCore* core() const { return m_core; }

private:
    CoreWebViewClient* const m_client;
    PlayerScript::PlayerAvmCore* const m_core;
    SRECT m_viewPort{0, 0, 0, 0};
};
