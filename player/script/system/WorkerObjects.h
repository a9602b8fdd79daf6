// The engine sides of zarvo.system's worker classes as this platform has
// them: no worker service. The running Worker is primordial and the only
// one, WorkerDomain makes and lists no workers, no MessageChannel is ever
// made, and shared properties, listeners and messages have no effect.
#pragma once

#include <cstdint>

#include "display/DisplayObject.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class WorkerClass final : public EngineOnlyClass {
public:
    explicit WorkerClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // _current lives in the slot area after the engine fields.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    bool get_isSupported() { return false; }
};

class WorkerObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    // _byteCode lives in the slot area after the engine fields.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    bool get_isPrimordial() { return true; }
    // Nothing starts: there is no worker service.
    void start() {}
    bool terminate() { return false; }
    Nerith::ScriptInstance* createMessageChannel(Nerith::ScriptInstance*) { return nullptr; }
    Nerith::String* internalGetState() { return nullptr; }
    void internalSetSharedProperty(Nerith::String*, Nerith::TaggedValue) {}
    Nerith::TaggedValue internalGetSharedProperty(Nerith::String*) { return Nerith::kUndefinedValue; }
    void internalAddEventListener(Nerith::String*, Nerith::ScriptInstance*, bool, int32_t, bool) {}
    void internalRemoveEventListener(Nerith::String*, Nerith::ScriptInstance*, bool) {}
};

class WorkerDomainClass final : public EngineOnlyClass {
public:
    explicit WorkerDomainClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    bool get_isSupported() { return false; }
};

class WorkerDomainObject final : public Nerith::ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    Nerith::ScriptInstance* createWorker(Nerith::ScriptInstance*, bool) { return nullptr; }
    Nerith::ScriptInstance* listWorkers() { return nullptr; }
};

class MessageChannelClass final : public EngineOnlyClass {
public:
    explicit MessageChannelClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class MessageChannelObject final : public EventDispatcherObject {
public:
    // The channel's states, in MessageChannelState's order.
    enum State : int32_t { kOpen, kClosing, kClosed };

    using EventDispatcherObject::EventDispatcherObject;

    // ---- Natives ----
    bool get_messageAvailable() { return false; }
    // The MessageChannelState constant of the state, null for any other.
    Nerith::String* get_state();
    void send(Nerith::TaggedValue, int32_t) {}
    Nerith::TaggedValue receive(bool) { return Nerith::kUndefinedValue; }
    void close() {}
    void internalAddEventListener(Nerith::String*, Nerith::ScriptInstance*, bool, int32_t, bool) {}
    void internalRemoveEventListener(Nerith::String*, Nerith::ScriptInstance*, bool) {}

    void setState(int32_t state) { m_state = state; }

private:
    int32_t m_state = kOpen;
};

inline const uint32_t WorkerClass::kScriptSlotOffset = sizeof(WorkerClass);
inline const uint32_t WorkerObject::kScriptSlotOffset = sizeof(WorkerObject);
inline const uint32_t WorkerDomainClass::kScriptSlotOffset = sizeof(WorkerDomainClass);

}  // namespace PlayerScript
