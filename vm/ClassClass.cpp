#include "vm/ClassClass.h"

#include "vm/AvmCore.h"
#include "vm/ErrorIds.h"
#include "vm/Toplevel.h"

namespace Nerith {

ClassClass::ClassClass(DispatchTable* classTable) : ClassClosure(classTable) {
    createDefaultPrototype();
}

TaggedValue ClassClass::construct(uint32_t argc, TaggedValue* argv) {
    (void)argc;
    (void)argv;
    toplevel()->throwTypeError(kErrorNotConstructor, core()->errorArgFromTraits(traits()));
}

}  // namespace Nerith
