// The engine classes of the test core library, as its glue expects them:
// enough for the glue to compile (the tools tests never link it).
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {
class ClassClosure;
class DispatchTable;
class String;
}  // namespace Nerith

namespace TestBlocks::CoreNatives {

using Nerith::TaggedValue;

// Every class object type makes its class the same way.
struct NativeClassBase {
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

// Class objects and instances with script slots of their own say where the
// slots begin.
struct WithSlots {
    static constexpr std::uint32_t kScriptSlotOffset = 16;
};

struct ObjectClass : NativeClassBase, WithSlots {
    bool _hasOwnProperty(TaggedValue target, Nerith::String* name);
    void _setPropertyIsEnumerable(TaggedValue target, Nerith::String* name, bool enumerable);
};
struct ClassClass : NativeClassBase {};
struct ClassClosure {
    TaggedValue get_prototype();
};
struct FunctionClass : NativeClassBase {};
struct FunctionObject {
    std::int32_t get_length();
    TaggedValue AS3_call(TaggedValue receiver, TaggedValue* rest, std::uint32_t restCount);
};
struct NamespaceClass : NativeClassBase {};
struct Namespace {
    Nerith::String* get_uri();
};
struct BooleanClass : NativeClassBase, WithSlots {};
struct NumberClass : NativeClassBase, WithSlots {
    Nerith::String* AS3_toFixed(double receiver, TaggedValue digits);
};
struct IntClass : NativeClassBase, WithSlots {};
struct UIntClass : NativeClassBase, WithSlots {};
struct StringClass : NativeClassBase {};
struct String {
    std::int32_t get_length();
    Nerith::String* AS3_charAt(double index);
};
struct ArrayClass : NativeClassBase, WithSlots {};
struct ArrayObject {
    std::uint32_t get_length();
    void set_length(std::uint32_t value);
    std::uint32_t AS3_push(TaggedValue* rest, std::uint32_t restCount);
};
struct VectorClass : NativeClassBase {};
struct ObjectVectorObject {};
struct ErrorClass : NativeClassBase, WithSlots {};
struct ErrorObject : WithSlots {
    Nerith::String* getStackTrace();
};
struct Toplevel {
    bool isNaN(double value);
    double parseInt(Nerith::String* text, std::int32_t radix);
};

}  // namespace TestBlocks::CoreNatives
