// Script objects: the default property protocol by multiname, calls,
// conversion to a primitive, and the small answers that subclasses replace
// (functions, closures, arrays and class objects answer for themselves).
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/Traits.h"

namespace Nerith {

// ---- By multiname ----

TaggedValue ScriptInstance::getPropertyByMultiname(const Multiname* name) const {
    if (name->isPlainPublicName())
        return getNamedProperty(stringValue(name->name()));
    toplevel()->throwReferenceError(
        name->isNsset() ? kErrorPropertyNotFoundInNamespace : kErrorPropertyNotFound, name, traits());
}

void ScriptInstance::setPropertyByMultiname(const Multiname* name, TaggedValue value) {
    if (!hasDynamicTable() || !name->isPlainPublicName())
        toplevel()->throwReferenceError(kErrorCannotCreateProperty, name, traits());
    setNamedProperty(stringValue(name->name()), value);
}

bool ScriptInstance::deletePropertyByMultiname(const Multiname* name) {
    if (!hasDynamicTable() || !name->isPlainPublicName())
        return false;
    return deleteNamedProperty(stringValue(name->name()));
}

bool ScriptInstance::hasPropertyByMultiname(const Multiname* name) const {
    if (!hasDynamicTable() || !name->isPlainPublicName())
        return false;
    return hasNamedProperty(stringValue(name->name()));
}

TaggedValue ScriptInstance::getDescendants(const Multiname*) {
    toplevel()->throwTypeError(kErrorDescendantsNotSupported, core()->errorArgFromTraits(traits()));
}

// ---- Calls ----

TaggedValue ScriptInstance::callProperty(const Multiname* name, uint32_t argc, TaggedValue* argv) {
    const TaggedValue function = getPropertyByMultiname(name);
    if (!isObjectValue(function))
        toplevel()->throwTypeError(kErrorCallOfNonFunction, core()->errorArgFromMultiname(name));
    argv[0] = toValue();
    return scriptObjectOf(function)->call(argc, argv);
}

TaggedValue ScriptInstance::call(uint32_t, TaggedValue*) {
    toplevel()->throwTypeErrorName(kErrorCallOfNonFunction, "value");
}

TaggedValue ScriptInstance::construct(uint32_t, TaggedValue*) {
    toplevel()->throwTypeError(kErrorConstructOfNonConstructor);
}

TaggedValue ScriptInstance::applyTypeArguments(uint32_t, TaggedValue*) {
    toplevel()->throwTypeError(kErrorTypeApplicationOnNonParameterizedType);
}

ScriptInstance* ScriptInstance::constructNoArguments() {
    TaggedValue argv[1] = {toValue()};
    const TaggedValue result = construct(0, argv);
    if (!isObjectValue(result))
        raiseNotInstantiable();
    return scriptObjectOf(result);
}

void ScriptInstance::raiseNotInstantiable() {
    toplevel()->throwArgumentError(kErrorClassCannotBeInstantiated, core()->errorArgFromTraits(traits()));
}

// ---- Primitives ----

TaggedValue ScriptInstance::callPublicMethod(String* name) {
    const TaggedValue method = toplevel()->getPublicProperty(toValue(), name);
    if (!isObjectValue(method)) {
        Multiname qualified(core()->currentPublicNamespace(), name);
        toplevel()->throwTypeError(kErrorCallOfNonFunction, core()->errorArgFromMultiname(&qualified));
    }
    TaggedValue argv[1] = {toValue()};
    return scriptObjectOf(method)->call(0, argv);
}

TaggedValue ScriptInstance::primitiveThrough(String* first, String* second) {
    TaggedValue result = callPublicMethod(first);
    if (!isObjectValue(result))
        return result;
    result = callPublicMethod(second);
    if (!isObjectValue(result))
        return result;
    toplevel()->throwTypeError(kErrorCannotConvertToPrimitive, core()->errorArgFromTraits(traits()));
}

TaggedValue ScriptInstance::defaultValue() {
    return primitiveThrough(core()->constant(kStrValueOf), core()->constant(kStrToString));
}

String* ScriptInstance::toString() {
    AvmCore* vm = core();
    return vm->valueToString(primitiveThrough(vm->constant(kStrToString), vm->constant(kStrValueOf)));
}

uint32_t ScriptInstance::getLengthValue() {
    AvmCore* vm = core();
    return uint32_t(vm->valueToInt32(toplevel()->getPublicProperty(toValue(), vm->constant(kStrLength))));
}

void ScriptInstance::setLengthValue(uint32_t length) {
    AvmCore* vm = core();
    toplevel()->setPublicProperty(toValue(), vm->constant(kStrLength), vm->uintToValue(length));
}

// ---- Text ----

String* ScriptInstance::formatObjectText() {
    AvmCore* vm = core();
    String* prefix = vm->concatStrings(vm->newStringFromCString("[object "), traits()->name());
    return vm->concatStrings(prefix, vm->newStringFromCString("]"));
}

void ScriptInstance::formatForDebugger(TextWriter& writer) const {
    const Traits* type = traits();
    if (type->name() != nullptr)
        type->print(writer);
    else
        writer.writeCString("{}");
    writer.writeChar('@');
    writer.writeHex(toValue());
}

// ---- What subclasses answer ----

MethodClosure* ScriptInstance::asMethodClosure() {
    return nullptr;
}

CodeContext* ScriptInstance::codeContextOfFunction() const {
    return nullptr;
}

ArrayObject* ScriptInstance::asArrayObject() {
    return nullptr;
}

ClassClosure* ScriptInstance::asClassClosure() {
    return nullptr;
}

MethodEnv* ScriptInstance::methodEnvOfFunction() const {
    return nullptr;
}

}  // namespace Nerith
