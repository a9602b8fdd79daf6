#include "vm/library/objects/FunctionClass.h"

#include "CoreLibraryConstants.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/FunctionObject.h"
#include "vm/core/Toplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace Nerith {

FunctionClass::FunctionClass(DispatchTable* classTable) : ClassClosure(classTable) {
    Toplevel* top = toplevel();
    // Registered first: the empty function below is made as an instance of
    // this class. It has no prototype to delegate to yet, so it gets
    // Object's.
    top->registerBuiltinClass(kBuiltinClassFunction, this);
    ScriptInstance* prototype = FunctionObject::createEmpty(this);
    setPrototype(prototype);
    prototype->setDelegate(top->objectClass()->prototype());
}

ClassClosure* FunctionClass::createClassClosure(DispatchTable* classTable) {
    return allocateNativeClassObject<FunctionClass>(classTable);
}

TaggedValue FunctionClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

TaggedValue FunctionClass::construct(uint32_t argc, TaggedValue*) {
    if (argc != 0)
        toplevel()->throwErrorOfClass(CoreLibraryAbc::EvalError::kClassId,
                                      kErrorFunctionBodyFormNotSupported);
    return FunctionObject::createEmpty(this)->toValue();
}

}  // namespace Nerith
