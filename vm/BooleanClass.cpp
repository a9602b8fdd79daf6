#include "vm/BooleanClass.h"

#include "vm/AvmCore.h"

namespace Nerith {

BooleanClass::BooleanClass(DispatchTable* classTable) : ClassClosure(classTable) {
    createDefaultPrototype();
}

TaggedValue BooleanClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

TaggedValue BooleanClass::construct(uint32_t argc, TaggedValue* argv) {
    return argc > 0 ? AvmCore::toBooleanValue(argv[1]) : kFalseValue;
}

}  // namespace Nerith
