// The natives of Function and Class instances. Their handlers are members
// of FunctionObject and ClassClosure (the engine types of those instances);
// the behaviour is written here, where the core library's natives live, and
// each member forwards to its function:
//
//   TaggedValue FunctionObject::get_prototype()  -> functionPrototype(this)
//   void FunctionObject::set_prototype(TaggedValue p) -> setFunctionPrototype(this, p)
//   int32_t FunctionObject::get_length()         -> functionLength(this)
//   TaggedValue FunctionObject::AS3_call(thisArg, rest, restCount) -> functionCall(...)
//   TaggedValue FunctionObject::AS3_apply(thisArg, argArray)       -> functionApply(...)
//   TaggedValue ClassClosure::get_prototype()    -> prototypeValue()
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {

class FunctionObject;

// The object new instances of the function delegate to, or undefined.
TaggedValue functionPrototype(FunctionObject* function);
// Null and undefined store none; any other value must be an object
// (TypeError 1049).
void setFunctionPrototype(FunctionObject* function, TaggedValue prototype);
// The number of parameters the function's method declares (a rest
// parameter not counted).
int32_t functionLength(FunctionObject* function);
// Runs the function on the receiver it makes of thisArg (the global object
// of its scope for null and undefined) with the given arguments.
TaggedValue functionCall(FunctionObject* function, TaggedValue thisArg, TaggedValue* args, uint32_t count);
// The same with the elements of an Array; null and undefined pass no
// arguments, anything else raises TypeError 1116.
TaggedValue functionApply(FunctionObject* function, TaggedValue thisArg, TaggedValue argArray);

}  // namespace Nerith
