#include "display/InteractiveObject.h"

#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

InteractiveObjectClass::InteractiveObjectClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<InteractiveObject>) {}

Nerith::ClassClosure* InteractiveObjectClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<InteractiveObjectClass>(classTable);
}

}  // namespace PlayerScript
