#include "vm/library/NamespaceClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

NamespaceClass::NamespaceClass(DispatchTable* classTable)
    : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* NamespaceClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<NamespaceClass>(classTable);
}

}  // namespace Nerith
