#include "player/script/system/SystemUpdaterObjects.h"

#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

SystemUpdaterClass::SystemUpdaterClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SystemUpdaterObject>) {}

Nerith::ClassClosure* SystemUpdaterClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SystemUpdaterClass>(classTable);
}

// A debugger's reports name where the object was made.
SystemUpdaterObject::SystemUpdaterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : BoundEventDispatcherObject(vtable, delegate) {
    recordCreationStack();
}

}  // namespace PlayerScript
