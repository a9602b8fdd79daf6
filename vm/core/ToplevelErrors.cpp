// The error throwers: every script error the VM raises on behalf of a
// global environment goes through one of these, so the error object is
// always of that environment's builtin class.
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/core/Toplevel.h"
#include "vm/core/ToplevelErrorClasses.h"

namespace Nerith {

void Toplevel::throwErrorOfClass(uint32_t classId, int32_t id, String* arg1, String* arg2, String* arg3) {
    // Without its class table (the core library not loaded: the parser's own
    // checks, tests of the object model) the environment has no error
    // classes, and the id itself is what is thrown.
    if (m_builtinClasses == nullptr)
        m_core->throwValue(m_core->intToValue(id));
    raiseErrorObject(builtinClass(classId), id, arg1, arg2, arg3);
}

void Toplevel::throwError(int32_t id, String* arg1, String* arg2, String* arg3) {
    throwErrorOfClass(kBuiltinClassError, id, arg1, arg2, arg3);
}

void Toplevel::throwTypeError(int32_t id, String* arg1, String* arg2, String* arg3) {
    throwErrorOfClass(kBuiltinClassTypeError, id, arg1, arg2, arg3);
}

void Toplevel::throwTypeErrorName(int32_t id, const char* name) {
    Multiname multiname(m_core->publicNamespace(), m_core->errorArgFromCString(name));
    throwTypeError(id, m_core->errorArgFromMultiname(&multiname));
}

void Toplevel::throwNullParameterError(const char* parameterName) {
    throwTypeError(kErrorNullParameter, m_core->errorArgFromCString(parameterName));
}

void Toplevel::throwReferenceError(int32_t id, const Multiname* name, const Traits* type) {
    String* typeName = m_core->errorArgFromTraits(const_cast<Traits*>(type));
    throwErrorOfClass(kBuiltinClassReferenceError, id, m_core->errorArgFromMultiname(name), typeName);
}

void Toplevel::throwReferenceErrorName(int32_t id, const Multiname* name) {
    throwErrorOfClass(kBuiltinClassReferenceError, id, m_core->errorArgFromMultiname(name));
}

void Toplevel::throwReferenceErrorString(int32_t id, String* name, const Traits* type) {
    Multiname multiname(m_core->publicNamespace(), name);
    if (type == nullptr)
        throwReferenceErrorName(id, &multiname);
    throwReferenceError(id, &multiname, type);
}

void Toplevel::throwVerifyError(int32_t id, String* arg1, String* arg2, String* arg3) {
    throwErrorOfClass(kBuiltinClassVerifyError, id, arg1, arg2, arg3);
}

void Toplevel::throwArgumentError(int32_t id, String* arg1, String* arg2, String* arg3) {
    throwErrorOfClass(kBuiltinClassArgumentError, id, arg1, arg2, arg3);
}

void Toplevel::throwArgumentErrorName(int32_t id, const char* name) {
    throwArgumentError(id, m_core->errorArgFromCString(name));
}

void Toplevel::throwRangeError(int32_t id, String* arg1, String* arg2, String* arg3) {
    throwErrorOfClass(kBuiltinClassRangeError, id, arg1, arg2, arg3);
}

void Toplevel::throwIOError(int32_t id) {
    throwErrorOfClass(kBuiltinClassIOError, id);
}

void Toplevel::throwEOFError(int32_t id) {
    throwErrorOfClass(kBuiltinClassEOFError, id);
}

void Toplevel::throwMemoryError(int32_t id) {
    throwErrorOfClass(kBuiltinClassMemoryError, id);
}

void Toplevel::throwIllegalOperationError(int32_t id) {
    throwErrorOfClass(kBuiltinClassIllegalOperationError, id);
}

}  // namespace Nerith
