#include "content/LoaderInfoObject.h"

#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

LoaderInfoClass::LoaderInfoClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<LoaderInfoObject>) {}

Nerith::ClassClosure* LoaderInfoClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<LoaderInfoClass>(classTable);
}

}  // namespace PlayerScript
