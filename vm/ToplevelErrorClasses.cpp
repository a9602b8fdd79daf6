// The toplevel's builtin classes and the raising of error objects through
// them.
#include "vm/ToplevelErrorClasses.h"

#include "vm/NotBuiltYet.h"
#include "vm/Toplevel.h"

namespace Nerith {

ClassClosure* Toplevel::builtinClass(uint32_t id) {
    (void)id;
    notBuiltYet("class objects of the builtin class table");
}

void raiseErrorObject(ClassClosure* errorClass, int32_t id, String* arg1, String* arg2, String* arg3) {
    (void)errorClass;
    (void)id;
    (void)arg1;
    (void)arg2;
    (void)arg3;
    notBuiltYet("error objects of the builtin error classes");
}

}  // namespace Nerith
