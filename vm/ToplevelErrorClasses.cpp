// The toplevel's builtin classes and the raising of error objects through
// them.
#include "vm/ToplevelErrorClasses.h"

#include <cstdio>
#include <cstdlib>

#include "vm/BuiltinClassTable.h"
#include "vm/ErrorClass.h"
#include "vm/Toplevel.h"

namespace Nerith {

ClassClosure* Toplevel::builtinClass(uint32_t id) {
    if (m_builtinClasses == nullptr) {
        // Only an environment whose core library has been loaded has class
        // objects; asking one without is a broken set-up, not a script error.
        std::fprintf(stderr, "builtin class %u asked of a toplevel without builtin classes\n", unsigned(id));
        std::fflush(stderr);
        std::abort();
    }
    return m_builtinClasses->getClass(id);
}

void raiseErrorObject(ClassClosure* errorClass, int32_t id, String* arg1, String* arg2, String* arg3) {
    // Every class the throwers name is Error or one of its builtin
    // subclasses, whose class objects are ErrorClasses.
    static_cast<ErrorClass*>(errorClass)->throwError(id, arg1, arg2, arg3);
}

}  // namespace Nerith
