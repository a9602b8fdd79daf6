// Compiled bodies that many core classes have word for word. Each class
// still needs a body of its own symbol, so each form is a macro, used in
// the class's compiled-body namespace.
#pragma once

#include "vm/exec/CompiledBody.h"

// public function C() { super(); }
#define NERITH_SUPER_ONLY_CONSTRUCTOR(Class)                                                             \
    ::Nerith::TaggedValue Class::constructor(::Nerith::ScriptInstance* self, ::Nerith::MethodEnv* env) { \
        ::Nerith::CompiledFrame frame(env);                                                              \
        frame.constructSuper(self);                                                                      \
        return ::Nerith::kUndefinedValue;                                                                \
    }

// A class initializer with nothing to set up.
#define NERITH_NOTHING_TO_SET_UP(Class)                                                                  \
    ::Nerith::TaggedValue Class::classInitializer(::Nerith::ScriptInstance*, ::Nerith::MethodEnv* env) { \
        ::Nerith::CompiledFrame frame(env);                                                              \
        return ::Nerith::kUndefinedValue;                                                                \
    }
