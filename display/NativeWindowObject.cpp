#include "display/NativeWindowObject.h"

#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

WindowClass::WindowClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<WindowObject>) {}

Nerith::ClassClosure* WindowClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<WindowClass>(classTable);
}

bool WindowObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_stage.value());
    return more;
}

void WindowObject::becomeInitialWindow(Nerith::ScriptInstance* stage) {
    setStage(stage);
    playerCore()->setInitialWindow(this);
}

void WindowObject::setPlatformWindow(NativeWindowPlatform* platform) {
    m_platform = platform;
    if (platform != nullptr)
        moveListenersChanged(nullptr);
}

void WindowObject::_init(Nerith::ScriptInstance* initOptions, bool fromScript) {
    PlayerAvmCore* core = playerCore();
    const bool further = core->initialWindow() != nullptr;
    if (further && !fromScript)
        return;
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    // Null options are refused before anything reads them.
    toplevel->checkNullParameter(initOptions, "initOptions");
    if (!further)
        return;
    const WindowOptions& options = static_cast<WindowInitOptionsObject*>(initOptions)->options();
    CorePlayer* player = core->player();
    const bool playerGpu = player != nullptr && player->getRenderMode() == CorePlayer::kRenderModeGpu;
    if (playerGpu != (options.renderMode == WindowOptions::kRenderModeGpu))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                          Nerith::kErrorInvalidArgumentValue, {core->internCString("renderMode")});
    core->checkRuntimePermission(toplevel, "window");
    Nerith::notBuiltYet("further native windows (the phone shows its one window)");
}

void WindowObject::setWindowTitle(Nerith::String* title) {
    if (m_platform != nullptr)
        m_platform->setTitle(title != nullptr ? Nerith::UTF8Text(title).c_str() : "");
}

bool WindowObject::dispatchWindowClosing() {
    return !dispatchSimpleEvent(this, core()->internCString("closing"), false, true);
}

void WindowObject::dispatchWindowClose() {
    dispatchSimpleEvent(this, core()->internCString("close"), false, false);
}

void WindowObject::listenerAdded(Nerith::String* type) {
    EventDispatcherObject::listenerAdded(type);
    moveListenersChanged(type);
}

void WindowObject::listenerRemoved(Nerith::String* type) {
    EventDispatcherObject::listenerRemoved(type);
    moveListenersChanged(type);
}

void WindowObject::moveListenersChanged(Nerith::String* type) {
    if (m_platform == nullptr)
        return;
    Nerith::String* move = core()->internCString("move");
    Nerith::String* moving = core()->internCString("moving");
    if (type != nullptr && type != move && type != moving)
        return;
    m_platform->setMoveListeners(hasListenersFor(move, false), hasListenersFor(moving, false));
}

WindowInitOptionsClass::WindowInitOptionsClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<WindowInitOptionsObject>) {}

Nerith::ClassClosure* WindowInitOptionsClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<WindowInitOptionsClass>(classTable);
}

bool WindowInitOptionsObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_owner.value());
    return more;
}

int32_t WindowInitOptionsObject::codeOf(const char* const* table, Nerith::String* value) {
    if (value != nullptr) {
        for (int32_t code = 0; code < WindowOptions::kTableSize; code++)
            if (Nerith::UTF8Text::equals(value, table[code]))
                return code;
    }
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                      Nerith::kErrorInvalidParameter);
}

Nerith::String* WindowInitOptionsObject::textOf(const char* const* table, int32_t code) {
    if (code < 0 || code >= WindowOptions::kTableSize)
        return nullptr;
    return core()->internCString(table[code]);
}

Nerith::String* WindowInitOptionsObject::get_systemChrome() {
    return textOf(WindowOptions::kSystemChromes, m_options.systemChrome);
}

void WindowInitOptionsObject::set_systemChrome(Nerith::String* value) {
    m_options.systemChrome = codeOf(WindowOptions::kSystemChromes, value);
}

Nerith::String* WindowInitOptionsObject::get_type() {
    return textOf(WindowOptions::kTypes, m_options.type);
}

void WindowInitOptionsObject::set_type(Nerith::String* value) {
    m_options.type = codeOf(WindowOptions::kTypes, value);
}

Nerith::String* WindowInitOptionsObject::get_renderMode() {
    return textOf(WindowOptions::kRenderModes, m_options.renderMode);
}

void WindowInitOptionsObject::set_renderMode(Nerith::String* value) {
    m_options.renderMode = codeOf(WindowOptions::kRenderModes, value);
}

}  // namespace PlayerScript
