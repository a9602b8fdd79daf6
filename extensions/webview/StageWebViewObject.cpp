#include "extensions/webview/StageWebViewObject.h"

#include <cmath>
#include <memory>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/geom/ScriptGeometry.h"
#include "extensions/webview/PlatformWebViewIOS.h"
#include "extensions/webview/StageWebViewImplObject.h"
#include "extensions/webview/StageWebViewTeardown.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/InputEventDispatch.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

// The view port's range in stage pixels.
constexpr double kMinViewEdge = -8192;
constexpr double kMaxViewEdge = 8191;
constexpr double kMaxViewSize = 8192;
// An error event with id 0 goes out with the load error's id.
constexpr int32_t kLoadErrorId = 3228;

[[noreturn]] void invalidParameter(Nerith::ScriptInstance* object) {
    PlayerToplevel::of(object)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                        Nerith::kErrorInvalidParameter);
}

}  // namespace

StageWebViewClass::StageWebViewClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<StageWebViewObject>) {}

Nerith::ClassClosure* StageWebViewClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<StageWebViewClass>(classTable);
}

StageWebViewObject::StageWebViewObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {}

StageWebViewObject::~StageWebViewObject() {
    // Collected: the proxy sprite, the stage and the timer record may be
    // dying too and are not touched; only the plain platform view goes.
    m_disposed = false;
    if (m_platformView != nullptr)
        m_platformView->dispose();
    m_platformView = nullptr;
}

bool StageWebViewObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_proxy.value());
        gc->markReachable(m_pendingTeardown.get());
    }
    return more;
}

PlatformWebView& StageWebViewObject::checkNotDisposed() {
    if (m_platformView == nullptr || m_disposed)
        invalidParameter(this);
    return *m_platformView;
}

StageObject* StageWebViewObject::proxyStage() const {
    StageWebViewImplObject* proxy = m_proxy.value();
    return proxy != nullptr ? static_cast<StageObject*>(proxy->stageObject()) : nullptr;
}

coreplayer::View* StageWebViewObject::view() {
    StageObject* stage = proxyStage();
    return stage != nullptr && stage->displayList() != nullptr ? stage->displayList()->view() : nullptr;
}

// ---- CoreWebViewClient ----

bool StageWebViewObject::dispatchLocationChanging(Nerith::String* location) {
    if (m_disposed)
        return false;
    return dispatchEventOfClass(this, PlayerLibraryAbc::LocationChangeEvent::kClassId,
                                core()->internCString("locationChanging"), false, true,
                                {Nerith::stringValue(location)});
}

void StageWebViewObject::dispatchLocationChange() {
    if (m_disposed || m_platformView == nullptr)
        return;
    dispatchEventOfClass(this, PlayerLibraryAbc::LocationChangeEvent::kClassId,
                         core()->internCString("locationChange"), false, false,
                         {Nerith::stringValue(m_platformView->location())});
}

void StageWebViewObject::dispatchError(Nerith::String* text, int32_t errorId) {
    if (m_disposed)
        return;
    dispatchErrorEvent(this, core()->internCString("error"), false, false, text,
                       errorId != 0 ? errorId : kLoadErrorId);
}

void StageWebViewObject::dispatchComplete() {
    if (!m_disposed)
        dispatchSimpleEvent(this, core()->internCString("complete"), false, false);
}

void StageWebViewObject::dispatchFocus(const char* type, int32_t direction) {
    if (m_disposed)
        return;
    const char* name = direction == 1 ? "none" : direction == 2 ? "top" : direction == 3 ? "bottom" : nullptr;
    dispatchNativeViewFocusEvent(this, core()->internCString(type), false, false,
                                 name != nullptr ? core()->internCString(name) : nullptr);
}

void StageWebViewObject::dispatchFocusIn(int32_t direction) {
    dispatchFocus("focusIn", direction);
}

void StageWebViewObject::dispatchFocusOut(int32_t direction) {
    dispatchFocus("focusOut", direction);
}

// ---- Natives ----

void StageWebViewObject::init(bool) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    playerCore()->checkRuntimePermission(toplevel, "html");
    m_proxy =
        StageWebViewImplObject::create(toplevel->playerClass(PlayerLibraryAbc::StageWebViewImpl::kClassId));
    // The phone has one kind of web view: the flag changes nothing.
    m_platformView = new PlatformWebViewIOS(this, playerCore());
}

void StageWebViewObject::loadURL(Nerith::String* url) {
    PlayerToplevel::of(this)->checkNullParameter(url, "url");
    checkNotDisposed().loadURL(url);
}

void StageWebViewObject::loadString(Nerith::String* text, Nerith::String* mimeType) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(text, "text");
    toplevel->checkNullParameter(mimeType, "mimeType");
    checkNotDisposed().loadString(text, mimeType);
}

void StageWebViewObject::stop() {
    checkNotDisposed().stop();
}

void StageWebViewObject::reload() {
    checkNotDisposed().reload();
}

void StageWebViewObject::historyBack() {
    checkNotDisposed().historyBack();
}

void StageWebViewObject::historyForward() {
    checkNotDisposed().historyForward();
}

bool StageWebViewObject::get_isHistoryBackEnabled() {
    return checkNotDisposed().isHistoryBackEnabled();
}

