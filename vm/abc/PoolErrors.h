// How the constant pool, method descriptions and signatures report script
// errors. They raise only when the caller handed them a Toplevel (the
// environment whose error classes make the error objects); without one they
// answer "none" or undefined instead, which is how the VM asks questions it
// must not fail on (stack traces, verbose output, lazily built signatures).
//
// Every raise goes through raisePoolError, the one place that turns an id
// and its arguments into a thrown error object.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "vm/errors/ErrorIds.h"

namespace Nerith {

class MethodInfo;
class Multiname;
class String;
class Toplevel;
class Traits;

enum class PoolErrorClass : uint8_t { VerifyError, ReferenceError };

// One message argument, in the form the caller has at hand; the raiser
// prints it as the message table expects.
struct PoolErrorArg {
    enum class Kind : uint8_t { Int, Text, Name, Type, Method };

    PoolErrorArg(int32_t value) : kind(Kind::Int), number(value) {}            // NOLINT
    PoolErrorArg(uint32_t value) : kind(Kind::Int), number(int32_t(value)) {}  // NOLINT
    PoolErrorArg(String* value) : kind(Kind::Text), text(value) {}             // NOLINT
    PoolErrorArg(const Multiname* value) : kind(Kind::Name), name(value) {}    // NOLINT
    PoolErrorArg(Traits* value) : kind(Kind::Type), type(value) {}             // NOLINT
    PoolErrorArg(MethodInfo* value) : kind(Kind::Method), method(value) {}     // NOLINT

    Kind kind;
    union {
        int32_t number;
        String* text;
        const Multiname* name;
        Traits* type;
        MethodInfo* method;
    };
};

// Throws the error `id` of class `errorClass` through `toplevel` (never
// null: callers without a toplevel do not raise).
[[noreturn]] void raisePoolError(Toplevel* toplevel, PoolErrorClass errorClass, int32_t id,
                                 std::initializer_list<PoolErrorArg> args = {});

[[noreturn]] inline void raiseVerifyError(Toplevel* toplevel, int32_t id,
                                          std::initializer_list<PoolErrorArg> args = {}) {
    raisePoolError(toplevel, PoolErrorClass::VerifyError, id, args);
}

}  // namespace Nerith
