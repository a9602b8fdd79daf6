// Type names to types. A name is looked up through the domain manager, which
// sees the pool, its domain and the domain's bases; a parameterised name
// (TypeName) instantiates the generic Vector type.
#include <vector>

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/core/DomainManager.h"
#include "vm/names/Multiname.h"
#include "vm/names/MultinameHashtable.h"
#include "vm/abc/PoolErrors.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/Traits.h"
#include "vm/types/VectorTypes.h"

namespace Nerith {

namespace {

Traits* const kAmbiguousType = MultinameTypeTable::ambiguous();

}  // namespace

Traits* PoolObject::typeFromNameIndex(uint32_t index, Toplevel* toplevel, bool allowVoid) {
    // A TypeName's parameter may be another TypeName, in a chain as long as
    // the pool: the chain is walked down to its element type, then the
    // Vector types are made from the inside out, with no recursion per link.
    // `chain` holds the TypeNames whose base is the Vector type, outermost
    // first.
    std::vector<uint32_t> chain;
    Traits* type = nullptr;
    for (uint32_t at = index;;) {
        const bool outermost = chain.empty();
        if (at == 0)
            break;
        if (at >= multinameCount()) {
            if (toplevel != nullptr)
                raiseVerifyError(toplevel, kErrorCpoolIndexOutOfRange, {at, multinameCount()});
            break;
        }
        Multiname name;
        decodeMultiname(multinamePosition(at), name);
        if (name.isParameterizedType()) {
            // The base first: only the Vector type takes a parameter, and any
            // other base makes the name one of no type, whatever the
            // parameter names.
            Multiname baseName = name;
            baseName.setFlags(name.flags() & ~uint32_t(Multiname::kTypeParam));
            Traits* base = findTypeByMultiname(baseName);
            if (base == kAmbiguousType) {
                if (toplevel != nullptr)
                    raisePoolError(toplevel, PoolErrorClass::ReferenceError, kErrorAmbiguousBinding, {&baseName});
                break;
            }
            if (base != nullptr && base->builtinType() == kBuiltinVector) {
                chain.push_back(at);
                at = name.typeParameter();
                continue;
            }
            type = nullptr;
        } else {
            type = findTypeByMultiname(name);
            if (type == kAmbiguousType) {
                if (toplevel != nullptr)
                    raisePoolError(toplevel, PoolErrorClass::ReferenceError, kErrorAmbiguousBinding, {&name});
                type = nullptr;
                break;
            }
        }
        if (type == nullptr) {
            if (toplevel != nullptr)
                raiseVerifyError(toplevel, kErrorClassNotFound, {&name});
            break;
        }
        // Only the outermost name may be void; a parameter never is.
        if (!(outermost && allowVoid) && type->builtinType() == kBuiltinVoid) {
            if (toplevel != nullptr)
                raiseVerifyError(toplevel, kErrorVoidNotReturnType);
            type = nullptr;
        }
        break;
    }
    // `type` is the element type of the innermost Vector (none: Vector.<*>).
    while (!chain.empty()) {
        Multiname name;
        decodeMultiname(multinamePosition(chain.back()), name);
        chain.pop_back();
        Multiname baseName = name;
        baseName.setFlags(name.flags() & ~uint32_t(Multiname::kTypeParam));
        type = vectorTypeFor(toplevel, findTypeByMultiname(baseName), type);
        if (type == nullptr) {
            if (toplevel != nullptr)
                raiseVerifyError(toplevel, kErrorClassNotFound, {&name});
            return nullptr;
        }
    }
    return type;
}

Traits* PoolObject::vectorTypeFor(Toplevel* toplevel, Traits* base, Traits* parameter) {
    if (base == nullptr || base->builtinType() != kBuiltinVector)
        return nullptr;
    // The four builtin element kinds have their own classes' types; a class
    // T gets the types that applying Vector to T's class object finds too.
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
            return vectorClassTypeFor(toplevel, parameter)->instanceTraits();
    }
}

Traits* PoolObject::findTypeByMultiname(const Multiname& name) {
    return DomainManager::of(m_core)->findTraitsByMultiname(this, name);
}

}  // namespace Nerith
