// Compiled bodies that many classes have word for word, written once. A
// class whose body is one of them either calls the function from a body of
// its own or, where the body must be its own symbol, uses the macro in the
// class's compiled-body namespace.
#pragma once

#include "vm/values/TaggedValue.h"

namespace Nerith {

class MethodEnv;
class ScriptInstance;

// public function C() { super(); }
TaggedValue constructBase(ScriptInstance* self, MethodEnv* env);
// A class initializer with nothing to set up.
TaggedValue initializeNothing(MethodEnv* env);

}  // namespace Nerith

#define NERITH_SUPER_ONLY_CONSTRUCTOR(Class)                                                             \
    ::Nerith::TaggedValue Class::constructor(::Nerith::ScriptInstance* self, ::Nerith::MethodEnv* env) { \
        return ::Nerith::constructBase(self, env);                                                       \
    }

#define NERITH_NOTHING_TO_SET_UP(Class)                                                                  \
    ::Nerith::TaggedValue Class::classInitializer(::Nerith::ScriptInstance*, ::Nerith::MethodEnv* env) { \
        return ::Nerith::initializeNothing(env);                                                         \
    }
