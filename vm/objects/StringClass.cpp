#include "vm/objects/StringClass.h"

#include "vm/core/AvmCore.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/core/Toplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace Nerith {

StringClass::StringClass(DispatchTable* classTable) : ClassClosure(classTable) {
    toplevel()->registerBuiltinClass(kBuiltinClassString, this);
    createDefaultPrototype();
}

ClassClosure* StringClass::createClassClosure(DispatchTable* classTable) {
    return allocateNativeClassObject<StringClass>(classTable);
}

TaggedValue StringClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

TaggedValue StringClass::construct(uint32_t argc, TaggedValue* argv) {
    AvmCore* core = this->core();
    return stringValue(argc > 0 ? core->valueToString(argv[1]) : core->emptyString());
}

}  // namespace Nerith
