// Type names to types. A name is looked up through the domain manager, which
// sees the pool, its domain and the domain's bases; a parameterised name
// (TypeName) instantiates the generic Vector type.
#include "memory/GC.h"
#include "vm/core/AvmCore.h"
#include "vm/core/DomainManager.h"
#include "vm/names/Multiname.h"
#include "vm/names/MultinameHashtable.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/abc/PoolErrors.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

Traits* const kAmbiguousType = MultinameTypeTable::ambiguous();

}  // namespace

Traits* PoolObject::typeFromNameIndex(uint32_t index, Toplevel* toplevel, bool allowVoid) {
    if (index == 0)
        return nullptr;
    if (index >= multinameCount()) {
        if (toplevel != nullptr)
            raiseVerifyError(toplevel, kErrorCpoolIndexOutOfRange, {index, multinameCount()});
        return nullptr;
    }
    Multiname name;
    decodeMultiname(multinamePosition(index), name);

    Traits* type;
    if (name.isParameterizedType()) {
        Multiname baseName = name;
        baseName.setFlags(name.flags() & ~uint32_t(Multiname::kTypeParam));
        Traits* base = findTypeByMultiname(baseName);
        if (base == kAmbiguousType) {
            if (toplevel != nullptr)
                raisePoolError(toplevel, PoolErrorClass::ReferenceError, kErrorAmbiguousBinding, {&baseName});
            return nullptr;
        }
        Traits* parameter = typeFromNameIndex(name.typeParameter(), toplevel, false);
        type = vectorTypeFor(toplevel, base, parameter);
    } else {
        type = findTypeByMultiname(name);
        if (type == kAmbiguousType) {
            if (toplevel != nullptr)
                raisePoolError(toplevel, PoolErrorClass::ReferenceError, kErrorAmbiguousBinding, {&name});
            return nullptr;
        }
    }
    if (type == nullptr) {
        if (toplevel != nullptr)
            raiseVerifyError(toplevel, kErrorClassNotFound, {&name});
        return nullptr;
    }
    if (!allowVoid && type->builtinType() == kBuiltinVoid) {
        if (toplevel != nullptr)
            raiseVerifyError(toplevel, kErrorVoidNotReturnType);
        return nullptr;
    }
    return type;
}

Traits* PoolObject::vectorTypeFor(Toplevel* toplevel, Traits* base, Traits* parameter) {
    (void)toplevel;
    if (base == nullptr || base->builtinType() != kBuiltinVector)
        return nullptr;
    // The four builtin element kinds have their types from the start; a
    // Vector.<T> of a class T gets its types when its class is made (by
    // applying Vector to T's class object), which a declaration cannot do.
    const BuiltinTraits& builtins = m_core->builtinTraits();
    if (parameter == nullptr)
        return builtins.vectorObjectType;
    switch (parameter->builtinType()) {
        case kBuiltinInt:
            return builtins.vectorIntType;
        case kBuiltinUint:
            return builtins.vectorUintType;
        case kBuiltinNumber:
            return builtins.vectorDoubleType;
        default:
            break;
    }
    notBuiltYet(
        "declared Vector.<T> types of a class T (Vector.<T> is made when script applies Vector to T)");
}

Traits* PoolObject::findTypeByMultiname(const Multiname& name) {
    return DomainManager::of(m_core)->findTraitsByMultiname(this, name);
}

}  // namespace Nerith
