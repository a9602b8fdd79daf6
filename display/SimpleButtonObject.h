// SimpleButtonClass and SimpleButtonObject: the class object of
// zarvo.display.SimpleButton and its instances, a button shown in one of
// its up, over and down states and hit through its hit-test state. Each
// state is a display object; a placed button builds them from its
// character's records.
#pragma once

#include <cstdint>

#include "display/InteractiveObject.h"
#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"

class SObject;

namespace PlayerScript {

class SimpleButtonClass final : public Nerith::ClassClosure {
public:
    explicit SimpleButtonClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class SimpleButtonObject final : public InteractiveObject {
public:
    enum State : uint32_t { kUpState, kOverState, kDownState, kHitTestState, kStateCount };

    using InteractiveObject::InteractiveObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The button object of a button node, or null.
    static SimpleButtonObject* of(SObject* node);
    Nerith::ScriptInstance* state(State which) const { return m_states[which].value(); }
    void setState(State which, Nerith::ScriptInstance* object) { m_states[which] = object; }
    // The node of the hit-test state, or null.
    SObject* hitStateNode() const;

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_states[kStateCount];
};

}  // namespace PlayerScript
