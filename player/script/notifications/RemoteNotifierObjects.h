// The engine sides of zarvo.notifications: RemoteNotifier, which joins the
// process's notifier registry while it has a listener for one of its
// events, and RemoteNotifierSubscribeOptions, which keeps the styles a
// subscription asks for.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

class CTGlobals;

namespace PlayerScript {

class RemoteNotifierClass final : public Nerith::ClassClosure {
public:
    explicit RemoteNotifierClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    // A new Vector of the player's styles.
    Nerith::ScriptInstance* get_supportedNotificationStyles();
};

class RemoteNotifierObject final : public EventDispatcherObject {
public:
    RemoteNotifierObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~RemoteNotifierObject() override;

    void listenerAdded(Nerith::String* type) override;
    void listenerRemoved(Nerith::String* type) override;

    bool inRegistry() const { return m_registry != nullptr; }

    // ---- Natives ----
    void subscribe(Nerith::ScriptInstance* options);
    void unsubscribe();

private:
    enum EventKind : uint8_t { kStatus, kNotification, kToken, kEventKinds };
    // The kind of a type name, kEventKinds for any other.
    static EventKind kindOf(Nerith::String* type);
    void leaveRegistry();

    // The globals whose registry holds this object, while it does.
    CTGlobals* m_registry = nullptr;
    int32_t m_listenerCounts[kEventKinds] = {};
};

class RemoteNotifierSubscribeOptionsClass final : public Nerith::ClassClosure {
public:
    explicit RemoteNotifierSubscribeOptionsClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class RemoteNotifierSubscribeOptionsObject final : public Nerith::ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    Nerith::ScriptInstance* get_notificationStyles() { return m_styles.value(); }
    void set_notificationStyles(Nerith::ScriptInstance* value);

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_styles;
};

}  // namespace PlayerScript
