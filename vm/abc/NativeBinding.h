// How generated glue binds a block to engine code: the calling forms of
// method entries and the native argument area, the two tables through which
// a library block binds its native methods and native classes (its installer
// reads them while the block is parsed), and the table of typed invokers
// through which every block's compiled functions are called. abcgen writes
// the tables for every block (<Block>Glue.cpp).
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "vm/values/TaggedValue.h"

namespace Nerith {

struct AotAbcDescriptor;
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

// The generic entry of a method, as MethodEnv.h declares it: argv[0] is the
// receiver, argc counts the arguments after it.
using MethodInvoker = TaggedValue (*)(MethodEnv* env, uint32_t argc, TaggedValue* argv);

// One word of the native argument area: the receiver, then each declared
// parameter in its native form, then the tagged values of the arguments
// beyond them. Every form takes one host word, a Number its double's bits.
using NativeArgument = uintptr_t;
static_assert(sizeof(NativeArgument) == sizeof(double) && sizeof(NativeArgument) == sizeof(TaggedValue));

// The typed entry of a native or compiled method: reads its arguments from
// the native argument area (argc counts those after the receiver) and
// returns its native result in one word, which the caller boxes by the
// declared return type. One function type serves every return type, a
// double's result as its bits, so that no second (double-returning) entry
// type is needed on this host.
using TypedEntry = NativeArgument (*)(MethodEnv* env, uint32_t argc, NativeArgument* args);

// A native method's thunk is its typed entry: generated per handler
// signature, it reads the area and calls the handler (NativeInvocation.h).
using NativeThunk = TypedEntry;

// The thunk every table entry had before thunks were generated. Nothing
// installs it any more; it stays only while an older test of the block
// binding still names it, and goes with that reference.
NativeArgument nativeThunkNotBuilt(MethodEnv* env, uint32_t argc, NativeArgument* args);

// ---- Reading and writing the argument area (used by generated thunks) ----

// The area word `word` in native form T: bool, int32_t, uint32_t, double,
// TaggedValue or a pointer.
template <class T>
T nativeArgumentAs(NativeArgument word) {
    if constexpr (std::is_same_v<T, bool>) {
        return word != 0;
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>) {
        return T(uint32_t(word));
    } else if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<double>(word);
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(word);
    } else {
        static_assert(std::is_same_v<T, TaggedValue>, "not a native form");
        return word;
    }
}

// A native result as the word a typed entry returns.
template <class T>
NativeArgument nativeResultWord(T value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? 1 : 0;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return NativeArgument(intptr_t(value));
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return NativeArgument(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<NativeArgument>(value);
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<NativeArgument>(value);
    } else {
        static_assert(std::is_same_v<T, TaggedValue>, "not a native form");
        return value;
    }
}

// The arguments beyond `declared` parameters: their tagged values follow
// the declared ones in the area.
inline TaggedValue* nativeRestArguments(NativeArgument* args, uint32_t declared) {
    return args + 1 + declared;
}
inline uint32_t nativeRestCount(uint32_t argc, uint32_t declared) {
    return argc > declared ? argc - declared : 0;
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

// The typed invokers of one block's compiled functions, by method index
// (null where the method has no compiled function): each reads the area in
// the order of its function's signature and calls it. The glue registers
// its block's table before main, so that every block is found by its
// descriptor, whoever parses it.
struct CompiledInvokerTable {
    const AotAbcDescriptor* descriptor;
    const TypedEntry* invokers;
    uint32_t count;
    const CompiledInvokerTable* next;
};

// The registered tables, newest first.
inline const CompiledInvokerTable*& compiledInvokerTables() {
    static const CompiledInvokerTable* head = nullptr;
    return head;
}

// Registers `table` (static storage) when constructed.
struct CompiledInvokerRegistration {
    explicit CompiledInvokerRegistration(CompiledInvokerTable& table) {
        table.next = compiledInvokerTables();
        compiledInvokerTables() = &table;
    }
};

// The invoker of method `methodIndex` of the block of `descriptor`; null
// when the block registered none or the method has none.
inline TypedEntry findCompiledInvoker(const AotAbcDescriptor* descriptor, uint32_t methodIndex) {
    for (const CompiledInvokerTable* table = compiledInvokerTables(); table != nullptr; table = table->next) {
        if (table->descriptor == descriptor)
            return methodIndex < table->count ? table->invokers[methodIndex] : nullptr;
    }
    return nullptr;
}

}  // namespace Nerith
