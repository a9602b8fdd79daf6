#include "vm/objects/ClassClass.h"

#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/core/Toplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace Nerith {

ClassClass::ClassClass(DispatchTable* classTable) : ClassClosure(classTable) {
    createDefaultPrototype();
}

ClassClosure* ClassClass::createClassClosure(DispatchTable* classTable) {
    return allocateNativeClassObject<ClassClass>(classTable);
}

TaggedValue ClassClass::construct(uint32_t argc, TaggedValue* argv) {
    (void)argc;
    (void)argv;
    toplevel()->throwTypeError(kErrorNotConstructor, core()->errorArgFromTraits(traits()));
}

}  // namespace Nerith
