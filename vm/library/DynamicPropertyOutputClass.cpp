#include "vm/library/DynamicPropertyOutputClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

DynamicPropertyOutputClass::DynamicPropertyOutputClass(DispatchTable* classTable)
    : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* DynamicPropertyOutputClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<DynamicPropertyOutputClass>(classTable);
}

void DynamicPropertyOutputObject::writeDynamicProperty(String*, TaggedValue) {
    nativeNotImplemented(toplevel(), "zarvo.net.DynamicPropertyOutput/writeDynamicProperty");
}

}  // namespace Nerith
