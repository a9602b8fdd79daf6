// The engine sides of zarvo.display.NativeWindow (WindowClass, WindowObject)
// and zarvo.display.NativeWindowInitOptions (WindowInitOptionsClass,
// WindowInitOptionsObject). A window records the stage it shows; the
// options are a plain record behind native accessors.
#pragma once

#include <cstddef>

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

    // The stage the window shows (the runtime attaches its main stage).
    Nerith::ScriptInstance* stage() const { return m_stage; }
    void setStage(Nerith::ScriptInstance* stage) { m_stage.set(this, stage); }

    // ---- Natives ----
    // TypeError 2007 for null options. A window made by script stays
    // without an engine window; the engine's own main window comes with
    // the platform's windows.
    void _init(Nerith::ScriptInstance* initOptions, bool fromScript);

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_stage;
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

    // ---- Natives ----
    Nerith::String* get_systemChrome() { return m_systemChrome; }
    void set_systemChrome(Nerith::String* value) { m_systemChrome.set(this, value); }
    bool get_transparent() { return m_transparent; }
    void set_transparent(bool value) { m_transparent = value; }
    Nerith::String* get_type() { return m_type; }
    void set_type(Nerith::String* value) { m_type.set(this, value); }
    bool get_minimizable() { return m_minimizable; }
    void set_minimizable(bool value) { m_minimizable = value; }
    bool get_maximizable() { return m_maximizable; }
    void set_maximizable(bool value) { m_maximizable = value; }
    bool get_resizable() { return m_resizable; }
    void set_resizable(bool value) { m_resizable = value; }
    Nerith::ScriptInstance* get_owner() { return m_owner; }
    void set_owner(Nerith::ScriptInstance* value) { m_owner.set(this, value); }
    Nerith::String* get_renderMode() { return m_renderMode; }
    void set_renderMode(Nerith::String* value) { m_renderMode.set(this, value); }

private:
    TXgc::RCMember<Nerith::String> m_systemChrome;
    TXgc::RCMember<Nerith::String> m_type;
    TXgc::RCMember<Nerith::ScriptInstance> m_owner;
    TXgc::RCMember<Nerith::String> m_renderMode;
    bool m_transparent = false;
    bool m_minimizable = false;
    bool m_maximizable = false;
    bool m_resizable = false;
};

}  // namespace PlayerScript
