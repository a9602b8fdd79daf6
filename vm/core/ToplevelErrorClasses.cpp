// The toplevel's builtin classes and the raising of error objects through
// them.
#include "vm/core/ToplevelErrorClasses.h"

#include <cstdio>
#include <cstdlib>

#include "vm/core/AvmCore.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/core/Toplevel.h"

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
    // The error is constructed as script would construct it, with the
    // message and the id; its stack trace travels with the exception record.
    AvmCore* core = errorClass->core();
    TaggedValue argv[3] = {kNullObjectValue, stringValue(core->formatErrorMessage(id, arg1, arg2, arg3)),
                           core->intToValue(id)};
    core->throwValue(errorClass->construct(2, argv));
}

}  // namespace Nerith
