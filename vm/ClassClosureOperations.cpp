// Class objects as values: construction with new, the conversion call, the
// is and as tests, and their printed forms.
#include <cstdint>

#include "memory/GC.h"
#include "vm/AvmCore.h"
#include "vm/ClassClosure.h"
#include "vm/ErrorIds.h"
#include "vm/MethodEnv.h"
#include "vm/NotBuiltYet.h"
#include "vm/TextWriter.h"
#include "vm/Toplevel.h"
#include "vm/Traits.h"
#include "vm/VmString.h"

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

}  // namespace

// ---- Construction ----

TaggedValue ClassClosure::construct(uint32_t argc, TaggedValue* argv) {
    return constructWithCreator(instanceTable()->createInstance(), argc, argv);
}

TaggedValue ClassClosure::constructWithCreator(InstanceCreator creator, uint32_t argc, TaggedValue* argv) {
    ScriptInstance* instance = creator(this);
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
    notBuiltYet("the coercion of a value to a class's type (Toplevel)");
}

bool ClassClosure::isInstance(TaggedValue value) {
    return core()->isOfType(value, instanceTraits());
}

TaggedValue ClassClosure::asInstance(TaggedValue value) {
    return isInstance(value) ? value : kNullObjectValue;
}

// ---- Collector and printing ----

bool ClassClosure::traceExact(TXgc::GC* gc, size_t cursor) {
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
