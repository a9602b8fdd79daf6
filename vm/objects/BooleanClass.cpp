#include "vm/objects/BooleanClass.h"

#include "vm/core/AvmCore.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/core/Toplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace Nerith {

BooleanClass::BooleanClass(DispatchTable* classTable) : ClassClosure(classTable) {
    toplevel()->registerBuiltinClass(kBuiltinClassBoolean, this);
    createDefaultPrototype();
}

ClassClosure* BooleanClass::createClassClosure(DispatchTable* classTable) {
    return allocateNativeClassObject<BooleanClass>(classTable);
}

TaggedValue BooleanClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

TaggedValue BooleanClass::construct(uint32_t argc, TaggedValue* argv) {
    return argc > 0 ? AvmCore::toBooleanValue(argv[1]) : kFalseValue;
}

}  // namespace Nerith
