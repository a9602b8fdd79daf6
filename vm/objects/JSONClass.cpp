#include "vm/objects/JSONClass.h"

#include "vm/library/NativeClassCreation.h"

namespace Nerith {

JSONClass::JSONClass(DispatchTable* classTable) : ClassClosure(classTable) {}

ClassClosure* JSONClass::createClassClosure(DispatchTable* classTable) {
    return allocateNativeClassObject<JSONClass>(classTable);
}

}  // namespace Nerith
