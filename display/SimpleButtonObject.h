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
    // The node of the hit-test state, or null.
    SObject* hitStateNode() const;

    // After the base constructor: a button made by script gets a node of
    // its class's button character (else the content's empty one); then
    // the states are built from the character's records. InvalidSWFError
    // 2136 for a node of another kind.
    void constructButton();
    // The four state objects from the records: a state of one record shows
    // that record's object, any other a new Sprite of them in depth order.
    // VerifyError 1107 for records cut before their end.
    void buildButtonStates();

    // ---- Natives ----
    Nerith::ScriptInstance* get_upState() { return state(kUpState); }
    void set_upState(Nerith::ScriptInstance* value) { setState(kUpState, value); }
    Nerith::ScriptInstance* get_overState() { return state(kOverState); }
    void set_overState(Nerith::ScriptInstance* value) { setState(kOverState, value); }
    Nerith::ScriptInstance* get_downState() { return state(kDownState); }
    void set_downState(Nerith::ScriptInstance* value) { setState(kDownState, value); }
    Nerith::ScriptInstance* get_hitTestState() { return state(kHitTestState); }
    void set_hitTestState(Nerith::ScriptInstance* value) { setState(kHitTestState, value); }
    // The button properties legacy content sets by name, kept on the node.
    bool get_useHandCursor();
    void set_useHandCursor(bool value);
    bool get_enabled();
    void set_enabled(bool value);
    bool get_trackAsMenu();
    void set_trackAsMenu(bool value);
    // The player's one sound transform (a button has none of its own).
    Nerith::ScriptInstance* get_soundTransform();
    // TypeError 2007 for null.
    void set_soundTransform(Nerith::ScriptInstance* sndTransform);
    // Shows the up state unless it is shown.
    void _updateButton();

private:
    // Stores the state; the node showing it shows the new one at once.
    void setState(State which, Nerith::ScriptInstance* object);
    void refresh(int32_t state, bool force);

    TXgc::RCMember<Nerith::ScriptInstance> m_states[kStateCount];
};

}  // namespace PlayerScript
