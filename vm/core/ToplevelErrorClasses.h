// Where the toplevel's throwers meet the error classes: the one call that
// turns an id and its message arguments into a thrown error object of a
// builtin error class.
#pragma once

#include <cstdint>

namespace Nerith {

class ClassClosure;
class String;

// Builds the message of `id` and throws a new error object of `errorClass`.
[[noreturn]] void raiseErrorObject(ClassClosure* errorClass, int32_t id, String* arg1, String* arg2,
                                   String* arg3);

}  // namespace Nerith
