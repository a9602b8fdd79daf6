// The class object and instances of zarvo.media.StageWebView: the checks
// and errors of its members, the view port and stage it keeps, the deferred
// teardown of dispose, and the events its platform view reports (as its
// CoreWebViewClient). The platform view is owned until the teardown; the
// StageWebViewImpl sprite stands for it on the stage.
#pragma once

#include <cstdint>

#include "extensions/webview/CoreWebViewClient.h"
#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

class PlatformWebView;

namespace PlayerScript {

class StageObject;
class StageWebViewImplObject;
class StageWebViewTeardown;

class StageWebViewClass final : public Nerith::ClassClosure {
public:
    explicit StageWebViewClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    bool get_isSupported() { return true; }
};

class StageWebViewObject final : public EventDispatcherObject, public CoreWebViewClient {
public:
    StageWebViewObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~StageWebViewObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Null before init, after the teardown, or when none could be made.
    PlatformWebView* platformView() const { return m_platformView; }
    StageWebViewImplObject* proxy() const { return m_proxy.value(); }
    // The teardown a 0 ms timer runs after dispose: off the stage, the
    // platform view disposed.
    void tearDown();

    // ---- CoreWebViewClient ----
    bool dispatchLocationChanging(Nerith::String* location) override;
    void dispatchLocationChange() override;
    void dispatchError(Nerith::String* text, int32_t errorId) override;
    void dispatchComplete() override;
    void dispatchFocusIn(int32_t direction) override;
    void dispatchFocusOut(int32_t direction) override;
    StageWebViewObject* owner() override { return this; }
    coreplayer::View* view() override;

    // ---- Natives ----
    // The "html" permission, then the proxy sprite and the platform view.
    void init(bool useNative);
    void loadURL(Nerith::String* url);
    void loadString(Nerith::String* text, Nerith::String* mimeType);
    void stop();
    void reload();
    void historyBack();
    void historyForward();
    bool get_isHistoryBackEnabled();
    bool get_isHistoryForwardEnabled();
    Nerith::String* get_location();
    Nerith::String* get_title();
    // Null while all four edges are 0.
    Nerith::ScriptInstance* get_viewPort();
    // ArgumentError 2004 for NaN, infinity or a negative size, 2006 outside
    // -8192..8191 or a size of 8192 or more; the edges rounded half to even.
    void set_viewPort(Nerith::ScriptInstance* rect);
    Nerith::ScriptInstance* get_stage();
    void set_stage(Nerith::ScriptInstance* value);
    // A second call raises ArgumentError 2004.
    void dispose();
    // Only on a stage with a non-empty view port: "none", "top" or
    // "bottom", else ArgumentError 2004.
    void assignFocus(Nerith::String* direction);
    // The bitmap must have the view port's size (ArgumentError 2004).
    void drawViewPortToBitmapData(Nerith::ScriptInstance* bitmap);

private:
    // ArgumentError 2004 after dispose or without a platform view.
    PlatformWebView& checkNotDisposed();
    StageObject* proxyStage() const;
    // The platform view and the proxy sprite leave the stage.
    void detachFrom(StageObject* stage);
    void dispatchFocus(const char* type, int32_t direction);

    PlatformWebView* m_platformView = nullptr;
    TXgc::RCMember<StageWebViewImplObject> m_proxy;
    TXgc::GCMember<StageWebViewTeardown> m_pendingTeardown;
    bool m_disposed = false;
};

}  // namespace PlayerScript