bool StageWebViewObject::get_isHistoryForwardEnabled() {
    return checkNotDisposed().isHistoryForwardEnabled();
}

Nerith::String* StageWebViewObject::get_location() {
    return checkNotDisposed().location();
}

Nerith::String* StageWebViewObject::get_title() {
    return checkNotDisposed().title();
}

Nerith::ScriptInstance* StageWebViewObject::get_viewPort() {
    const SRECT& rect = checkNotDisposed().viewPort();
    if (rect.xmin == 0 && rect.xmax == 0 && rect.ymin == 0 && rect.ymax == 0)
        return nullptr;
    return newScriptRectangle(PlayerToplevel::of(this), rect.xmin, rect.ymin, rect.xmax - rect.xmin,
                              rect.ymax - rect.ymin);
}

void StageWebViewObject::set_viewPort(Nerith::ScriptInstance* value) {
    PlatformWebView& platform = checkNotDisposed();
    SRECT rect{0, 0, 0, 0};
    if (value != nullptr) {
        double x = 0, y = 0, width = 0, height = 0;
        scriptRectangleValues(value, x, y, width, height);
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
            invalidParameter(this);
        if (x < kMinViewEdge || x > kMaxViewEdge || y < kMinViewEdge || y > kMaxViewEdge ||
            width >= kMaxViewSize || height >= kMaxViewSize)
            PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                              Nerith::kErrorIndexOutOfBounds);
        // To the nearest integer, halves to the even one.
        const auto whole = [](double v) { return int32_t(std::nearbyint(v)); };
        rect.xmin = whole(x);
        rect.ymin = whole(y);
        rect.xmax = rect.xmin + whole(width);
        rect.ymax = rect.ymin + whole(height);
        if (rect.xmin > rect.xmax || rect.ymin > rect.ymax)
            invalidParameter(this);
    }
    const SRECT& stored = platform.viewPort();
    if (rect.xmin == stored.xmin && rect.xmax == stored.xmax && rect.ymin == stored.ymin &&
        rect.ymax == stored.ymax)
        return;
    platform.setViewPort(rect);
}

Nerith::ScriptInstance* StageWebViewObject::get_stage() {
    checkNotDisposed();
    return proxyStage();
}

void StageWebViewObject::detachFrom(StageObject* stage) {
    if (m_platformView != nullptr)
        m_platformView->removeFromStage(stage->displayList());
    stage->removeChild(m_proxy.value());
}

void StageWebViewObject::set_stage(Nerith::ScriptInstance* value) {
    PlatformWebView& platform = checkNotDisposed();
    auto* stage = static_cast<StageObject*>(value);
    StageObject* current = proxyStage();
    if (stage == current)
        return;
    StageWebViewImplObject* proxy = m_proxy.value();
    if (current != nullptr) {
        detachFrom(current);
        if (stage == nullptr) {
            proxy->setOwner(nullptr);
            return;
        }
    } else {
        proxy->setOwner(this);
    }
    stage->addChild(proxy);
    if (SObject* stageNode = stage->node())
        stageNode->invalidateChildIndex();
    platform.setStage(stage->displayList());
}

void StageWebViewObject::dispose() {
    checkNotDisposed();
    m_disposed = true;
    if (m_pendingTeardown.get() != nullptr)
        return;
    StageWebViewTeardown* record = StageWebViewTeardown::schedule(playerCore()->player(), this);
    if (record == nullptr) {
        tearDown();
        return;
    }
    m_pendingTeardown = record;
}

void StageWebViewObject::tearDown() {
    m_pendingTeardown = nullptr;
    if (m_platformView == nullptr)
        return;
    if (StageObject* stage = proxyStage()) {
        detachFrom(stage);
        m_proxy.value()->setOwner(nullptr);
    }
    m_proxy = nullptr;
    m_platformView->dispose();
    m_platformView = nullptr;
}

void StageWebViewObject::assignFocus(Nerith::String* direction) {
    PlatformWebView& platform = checkNotDisposed();
    PlayerToplevel::of(this)->checkNullParameter(direction, "direction");
    const SRECT& port = platform.viewPort();
    if (proxyStage() == nullptr || port.xmin == port.xmax || port.ymin == port.ymax)
        return;
    int32_t code = 0;
    if (Nerith::UTF8Text::equals(direction, "bottom"))
        code = 3;
    else if (Nerith::UTF8Text::equals(direction, "top"))
        code = 2;
    else if (Nerith::UTF8Text::equals(direction, "none"))
        code = 1;
    else
        invalidParameter(this);
    platform.assignFocus(code);
}

void StageWebViewObject::drawViewPortToBitmapData(Nerith::ScriptInstance* bitmap) {
    PlayerToplevel::of(this)->checkNullParameter(bitmap, "bitmap");
    PlatformWebView& platform = checkNotDisposed();
    const SRECT& port = platform.viewPort();
    BitmapDataImpl* impl = static_cast<BitmapDataObject*>(bitmap)->impl();
    if (impl == nullptr || impl->height() != port.ymax - port.ymin || impl->width() != port.xmax - port.xmin)
        invalidParameter(this);
    platform.drawViewPortToBitmapData(static_cast<BitmapDataObject*>(bitmap));
}

}  // namespace PlayerScript
