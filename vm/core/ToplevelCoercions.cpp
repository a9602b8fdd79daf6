// The coercion checks of compiled code: they keep the value and only raise
// TypeError 1034 when it cannot be of the declared type.
#include "vm/core/AvmCore.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"

namespace Nerith {

void Toplevel::coerceToClassType(TaggedValue value, Traits* type) {
    if (isNullOrUndefined(value))
        return;
    if (isObjectValue(value) && scriptObjectOf(value)->traits()->subtypeof(type))
        return;
    throwCoercionError(value, type);
}

void Toplevel::coerceToNamespaceType(TaggedValue value) {
    if (isNullOrUndefined(value) || isNamespaceValue(value))
        return;
    throwCoercionError(value, m_core->builtinTraits().namespaceType);
}

void Toplevel::throwCoercionError(TaggedValue value, Traits* type) {
    throwTypeError(kErrorCoercionFailed, m_core->errorArgFromValue(value), m_core->errorArgFromTraits(type));
}

}  // namespace Nerith
