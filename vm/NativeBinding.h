// The two tables through which a library block binds its native methods and
// native classes to engine code. abcgen writes both for every library block
// (<Block>Glue.cpp); the block's installer reads them while the block is
// parsed.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "vm/NotBuiltYet.h"
#include "vm/TaggedValue.h"

namespace Nerith {

class ClassClosure;
class DispatchTable;
class MethodEnv;

// A native handler: a member routine of an engine class, as the two words of
// a member pointer on this host's C++ ABI, its code address (or virtual table
// offset) and this-adjustment. The generated table takes the member's address
// at its exact declared type, so that a handler of another signature does not
// compile; the thunk, which knows that type, turns the words back into it.
struct NativeHandler {
    uintptr_t code;
    intptr_t thisAdjustment;
};

template <class Member>
NativeHandler nativeHandlerOf(Member member) {
    static_assert(std::is_member_function_pointer_v<Member> && sizeof(Member) == sizeof(NativeHandler));
    return std::bit_cast<NativeHandler>(member);
}

template <class Member>
Member nativeHandlerAs(NativeHandler handler) {
    static_assert(std::is_member_function_pointer_v<Member> && sizeof(Member) == sizeof(NativeHandler));
    return std::bit_cast<Member>(handler);
}

// The VM's calling form of a native method: the method environment, the
// argument count and the argument values, element 0 the receiver.
using NativeThunk = TaggedValue (*)(MethodEnv* env, uint32_t argc, TaggedValue* argv);

// Stands in every table's thunk column until the generator writes thunks:
// they unbox through the execution manager, which does not exist yet.
inline TaggedValue nativeThunkNotBuilt(MethodEnv*, uint32_t, TaggedValue*) {
    notBuiltYet("native method thunks (the execution manager's argument unboxing)");
}

// One native method of a block. A table ends with methodIndex -1.
struct NativeMethodEntry {
    NativeHandler handler;
    NativeThunk thunk;
    int32_t methodIndex;
};

// Creates a native class's class object from its class DispatchTable; it also
// stores the instance-creation routine in the instance DispatchTable.
using NativeClassCreator = ClassClosure* (*)(DispatchTable* classTable);

// One native class of a block, its engine sizes and flags. A table ends with
// classId -1. Sizes are the host's (sizeof), never values of another host.
struct NativeClassEntry {
    NativeClassCreator creator;
    int32_t classId;
    uint32_t classSize;           // the class object's engine structure
    uint32_t classSlotOffset;     // where its script slots begin; 0: no slot area of its own
    uint32_t instanceSize;        // the instance's engine structure (a primitive's value size); 0: inherited
    uint32_t instanceSlotOffset;  // where the instance's script slots begin
    uint8_t constructFlag;        // the class supplies its own construct operation
    uint8_t restrictedFlag;       // script classes of other blocks may not extend it
    uint8_t instanceFlag;         // script subclasses are created as plain script objects
};

}  // namespace Nerith
