#include "vm/library/objects/FunctionNatives.h"

#include <cstddef>

#include "memory/GCStackMemory.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/FunctionObject.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/core/Toplevel.h"
#include "vm/library/collections/ArrayObject.h"

namespace Nerith {

TaggedValue functionPrototype(FunctionObject* function) {
    ScriptInstance* prototype = function->prototype();
    return prototype != nullptr ? prototype->toValue() : kUndefinedValue;
}

void setFunctionPrototype(FunctionObject* function, TaggedValue prototype) {
    if (isNullOrUndefined(prototype)) {
        function->setPrototype(nullptr);
        return;
    }
    if (!isObjectValue(prototype))
        function->toplevel()->throwTypeError(kErrorPrototypeNotVanillaObject);
    function->setPrototype(scriptObjectOf(prototype));
}

int32_t functionLength(FunctionObject* function) {
    return function->methodEnvOfFunction()->method()->signature()->paramCount();
}

TaggedValue functionCall(FunctionObject* function, TaggedValue thisArg, TaggedValue* args, uint32_t count) {
    // The receiver goes in front of the arguments; the area lives on the
    // collector's stack so the values stay visible to it.
    TXgc::GCAllocaScope area(function->gc(), sizeof(TaggedValue) * (size_t(count) + 1));
    TaggedValue* argv = area.as<TaggedValue>();
    argv[0] = function->receiverForCall(thisArg);
    for (uint32_t i = 0; i < count; ++i)
        argv[i + 1] = args[i];
    return function->methodEnvOfFunction()->invoke(count, argv);
}

TaggedValue functionApply(FunctionObject* function, TaggedValue thisArg, TaggedValue argArray) {
    if (isNullOrUndefined(argArray))
        return functionCall(function, thisArg, nullptr, 0);
    ArrayObject* array = isObjectValue(argArray) ? scriptObjectOf(argArray)->asArrayObject() : nullptr;
    if (array == nullptr)
        function->toplevel()->throwTypeError(kErrorApplyArgumentsNotArray);
    // The elements in order, a missing one as undefined, behind the
    // receiver; on the collector's stack, as in functionCall.
    const uint32_t count = array->getLength();
    TXgc::GCAllocaScope area(function->gc(), sizeof(TaggedValue) * (size_t(count) + 1));
    TaggedValue* argv = area.as<TaggedValue>();
    argv[0] = function->receiverForCall(thisArg);
    for (uint32_t i = 0; i < count; ++i)
        argv[i + 1] = array->getIndexedProperty(i);
    return function->methodEnvOfFunction()->invoke(count, argv);
}

// ---- The members the glue binds ----

TaggedValue FunctionObject::get_prototype() {
    return functionPrototype(this);
}

void FunctionObject::set_prototype(TaggedValue p) {
    setFunctionPrototype(this, p);
}

int32_t FunctionObject::get_length() {
    return functionLength(this);
}

TaggedValue FunctionObject::AS3_call(TaggedValue thisArg, TaggedValue* rest, uint32_t restCount) {
    return functionCall(this, thisArg, rest, restCount);
}

TaggedValue FunctionObject::AS3_apply(TaggedValue thisArg, TaggedValue argArray) {
    return functionApply(this, thisArg, argArray);
}

}  // namespace Nerith
