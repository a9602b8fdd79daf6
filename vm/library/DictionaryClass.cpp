#include "vm/library/DictionaryClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

DictionaryClass::DictionaryClass(DispatchTable* classTable)
    : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* DictionaryClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<DictionaryClass>(classTable);
}

void DictionaryObject::init(bool) {
    nativeNotImplemented(toplevel(), "zarvo.utils.Dictionary/init");
}

}  // namespace Nerith
