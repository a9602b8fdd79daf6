// ErrorClass: the class object of Error and of every builtin error class.
// The VM's throwers raise their errors through it.
#pragma once

#include <cstdint>

#include "vm/ClassClosure.h"

namespace Nerith {

class ErrorClass : public ClassClosure {
public:
    using ClassClosure::ClassClosure;

    // Raises a new error of this class with the message of `id`.
    [[noreturn]] void throwError(int32_t id, String* arg1 = nullptr, String* arg2 = nullptr,
                                 String* arg3 = nullptr);
};

}  // namespace Nerith
