#include "player/script/NativeDragManagerClass.h"

#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

NativeDragManagerClass::NativeDragManagerClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable) {}

Nerith::ClassClosure* NativeDragManagerClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::allocateNativeClassObject<NativeDragManagerClass>(classTable);
}

Nerith::String* NativeDragManagerClass::get_dropAction() {
    return core()->internCString("none");
}

void NativeDragManagerClass::acceptDragDrop(Nerith::ScriptInstance* target) {
    PlayerToplevel::checkClassParameterNotNull(this, target, "target");
}

void NativeDragManagerClass::doDrag(Nerith::ScriptInstance*, Nerith::ScriptInstance* clipboard,
                                    Nerith::ScriptInstance*, Nerith::ScriptInstance*, Nerith::ScriptInstance*) {
    PlayerToplevel::checkClassParameterNotNull(this, clipboard, "clipboard");
}

}  // namespace PlayerScript
