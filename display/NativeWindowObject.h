// The engine sides of zarvo.display.NativeWindow (WindowClass, WindowObject)
// and zarvo.display.NativeWindowInitOptions (WindowInitOptionsClass,
// WindowInitOptionsObject). A window records the stage it shows; the
// options are a plain record behind native accessors.
#pragma once

#include <cstddef>

#include "display/NativeWindowPlatform.h"
#include "display/WindowOptions.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class WindowClass final : public Nerith::ClassClosure {
public:
    explicit WindowClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class WindowObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The stage the window shows.
    Nerith::ScriptInstance* stage() const { return m_stage; }
    void setStage(Nerith::ScriptInstance* stage) { m_stage.set(this, stage); }
    // The engine's start-up window: it shows the main stage and is the
    // core's initial window from now on.
    void becomeInitialWindow(Nerith::ScriptInstance* stage);
    // The platform window the window shows in, or null (not owned: its
    // owner clears it before it goes).
    NativeWindowPlatform* platformWindow() const { return m_platform; }
    void setPlatformWindow(NativeWindowPlatform* platform);

    // ---- Natives ----
    // TypeError 2007 for null options. Before the core has its initial
    // window a window made by script stays without a stage (the engine's
    // start-up window is made that way, then takes the main stage). Once
    // the core has it, a further window is checked (IllegalOperationError
    // 1508 when exactly one of the player and the options renders "gpu",
    // then the "window" permission) and then fails as not built: the phone
    // shows one window. A call not from script then returns at once.
    void _init(Nerith::ScriptInstance* initOptions, bool fromScript);

    // ---- What the platform calls ----
    // The empty string for null.
    void setWindowTitle(Nerith::String* title);
    // "closing" (cancelable): true when no listener prevented it.
    bool dispatchWindowClosing();
    void dispatchWindowClose();

    // "move" and "moving" listeners come and go: the platform window hears.
    void listenerAdded(Nerith::String* type) override;
    void listenerRemoved(Nerith::String* type) override;

private:
    void moveListenersChanged(Nerith::String* type);

    TXgc::RCMember<Nerith::ScriptInstance> m_stage;
    NativeWindowPlatform* m_platform = nullptr;
};

class WindowInitOptionsClass final : public Nerith::ClassClosure {
public:
    explicit WindowInitOptionsClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class WindowInitOptionsObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    const WindowOptions& options() const { return m_options; }

    // ---- Natives ----
    // The texts of the tables in WindowOptions; ArgumentError 2004 for any
    // other (null included), the stored code unchanged.
    Nerith::String* get_systemChrome();
    void set_systemChrome(Nerith::String* value);
    bool get_transparent() { return m_options.transparent; }
    void set_transparent(bool value) { m_options.transparent = value; }
    Nerith::String* get_type();
    void set_type(Nerith::String* value);
    bool get_minimizable() { return m_options.minimizable; }
    void set_minimizable(bool value) { m_options.minimizable = value; }
    bool get_maximizable() { return m_options.maximizable; }
    void set_maximizable(bool value) { m_options.maximizable = value; }
    bool get_resizable() { return m_options.resizable; }
    void set_resizable(bool value) { m_options.resizable = value; }
    // Stored as given.
    Nerith::ScriptInstance* get_owner() { return m_owner; }
    void set_owner(Nerith::ScriptInstance* value) { m_owner.set(this, value); }
    Nerith::String* get_renderMode();
    void set_renderMode(Nerith::String* value);

private:
    // The code of `value` in `table`; ArgumentError 2004 otherwise.
    int32_t codeOf(const char* const* table, Nerith::String* value);
    // The table's text for `code`; null outside it.
    Nerith::String* textOf(const char* const* table, int32_t code);

    WindowOptions m_options;
    TXgc::RCMember<Nerith::ScriptInstance> m_owner;
};

}  // namespace PlayerScript
