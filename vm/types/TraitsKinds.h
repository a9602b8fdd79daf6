// The small codes a type carries: which builtin type it is, and where its
// declaration came from. Both are one byte in every Traits and are read by
// code that switches on the type of a value, so the numbers are fixed.
#pragma once

#include <cstdint>

namespace Nerith {

// The builtin type code of a type. An absent Traits (null) is the untyped
// `*`; kBuiltinAny is the code of types that stand for it. Every type that is
// not a core builtin carries kBuiltinNone.
enum BuiltinType : uint8_t {
    kBuiltinAny = 0,
    kBuiltinArray = 1,
    kBuiltinBoolean = 2,
    kBuiltinClass = 3,
    kBuiltinDate = 4,
    kBuiltinError = 5,
    kBuiltinFunction = 6,
    kBuiltinInt = 7,
    kBuiltinMath = 8,
    kBuiltinMethodClosure = 9,
    kBuiltinNamespace = 10,
    kBuiltinNull = 11,
    kBuiltinNumber = 12,
    kBuiltinObject = 13,
    kBuiltinQName = 14,
    kBuiltinRegExp = 15,
    kBuiltinString = 16,
    kBuiltinUint = 17,
    kBuiltinVector = 18,
    kBuiltinVectorDouble = 19,
    kBuiltinVectorInt = 20,
    kBuiltinVectorObject = 21,
    kBuiltinVectorUint = 22,
    kBuiltinVoid = 23,
    kBuiltinXMLList = 24,
    kBuiltinXML = 25,
    kBuiltinNone = 26,
};

// Boolean, int, Number, Object, uint and void: values of these types have a
// representation of their own, so a value cannot pass between one of them
// and another type without conversion.
constexpr bool isMachineBuiltin(uint8_t builtin) {
    return builtin == kBuiltinBoolean || builtin == kBuiltinInt || builtin == kBuiltinNumber ||
           builtin == kBuiltinObject || builtin == kBuiltinUint || builtin == kBuiltinVoid;
}

// Where a type's declaration came from.
enum class TraitsPosKind : uint8_t {
    Instance = 0,
    Class = 1,
    Script = 2,
    Catch = 3,
    Activation = 4,
    Singleton = 5,  // the null and void types
    RunTime = 6,    // made at run time: the Vector.<T> types
    Interface = 7,
};

// The name the trace printer writes for a position kind.
const char* traitsPosKindName(TraitsPosKind kind);

}  // namespace Nerith
