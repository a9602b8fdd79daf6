// EventClass and EventObject: the class object of zarvo.events.Event and
// the engine side of every event. An event's state lives here; script code
// reads it through the natives, and the dispatcher writes the target,
// current target and phase while the event travels.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

class EventClass final : public Nerith::ClassClosure {
public:
    explicit EventClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // The class's type-name constants follow this structure.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t EventClass::kScriptSlotOffset = sizeof(EventClass);

class EventObject : public Nerith::ScriptInstance {
public:
    enum Phase : uint32_t {
        kCapturingPhase = 1,
        kAtTarget = 2,
        kBubblingPhase = 3,
    };

    EventObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~EventObject() override;
    // Where the script slots of event subclasses begin.
    static const uint32_t kScriptSlotOffset;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- What the dispatcher reads and writes ----
    // The interned type; null before the constructor ran.
    Nerith::String* type() const { return m_type; }
    bool bubbles() const { return m_bubbles; }
    bool cancelable() const { return m_cancelable; }
    Nerith::ScriptInstance* target() const { return m_target; }
    void setTarget(Nerith::ScriptInstance* target) { m_target.set(this, target); }
    Nerith::ScriptInstance* currentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Nerith::ScriptInstance* target) { m_currentTarget.set(this, target); }
    uint32_t phase() const { return m_phase; }
    void setPhase(Phase phase) { m_phase = phase; }
    bool isPropagationStopped() const { return m_propagationStopped; }
    bool isImmediatePropagationStopped() const { return m_immediatePropagationStopped; }
    // Either stop flag.
    bool isStopped() const { return m_propagationStopped || m_immediatePropagationStopped; }
    bool defaultPrevented() const { return m_defaultPrevented; }

    // ---- Natives ----
    // TypeError 2007 naming "type" for a null type.
    void ctor(Nerith::String* type, bool bubbles, bool cancelable);
    Nerith::String* get_type() { return m_type; }
    bool get_bubbles() { return m_bubbles; }
    bool get_cancelable() { return m_cancelable; }
    Nerith::TaggedValue get_target();
    Nerith::TaggedValue get_currentTarget();
    uint32_t get_eventPhase() { return m_phase; }
    void stopPropagation() { m_propagationStopped = true; }
    void stopImmediatePropagation() { m_immediatePropagationStopped = true; }
    // Only a cancelable event's default can be prevented.
    void preventDefault();
    bool isDefaultPrevented() { return m_defaultPrevented; }

private:
    TXgc::RCMember<Nerith::String> m_type;
    TXgc::RCMember<Nerith::ScriptInstance> m_target;
    TXgc::RCMember<Nerith::ScriptInstance> m_currentTarget;
    uint32_t m_phase = kAtTarget;
    bool m_bubbles = false;
    bool m_cancelable = false;
    bool m_propagationStopped = false;
    bool m_immediatePropagationStopped = false;
    bool m_defaultPrevented = false;
};
inline const uint32_t EventObject::kScriptSlotOffset = sizeof(EventObject);

}  // namespace PlayerScript
