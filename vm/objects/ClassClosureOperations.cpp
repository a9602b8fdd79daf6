// Class objects as values: construction with new, the conversion call, the
// is and as tests, and their printed forms.
#include <cstdint>

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/objects/ClassClosure.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/strings/TextWriter.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

constexpr uint32_t bit(BuiltinType type) {
    return uint32_t(1) << type;
}

// The builtin instance types that take a value of this kind as it is.
uint32_t typesPassingUnchanged(TaggedValue value) {
    switch (kindOf(value)) {
        case kTagObject:
            return isNull(value) ? bit(kBuiltinNull) : bit(kBuiltinObject);
        case kTagString:
            return isNull(value) ? bit(kBuiltinNull) : bit(kBuiltinObject) | bit(kBuiltinString);
        case kTagNamespace:
            return isNull(value) ? bit(kBuiltinNull) : bit(kBuiltinNamespace) | bit(kBuiltinObject);
        case kTagUndefined:
            return bit(kBuiltinVoid);
        case kTagBoolean:
            return bit(kBuiltinBoolean) | bit(kBuiltinObject);
        case kTagInteger:
        case kTagDouble:
            return bit(kBuiltinNumber) | bit(kBuiltinObject);
        default:
            // The word 0, the other null.
            return bit(kBuiltinNull);
    }
}

// The type of a value that is neither null nor undefined: an object's own,
// else the builtin type of the primitive's kind (null while the core library
// is not loaded).
Traits* typeOfValue(AvmCore* core, TaggedValue value) {
    const BuiltinTraits& builtins = core->builtinTraits();
    switch (kindOf(value)) {
        case kTagObject:
            return scriptObjectOf(value)->traits();
        case kTagString:
            return builtins.stringType;
        case kTagNamespace:
            return builtins.namespaceType;
        case kTagBoolean:
            return builtins.booleanType;
        case kTagInteger:
            return builtins.intType;
        default:
            return builtins.numberType;
    }
}

// The value converted to `type` as the core converts values for a typed
// destination: the machine types and String by conversion, every other
// type by the subtype test (TypeError 1034).
TaggedValue coerceToType(Toplevel* toplevel, TaggedValue value, Traits* type) {
    AvmCore* core = toplevel->core();
    switch (type->builtinType()) {
        case kBuiltinBoolean:
            return AvmCore::toBooleanValue(value);
        case kBuiltinInt:
            return isIntegerValue(value) ? value : core->intToValue(core->valueToInt32(value));
        case kBuiltinUint:
            return isIntegerValue(value) && integerOf(value) >= 0
                       ? value
                       : core->uintToValue(uint32_t(core->valueToInt32(value)));
        case kBuiltinNumber:
            return core->toNumberValue(value);
        case kBuiltinObject:
            return value == kUndefinedValue ? kNullObjectValue : value;
        case kBuiltinString:
            return isNullOrUndefined(value) ? kNullStringValue : stringValue(core->valueToString(value));
        default:
            break;
    }
    if (isNullOrUndefined(value))
        return type->builtinType() == kBuiltinVoid ? kUndefinedValue : kNullObjectValue;
    Traits* valueType = typeOfValue(core, value);
    if (valueType == nullptr || !valueType->subtypeof(type))
        toplevel->throwTypeError(kErrorCoercionFailed, core->errorArgFromValue(value),
                                 core->errorArgFromTraits(type));
    return value;
}

}  // namespace

// ---- Construction ----

TaggedValue ClassClosure::construct(uint32_t argc, TaggedValue* argv) {
    return constructWithCreator(instanceTable()->createInstance(), argc, argv);
}

TaggedValue ClassClosure::constructWithCreator(InstanceCreator creator, uint32_t argc, TaggedValue* argv) {
    return initializeInstance(creator(this), argc, argv);
}

TaggedValue ClassClosure::initializeInstance(ScriptInstance* instance, uint32_t argc, TaggedValue* argv) {
    const TaggedValue value = instance->toValue();
    argv[0] = value;
    if (MethodEnv* init = instanceTable()->initializer())
        init->invoke(argc, argv);
    return value;
}

// ---- Conversion and type tests ----

TaggedValue ClassClosure::call(uint32_t argc, TaggedValue* argv) {
    if (argc != 1)
        toplevel()->throwArgumentError(kErrorClassCoercionArgumentCount, core()->unsignedToText(argc));
    return coerce(argv[1]);
}

TaggedValue ClassClosure::coerce(TaggedValue value) {
    Traits* type = instanceTraits();
    if (type == nullptr || (typesPassingUnchanged(value) & bit(type->builtinType())) != 0)
        return value;
    return coerceToType(toplevel(), value, type);
}

bool ClassClosure::isInstance(TaggedValue value) {
    return core()->isOfType(value, instanceTraits());
}

TaggedValue ClassClosure::asInstance(TaggedValue value) {
    return isInstance(value) ? value : kNullObjectValue;
}

// ---- Collector and printing ----

bool ClassClosure::traceExact(TXgc::GCBase* gc, size_t cursor) {
    if (cursor == 0)
        gc->markReachable(m_prototype.value());
    return ScriptInstance::traceExact(gc, cursor);
}

size_t ClassClosure::memorySize() const {
    return ScriptInstance::memorySize() + dispatchTable()->memorySize();
}

String* ClassClosure::formatObjectText() {
    AvmCore* core = this->core();
    Traits* type = instanceTraits();
    String* name = type != nullptr ? type->name() : traits()->name();
    String* text = core->concatStrings(core->newStringUTF8("[class "), name);
    return core->concatStrings(text, core->sharedStrings()->ascii(']'));
}

void ClassClosure::formatForDebugger(TextWriter& writer) const {
    Traits* type = traits();
    if (type != nullptr && type->name() != nullptr) {
        type->print(writer);
        return;
    }
    writer.writeCString("CC{}@");
    writer.writeHex(reinterpret_cast<uintptr_t>(this));
}

}  // namespace Nerith
