// NativeApplicationClass and NativeApplicationObject: the class object of
// zarvo.desktop.NativeApplication, which only the engine constructs, and
// the engine side of the application object: the runtime's version as the
// engine told it, and the flag the runtime host gave at its creation.
#pragma once

#include <cstdint>

#include "display/DisplayObject.h"
#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

namespace Nerith {
class ArrayObject;
}

namespace PlayerScript {

class NativeApplicationClass final : public EngineOnlyClass {
public:
    explicit NativeApplicationClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives (NativeApplicationNatives.cpp) ----
    // The core's application object.
    Nerith::ScriptInstance* get_nativeApplication();
    // The phone has no menus, dock or tray icons, default applications or
    // start at login.
    bool get_supportsMenu() { return false; }
    bool get_supportsDockIcon() { return false; }
    bool get_supportsSystemTrayIcon() { return false; }
    bool get_supportsDefaultApplication() { return false; }
    bool get_supportsStartAtLogin() { return false; }
};

class PlayerAvmCore;

class NativeApplicationObject final : public EventDispatcherObject {
public:
    // Where the script slots of the class begin (its private timers of
    // network changes and of the presence check): right after this
    // structure.
    static const uint32_t kScriptSlotOffset;

    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    void setRuntimeVersion(Nerith::String* version, double versionNumber);
    Nerith::String* runtimeVersion() const { return m_runtimeVersion.value(); }
    double runtimeVersionNumber() const { return m_runtimeVersionNumber; }
    void setHostFlag(bool flag) { m_hostFlag = flag; }
    bool hostFlag() const { return m_hostFlag; }

    // ---- Natives (NativeApplicationNatives.cpp) ----
    // The identifier of the application descriptor.
    Nerith::String* get_applicationID();
    // The publisher's identifier the runtime knows, else null.
    Nerith::String* get_publisherID();
    // The application descriptor's XML, once the runtime has read it.
    Nerith::ScriptInstance* get_applicationDescriptor();
    Nerith::String* get_runtimeVersion() { return runtimeVersion(); }
    uint32_t get_runtimePatchLevel();
    // "keepAwake" while the device is kept from dimming, else "normal".
    Nerith::String* get_systemIdleMode();
    // TypeError 2007 for null, ArgumentError 2008 for anything but the two
    // names.
    void set_systemIdleMode(Nerith::String* mode);
    // Seconds without input after which the user is idle (5 to 86400, else
    // ArgumentError 2004).
    int32_t get_idleThreshold() { return m_idleThreshold; }
    void set_idleThreshold(int32_t seconds);
    // Script does not control exiting on the phone: autoExit reads true,
    // setting it and exit() do nothing.
    bool get_autoExit() { return true; }
    void set_autoExit(bool) {}
    void exit(int32_t) {}
    bool get_startAtLogin() { return false; }
    void set_startAtLogin(bool) {}
    // No window list: a new empty Array.
    Nerith::ScriptInstance* get_openedWindows();
    // -1: the phone does not report input times, so the user is never idle.
    int32_t get_timeSinceLastUserInput() { return -1; }
    // The phone has no application menu: nothing is kept, null is read.
    Nerith::ScriptInstance* get_menu() { return nullptr; }
    void set_menu(Nerith::ScriptInstance*) {}
    // The edit commands go to the focused text field: true when it ran
    // the command.
    bool copy();
    bool cut();
    bool paste();
    bool clear();
    bool selectAll();
    // The phone has one window, which nothing activates.
    void _activate(Nerith::ScriptInstance*) {}

    // ---- Lifecycle events (NativeApplicationEvents.cpp) ----
    // "invoke" with the texts as its arguments (a null text is null), "/"
    // as its directory and the reason when one is given, kept for later
    // listeners; answers whether its default was prevented. What script
    // throws is reported.
    bool dispatchInvokeEvent(const char* const* arguments, int32_t count, const char* reason);
    // "exiting": true when script prevented the exit (only a cancelable
    // one can be; the system's termination is not).
    bool dispatchExitingEvent(bool cancelable);
    void dispatchApplicationSuspend();
    // The device's network changed: the application's onNetworkChange runs
    // (its "networkChange" comes two seconds after the last of a burst).
    // What script throws is reported.
    void networkChanged();
    // Every invoke and browser-invoke event dispatched on the application,
    // in order, for the listeners that come later (made on first use).
    Nerith::ArrayObject* queuedEvents();
    // Whether `type` names an event kept for later listeners.
    bool isQueuedEventType(Nerith::String* type);

    // ---- Presence (ApplicationBodies.cpp) ----
    // How many "userIdle" listeners there are: the presence check runs
    // while there is one.
    int32_t presenceListenerCount() const { return m_presenceListeners; }
    void setPresenceListenerCount(int32_t count) { m_presenceListeners = count; }
    // Whether "userIdle" was the last presence event sent.
    bool userIsIdle() const { return m_userIsIdle; }
    void setUserIsIdle(bool idle) { m_userIsIdle = idle; }

private:
    PlayerAvmCore* playerCore() const;

    TXgc::RCMember<Nerith::String> m_runtimeVersion;
    TXgc::RCMember<Nerith::ArrayObject> m_queuedEvents;
    double m_runtimeVersionNumber = 0;
    int32_t m_idleThreshold = 300;
    int32_t m_presenceListeners = 0;
    bool m_hostFlag = false;
    bool m_userIsIdle = false;
};
inline const uint32_t NativeApplicationObject::kScriptSlotOffset = sizeof(NativeApplicationObject);

}  // namespace PlayerScript
