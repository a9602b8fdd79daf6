// The dispatchers of the legacy value classes. Each takes the call record of
// a native function object of its class and switches on the method index
// the function object carries; a call that does not fit a method (too few
// arguments, a this of another kind) leaves the result undefined.
#pragma once

struct NativeCallInfo;

// Number (class 106): 0 valueOf, 1 toString(radix), 2 constructor and
// conversion function.
namespace NumberNatives {
void dispatch(NativeCallInfo* call);
}
// Boolean (class 107): 0 valueOf, 1 toString, 2 constructor and conversion.
namespace BooleanNatives {
void dispatch(NativeCallInfo* call);
}
// The conversion functions (class 3): 0 String, 1 Number, 2 Boolean,
// 3 Object, 4 the this value's number in a radix.
namespace ConversionNatives {
void dispatch(NativeCallInfo* call);
}
// String case (class 102): 0 upper case, any other index lower case.
namespace StringCaseNatives {
void dispatch(NativeCallInfo* call);
}
// The global text functions (class 100): 0 escape, 1 unescape, 2 parseInt,
// 3 parseFloat, 4 trace to the debugger, 5 escape XML text.
namespace GlobalTextNatives {
void dispatch(NativeCallInfo* call);
}
// Math (class 200): the functions of MathFunctions.h by index.
namespace MathNatives {
void dispatch(NativeCallInfo* call);
}
// Array (class 252): 0 constructor, 1 push, 2 pop, 3 concat, 4 shift,
// 5 unshift, 6 slice, 7 join, 8 splice, 9 toString, 10 sort, 11 reverse,
// 12 sortOn.
namespace ArrayNatives {
void dispatch(NativeCallInfo* call);
}
// String (class 251): 0 constructor, 1 valueOf, 2 toString, 3 toUpperCase,
// 4 toLowerCase, 5 charAt, 6 charCodeAt, 7 concat, 8 indexOf,
// 9 lastIndexOf, 10 slice, 11 substring, 12 split, 13 substr,
// 14 fromCharCode.
namespace StringNatives {
void dispatch(NativeCallInfo* call);
}
// Date (class 103): 256 constructor and call, 257 Date.UTC, 0..20 the local
// methods, 128 + n the UTC form of method n.
namespace DateNatives {
void dispatch(NativeCallInfo* call);
}
