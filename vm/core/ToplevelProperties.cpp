// The property protocol on any value: the type and prototype of a value,
// the binding search, get and set by binding kind, `in`, has-property and
// instanceof. Primitives answer through their builtin classes.
#include "vm/abc/AbcEncoding.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/FunctionObject.h"
#include "vm/objects/MethodClosure.h"
#include "vm/objects/MethodClosureClass.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"

namespace Nerith {

namespace {

// The builtin class whose instances stand for a primitive value's kind.
uint32_t builtinClassOfPrimitive(TaggedValue value) {
    switch (kindOf(value)) {
        case kTagString:
            return kBuiltinClassString;
        case kTagNamespace:
            return kBuiltinClassNamespace;
        case kTagBoolean:
            return kBuiltinClassBoolean;
        default:
            return kBuiltinClassNumber;
    }
}

// XML and XMLList objects answer public names of their methods as XML
// properties.
bool isXmlObject(AvmCore* core, TaggedValue value) {
    if (!isObjectValue(value))
        return false;
    const BuiltinTraits& builtins = core->builtinTraits();
    Traits* type = scriptObjectOf(value)->traits();
    return type != nullptr && ((builtins.xmlType != nullptr && type == builtins.xmlType) ||
                               (builtins.xmlListType != nullptr && type == builtins.xmlListType));
}

bool isFunctionObject(AvmCore* core, ScriptInstance* object) {
    Traits* functionType = core->builtinTraits().functionType;
    return functionType != nullptr && object->traits()->subtypeof(functionType);
}

}  // namespace

// ---- Type, prototype, table ----

Traits* Toplevel::traitsOfValue(TaggedValue value) {
    if (isNull(value))
        throwTypeError(kErrorNullObjectReference);
    const BuiltinTraits& builtins = m_core->builtinTraits();
    switch (kindOf(value)) {
        case kTagObject:
            return scriptObjectOf(value)->traits();
        case kTagString:
            return builtins.stringType;
        case kTagNamespace:
            return builtins.namespaceType;
        case kTagUndefined:
            throwTypeError(kErrorUndefinedTermHasNoProperties);
        case kTagBoolean:
            return builtins.booleanType;
        default:
            return builtins.numberType;
    }
}

ScriptInstance* Toplevel::toPrototype(TaggedValue value) {
    if (isNull(value))
        throwTypeError(kErrorNullObjectReference);
    if (value == kUndefinedValue)
        throwTypeError(kErrorUndefinedTermHasNoProperties);
    if (isObjectValue(value))
        return scriptObjectOf(value)->delegate();
    if (m_builtinClasses == nullptr)
        return nullptr;
    return builtinClass(builtinClassOfPrimitive(value))->prototype();
}

DispatchTable* Toplevel::dispatchTableOfValue(TaggedValue value) {
    if (isNull(value))
        throwTypeError(kErrorNullObjectReference);
    if (value == kUndefinedValue)
        throwTypeError(kErrorUndefinedTermHasNoProperties);
    if (isObjectValue(value))
        return scriptObjectOf(value)->dispatchTable();
    if (m_builtinClasses == nullptr)
        return nullptr;
    return builtinClass(builtinClassOfPrimitive(value))->instanceTable();
}

// ---- Binding search ----

Binding Toplevel::getBinding(Traits* traits, const Multiname* name) {
    if (traits == nullptr || name->isRuntime() || name->isAttr() || name->name() == nullptr)
        return kBindingNone;
    TraitsBindings* bindings = traits->getTraitsBindings();
    if (name->isNsset()) {
        const Binding binding = bindings->findBindingInSet(name->name(), name->namespaceSet());
        if (binding == kBindingAmbiguous)
            throwTypeError(kErrorAmbiguousBinding, m_core->errorArgFromMultiname(name));
        return binding;
    }
    if (name->ns() == nullptr)
        return kBindingNone;
    return bindings->findBinding(name->name(), name->ns());
}

Binding Toplevel::findBindingAndDeclarer(Traits* traits, const Multiname* name, Traits** declarer) {
    *declarer = nullptr;
    if (traits == nullptr)
        return kBindingNone;
    const Binding binding = traits->getTraitsBindings()->findBindingAndDeclarer(*name, declarer);
    if (binding == kBindingAmbiguous)
        throwTypeError(kErrorAmbiguousBinding, m_core->errorArgFromMultiname(name));
    return binding;
}

// ---- Get and set ----

TaggedValue Toplevel::getProperty(TaggedValue object, const Multiname* name, DispatchTable* vtable) {
    Traits* traits = vtable != nullptr ? vtable->traits() : nullptr;
    const Binding binding = getBinding(traits, name);
    switch (bindingKind(binding)) {
        case BindingKind::None: {
            if (isObjectValue(object))
                return scriptObjectOf(object)->getPropertyByMultiname(name);
            ScriptInstance* proto = toPrototype(object);
            if (!name->isPlainPublicName())
                throwReferenceError(kErrorPropertyNotFound, name, traitsOfValue(object));
            const TaggedValue key = normalizePropertyName(m_core, stringValue(name->name()));
            TaggedValue value = kUndefinedValue;
            for (ScriptInstance* o = proto; o != nullptr; o = o->delegate()) {
                if (o->findOwnDynamicProperty(key, &value))
                    return value;
            }
            return kUndefinedValue;
        }
        case BindingKind::Method: {
            if (isXmlObject(m_core, object) && name->isPlainPublicName())
                return scriptObjectOf(object)->getPropertyByMultiname(name);
            // Through the class, which keeps one closure per receiver: the
            // same method read twice from one object is the same value.
            auto* closures = static_cast<MethodClosureClass*>(builtinClass(kBuiltinClassMethodClosure));
            return closures->create(vtable->methodEnv(methodIdOf(binding)), object)->toValue();
        }
        case BindingKind::Variable:
        case BindingKind::Constant:
            return scriptObjectOf(object)->getSlotValue(slotIdOf(binding));
        case BindingKind::Getter:
        case BindingKind::GetterSetter: {
            TaggedValue argv[1] = {object};
            return vtable->invokeMethod(getterIdOf(binding), 0, argv);
        }
        case BindingKind::Setter:
            throwReferenceError(kErrorReadOfWriteOnlyProperty, name, traits);
    }
    throwReferenceError(kErrorPropertyNotFound, name, traits);
}

void Toplevel::setProperty(TaggedValue object, const Multiname* name, TaggedValue value,
                           DispatchTable* vtable) {
    Traits* traits = vtable != nullptr ? vtable->traits() : nullptr;
    setPropertyWithBinding(object, name, value, vtable, getBinding(traits, name));
}

void Toplevel::setPropertyWithBinding(TaggedValue object, const Multiname* name, TaggedValue value,
                                      DispatchTable* vtable, Binding binding) {
    Traits* traits = vtable != nullptr ? vtable->traits() : nullptr;
    switch (bindingKind(binding)) {
        case BindingKind::None:
            if (isObjectValue(object)) {
                scriptObjectOf(object)->setPropertyByMultiname(name, value);
                return;
            }
            throwReferenceError(kErrorCannotCreateProperty, name, traits);
        case BindingKind::Method:
            if (isXmlObject(m_core, object) && name->isPlainPublicName()) {
                scriptObjectOf(object)->setPropertyByMultiname(name, value);
                return;
            }
            throwReferenceError(kErrorCannotAssignToMethod, name, traits);
        case BindingKind::Variable:
            scriptObjectOf(object)->storeSlotValue(slotIdOf(binding), value);
            return;
        case BindingKind::Constant:
        case BindingKind::Getter:
            throwReferenceError(kErrorWriteToReadOnlyProperty, name, traits);
        case BindingKind::Setter:
        case BindingKind::GetterSetter: {
            TaggedValue argv[2] = {object, value};
            vtable->invokeMethod(setterIdOf(binding), 1, argv);
            return;
        }
    }
    throwReferenceError(kErrorCannotCreateProperty, name, traits);
}

TaggedValue Toplevel::getPublicProperty(TaggedValue object, String* name) {
    Multiname multiname(m_core->currentPublicNamespace(), name);
    return getProperty(object, &multiname, dispatchTableOfValue(object));
}

void Toplevel::setPublicProperty(TaggedValue object, String* name, TaggedValue value) {
    Multiname multiname(m_core->currentPublicNamespace(), name);
    setProperty(object, &multiname, value, dispatchTableOfValue(object));
}

// ---- Tests ----

bool Toplevel::hasPropertyIn(TaggedValue name, TaggedValue value) {
    Traits* traits = traitsOfValue(value);
    ScriptInstance* target = isObjectValue(value) ? scriptObjectOf(value) : toPrototype(value);
    if (isIntegerValue(name) && integerOf(name) >= 0)
        return target != nullptr && target->hasIndexedProperty(uint32_t(integerOf(name)));

    String* text = m_core->internValueString(name);
    if (traits != nullptr &&
        traits->getTraitsBindings()->findBinding(text, m_core->currentPublicNamespace()) != kBindingNone)
        return true;

    // A dictionary keys objects by identity, and an XML value reads a QName
    // as its whole name, namespace included: the object itself is tried
    // first, then its name like any other key.
    TaggedValue key = stringValue(text);
    if (isObjectValue(name) && isObjectValue(value)) {
        const bool dictionary = (traits->flags() & Traits::kFlagDictionary) != 0;
        if (dictionary || isXmlObject(m_core, value))
            key = name;
    }
    for (ScriptInstance* o = target; o != nullptr; o = o->delegate()) {
        if (o->hasNamedProperty(key))
            return true;
        key = stringValue(text);
    }
    return false;
}

bool Toplevel::hasProperty(TaggedValue object, const Multiname* name, DispatchTable* vtable) {
    Traits* traits = vtable != nullptr ? vtable->traits() : nullptr;
    if (getBinding(traits, name) != kBindingNone)
        return true;
    if (!name->isPlainPublicName())
        return false;
    ScriptInstance* start = isObjectValue(object) ? scriptObjectOf(object) : toPrototype(object);
    for (ScriptInstance* o = start; o != nullptr; o = o->delegate()) {
        if (o->hasPropertyByMultiname(name))
            return true;
    }
    return false;
}

bool Toplevel::instanceOf(TaggedValue value, TaggedValue rightSide) {
    ScriptInstance* prototype = nullptr;
    if (isObjectValue(rightSide)) {
        ScriptInstance* right = scriptObjectOf(rightSide);
        if (ClassClosure* cls = right->asClassClosure())
            prototype = cls->prototype();
        else if (isFunctionObject(m_core, right))
            prototype = static_cast<FunctionObject*>(right)->prototype();
        else
            throwTypeError(kErrorInstanceofNeedsClassOrFunction);
    } else {
        throwTypeError(kErrorInstanceofNeedsClassOrFunction);
    }
    if (isNull(value))
        return false;
    for (ScriptInstance* o = toPrototype(value); o != nullptr; o = o->delegate()) {
        if (o == prototype)
            return true;
    }
    return false;
}

Traits* Toplevel::toClassInstanceTraits(TaggedValue value) {
    if (value == kUndefinedValue)
        throwTypeError(kErrorUndefinedTermHasNoProperties);
    if (!isObjectValue(value))
        throwTypeError(kErrorNullObjectReference);
    ClassClosure* cls = scriptObjectOf(value)->asClassClosure();
    if (cls == nullptr)
        throwTypeError(kErrorOperatorNeedsClass);
    return cls->instanceTraits();
}

// ---- Block reading ----

uint32_t Toplevel::readU30(const uint8_t*& position) {
    AbcDecoder decoder(std::span<const uint8_t>(position, kAbcVarIntMaxBytes));
    const std::optional<uint32_t> value = decoder.readU30();
    if (!value)
        throwVerifyError(kErrorCorruptAbc);
    position += decoder.position();
    return *value;
}

}  // namespace Nerith
