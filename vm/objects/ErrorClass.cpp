#include "vm/objects/ErrorClass.h"

#include "vm/core/AvmCore.h"
#include "vm/core/ToplevelErrorClasses.h"

namespace Nerith {

void ErrorClass::throwError(int32_t id, String* arg1, String* arg2, String* arg3) {
    raiseErrorObject(this, id, arg1, arg2, arg3);
}

TaggedValue ErrorClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

String* ErrorClass::getErrorMessage(int32_t index) {
    return core()->getErrorMessage(index);
}

}  // namespace Nerith
