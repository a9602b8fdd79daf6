// MethodEnv: the opcode operations that are not plain property access:
// delete, indexed access by number, enumeration, namespace coercion, the
// descendants and filter checks, and the array of scope values.
#include "memory/GCBase.h"
#include "memory/GCStackMemory.h"
#include "vm/core/AvmCore.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/types/DispatchTable.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/types/ScopeChain.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"

namespace Nerith {

namespace {

// A namespace enumerates two properties: 1 "uri" and 2 "prefix".
constexpr int32_t kNamespacePropertyCount = 2;

// Whether the name can only mean the public namespace's property: a single
// public namespace, or a set that holds the public namespace.
bool namesPublic(const Multiname* name) {
    if (name->isNsset())
        return name->namespaceSet()->containsAnyPublic();
    return name->ns() != nullptr && name->ns()->isPublic();
}

bool isXmlValue(AvmCore* core, TaggedValue value) {
    if (!isObjectValue(value))
        return false;
    const BuiltinTraits& builtins = core->builtinTraits();
    Traits* traits = scriptObjectOf(value)->traits();
    return traits != nullptr && (traits == builtins.xmlType || traits == builtins.xmlListType);
}

}  // namespace

String* MethodEnv::typeNameOf(TaggedValue value) {
    return core()->errorArgFromTraits(toplevel()->traitsOfValue(value));
}

// ---- Delete ------------------------------------------------------------------

bool MethodEnv::deleteProperty(TaggedValue object, const Multiname* name) {
    if (!isObjectValue(object))
        toplevel()->throwReferenceError(kErrorCannotDeleteProperty, name, toplevel()->traitsOfValue(object));
    ScriptInstance* instance = scriptObjectOf(object);
    Traits* declarer = nullptr;
    const Binding binding = instance->traits()->getTraitsBindings()->findBindingAndDeclarer(*name, &declarer);
    if (binding != kBindingNone) {
        // XML objects keep their children under the names of their
        // methods: deleting such a public name deletes the child.
        const bool xmlChild = isMethodBinding(binding) && namesPublic(name) && isXmlValue(core(), object);
        if (!xmlChild)
            return false;
    }
    return instance->deletePropertyByMultiname(name);
}

// ---- Indexed access ----------------------------------------------------------

TaggedValue MethodEnv::getIndexed(TaggedValue object, int32_t index) {
    if (index >= 0)
        return getIndexedUint(object, uint32_t(index));
    if (isNullOrUndefined(object))
        throwNullCheckFailure(object);
    ScriptInstance* target = isObjectValue(object) ? scriptObjectOf(object) : toplevel()->toPrototype(object);
    return target->getNamedProperty(stringValue(core()->internInt(index)));
}

void MethodEnv::setIndexed(TaggedValue object, int32_t index, TaggedValue value) {
    if (index >= 0)
        return setIndexedUint(object, uint32_t(index), value);
    if (isNullOrUndefined(object))
        throwNullCheckFailure(object);
    String* name = core()->internInt(index);
    if (!isObjectValue(object))
        toplevel()->throwReferenceErrorString(kErrorCannotCreateProperty, name,
                                              toplevel()->traitsOfValue(object));
    scriptObjectOf(object)->setNamedProperty(stringValue(name), value);
}

TaggedValue MethodEnv::getIndexedUint(TaggedValue object, uint32_t index) {
    if (isNullOrUndefined(object))
        throwNullCheckFailure(object);
    ScriptInstance* target = isObjectValue(object) ? scriptObjectOf(object) : toplevel()->toPrototype(object);
    return target->getIndexedProperty(index);
}

void MethodEnv::setIndexedUint(TaggedValue object, uint32_t index, TaggedValue value) {
    if (isNullOrUndefined(object))
        throwNullCheckFailure(object);
    if (!isObjectValue(object))
        toplevel()->throwReferenceErrorString(kErrorCannotCreateProperty, core()->internUnsignedText(index),
                                              toplevel()->traitsOfValue(object));
    scriptObjectOf(object)->setIndexedProperty(index, value);
}

// ---- Enumeration -------------------------------------------------------------

TaggedValue MethodEnv::nextName(TaggedValue object, int32_t index) {
    if (index < 1)
        return kNullObjectValue;
    if (isNullOrUndefined(object))
        throwNullCheckFailure(object);
    if (isNamespaceValue(object)) {
        switch (index) {
            case 1:
                return stringValue(core()->constant(kStrUri));
            case 2:
                return stringValue(core()->constant(kStrPrefix));
            default:
                return kNullObjectValue;
        }
    }
    ScriptInstance* target = isObjectValue(object) ? scriptObjectOf(object) : toplevel()->toPrototype(object);
    return target->nextName(uint32_t(index));
}

TaggedValue MethodEnv::nextValue(TaggedValue object, int32_t index) {
    if (index < 1)
        return kUndefinedValue;
    if (isNullOrUndefined(object))
        throwNullCheckFailure(object);
    if (isNamespaceValue(object)) {
        const Namespace* ns = namespaceOf(object);
        switch (index) {
            case 1:
                return stringValue(ns->uri());
            case 2:
                return ns->prefix();
            default:
                return kUndefinedValue;
        }
    }
    ScriptInstance* target = isObjectValue(object) ? scriptObjectOf(object) : toplevel()->toPrototype(object);
    return target->nextValue(uint32_t(index));
}

int32_t MethodEnv::hasNext(TaggedValue object, int32_t index) {
    if (index < 0 || isNullOrUndefined(object))
        return 0;
    if (isNamespaceValue(object))
        return index < kNamespacePropertyCount ? index + 1 : 0;
    ScriptInstance* target = isObjectValue(object) ? scriptObjectOf(object) : toplevel()->toPrototype(object);
    return int32_t(target->nextNameIndex(uint32_t(index)));
}

bool MethodEnv::hasnext2(TaggedValue& object, int32_t& index) {
    if (index < 0) {
        index = 0;
        object = kNullObjectValue;
        return false;
    }
    // The object and the index advance together: past the object's own
    // properties the walk goes on in its delegate, from index 0.
    TaggedValue current = object;
    int32_t position = index;
    while (!isNullOrUndefined(current)) {
        int32_t next;
        ScriptInstance* delegate;
        if (isNamespaceValue(current)) {
            next = position < kNamespacePropertyCount ? position + 1 : 0;
            delegate = toplevel()->toPrototype(current);
        } else {
            ScriptInstance* target =
                isObjectValue(current) ? scriptObjectOf(current) : toplevel()->toPrototype(current);
            if (!isObjectValue(current)) {
                // A primitive enumerates what its prototype has.
                current = target != nullptr ? target->toValue() : kNullObjectValue;
                continue;
            }
            next = int32_t(target->nextNameIndex(uint32_t(position)));
            delegate = target->delegate();
        }
        if (next != 0) {
            object = current;
            index = next;
            return true;
        }
        current = delegate != nullptr ? delegate->toValue() : kNullObjectValue;
        position = 0;
    }
    object = kNullObjectValue;
    index = 0;
    return false;
}

// ---- Checks and conversions --------------------------------------------------

Namespace* MethodEnv::coerceToNamespace(TaggedValue value) {
    if (!isNamespaceValue(value))
        toplevel()->throwTypeError(kErrorIllegalNamespaceValue);
    return core()->internNamespace(namespaceOf(value));
}

TaggedValue MethodEnv::getDescendants(TaggedValue object, const Multiname* name) {
    if (!isObjectValue(object))
        toplevel()->throwTypeError(kErrorDescendantsNotSupported, typeNameOf(object));
    return scriptObjectOf(object)->getDescendants(name);
}

void MethodEnv::checkFilter(TaggedValue value) {
    if (!isXmlValue(core(), value))
        toplevel()->throwTypeError(kErrorFilterNotSupportedOnType, typeNameOf(value));
}

ScriptInstance* MethodEnv::scopeValuesArray() {
    const uint32_t size = m_scope->size();
    if (size == 0)
        return nullptr;
    TXgc::GCAllocaScope valuesScope(TXgc::GCBase::gcOf(this), sizeof(TaggedValue) * size);
    auto* values = valuesScope.as<TaggedValue>();
    for (uint32_t i = 0; i < size; i++)
        values[i] = m_scope->scope(size - 1 - i);
    return aotNewArrayForEnv(this, values, size);
}

}  // namespace Nerith
