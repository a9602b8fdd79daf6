// NativeDragManagerClass: the class object of zarvo.desktop.NativeDragManager.
// The class says native drag and drop is supported, but this platform has no
// drag source and no drop target: no drag ever starts, so there is no drop
// action, initiator or accepted target to keep, and every member answers
// as between drags.
#pragma once

#include "vm/objects/ClassClosure.h"

namespace Nerith {
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

class NativeDragManagerClass final : public Nerith::ClassClosure {
public:
    explicit NativeDragManagerClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    bool get_isSupported() { return true; }
    // "none": no action is chosen outside a drag.
    Nerith::String* get_dropAction();
    void set_dropAction(Nerith::String*) {}
    void acceptDragDrop(Nerith::ScriptInstance* target);
    bool get_isDragging() { return false; }
    Nerith::ScriptInstance* get_dragInitiator() { return nullptr; }
    void doDrag(Nerith::ScriptInstance* dragInitiator, Nerith::ScriptInstance* clipboard,
                Nerith::ScriptInstance* dragImage, Nerith::ScriptInstance* offset,
                Nerith::ScriptInstance* allowedActions);
};

}  // namespace PlayerScript
