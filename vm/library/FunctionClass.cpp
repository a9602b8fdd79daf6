#include "vm/library/FunctionClass.h"

#include "CoreLibraryConstants.h"
#include "vm/ErrorIds.h"
#include "vm/NotBuiltYet.h"
#include "vm/Toplevel.h"

namespace Nerith {

namespace {

[[noreturn]] void emptyFunctionNotBuilt() {
    notBuiltYet("Function's empty functions (the compiled createEmptyFunction)");
}

}  // namespace

FunctionClass::FunctionClass(DispatchTable* classTable) : ClassClosure(classTable) {}

ClassClosure* FunctionClass::createClassClosure(DispatchTable*) {
    // Its prototype is an empty function.
    emptyFunctionNotBuilt();
}

TaggedValue FunctionClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

TaggedValue FunctionClass::construct(uint32_t argc, TaggedValue*) {
    if (argc != 0)
        toplevel()->throwErrorOfClass(CoreLibraryAbc::EvalError::kClassId,
                                      kErrorFunctionBodyFormNotSupported);
    emptyFunctionNotBuilt();
}

}  // namespace Nerith
