// Calls and constructs through a known binding, and on plain values.
#include "vm/core/AvmCore.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/DispatchTable.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

// The compatibility bit under which a slot holding a non-class object may
// still be constructed (its construct operation decides).
constexpr uint32_t kCompatConstructAnySlotObject = 1u << 1;

bool isOfClassOrFunctionType(AvmCore* core, TaggedValue value) {
    Traits* type = scriptObjectOf(value)->traits();
    const BuiltinTraits& builtins = core->builtinTraits();
    return (builtins.classType != nullptr && type->subtypeof(builtins.classType)) ||
           (builtins.functionType != nullptr && type->subtypeof(builtins.functionType));
}

}  // namespace

TaggedValue Toplevel::callValue(TaggedValue value, uint32_t argc, TaggedValue* argv) {
    if (!isObjectValue(value))
        throwTypeErrorName(kErrorCallOfNonFunction, "value");
    return scriptObjectOf(value)->call(argc, argv);
}

TaggedValue Toplevel::constructValue(TaggedValue value, uint32_t argc, TaggedValue* argv) {
    if (!isObjectValue(value))
        throwTypeError(kErrorConstructOfNonConstructor);
    return scriptObjectOf(value)->construct(argc, argv);
}

TaggedValue Toplevel::callPropertyWithBinding(TaggedValue receiver, const Multiname* name, uint32_t argc,
                                              TaggedValue* argv, DispatchTable* vtable) {
    Traits* traits = vtable != nullptr ? vtable->traits() : nullptr;
    const Binding binding = getBinding(traits, name);
    argv[0] = receiver;
    switch (bindingKind(binding)) {
        case BindingKind::Method:
            return vtable->invokeMethod(methodIdOf(binding), argc, argv);
        case BindingKind::Variable:
        case BindingKind::Constant: {
            const TaggedValue function = scriptObjectOf(receiver)->getSlotValue(slotIdOf(binding));
            if (!isObjectValue(function))
                throwTypeError(kErrorCallOfNonFunction, m_core->errorArgFromMultiname(name));
            return scriptObjectOf(function)->call(argc, argv);
        }
        case BindingKind::Getter:
        case BindingKind::GetterSetter: {
            TaggedValue getterArgs[1] = {receiver};
            const TaggedValue function = vtable->invokeMethod(getterIdOf(binding), 0, getterArgs);
            if (!isObjectValue(function))
                throwTypeError(kErrorCallOfNonFunction, m_core->errorArgFromMultiname(name));
            return scriptObjectOf(function)->call(argc, argv);
        }
        case BindingKind::Setter:
            throwReferenceError(kErrorReadOfWriteOnlyProperty, name, traits);
        case BindingKind::None:
            break;
    }
    if (isObjectValue(receiver))
        return scriptObjectOf(receiver)->callProperty(name, argc, argv);
    ScriptInstance* proto = toPrototype(receiver);
    const TaggedValue function = proto != nullptr ? proto->getPropertyByMultiname(name) : kUndefinedValue;
    return callValue(function, argc, argv);
}

TaggedValue Toplevel::constructPropertyWithBinding(TaggedValue receiver, const Multiname* name, uint32_t argc,
                                                   TaggedValue* argv, DispatchTable* vtable) {
    Traits* traits = vtable != nullptr ? vtable->traits() : nullptr;
    const Binding binding = getBinding(traits, name);
    TaggedValue constructor = kUndefinedValue;
    switch (bindingKind(binding)) {
        case BindingKind::Method:
            throwTypeError(kErrorCannotCallMethodAsConstructor, m_core->errorArgFromMultiname(name));
        case BindingKind::Variable:
        case BindingKind::Constant:
            constructor = scriptObjectOf(receiver)->getSlotValue(slotIdOf(binding));
            if (isNullOrUndefined(constructor))
                throwTypeError(kErrorConstructOfNonConstructor);
            if (!(isObjectValue(constructor) && isOfClassOrFunctionType(m_core, constructor)) &&
                (m_core->currentCompatibilityFlags() & kCompatConstructAnySlotObject) == 0)
                throwTypeError(kErrorNotConstructor, m_core->errorArgFromMultiname(name));
            break;
        case BindingKind::Getter:
        case BindingKind::GetterSetter: {
            TaggedValue getterArgs[1] = {receiver};
            constructor = vtable->invokeMethod(getterIdOf(binding), 0, getterArgs);
            break;
        }
        case BindingKind::Setter:
            throwReferenceError(kErrorReadOfWriteOnlyProperty, name, traits);
        case BindingKind::None:
            if (isObjectValue(receiver)) {
                constructor = scriptObjectOf(receiver)->getPropertyByMultiname(name);
            } else {
                ScriptInstance* proto = toPrototype(receiver);
                constructor = proto != nullptr ? proto->getPropertyByMultiname(name) : kUndefinedValue;
            }
            break;
    }
    return constructValue(constructor, argc, argv);
}

}  // namespace Nerith
