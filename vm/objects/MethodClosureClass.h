// MethodClosureClass: the class object of MethodClosure, the type of a
// method taken from an object as a function value. It makes those closures
// (create), one per method environment and receiver while the closure
// lives. The class itself makes no instances with new or a call: both give
// null.
#pragma once

#include "vm/objects/ClassClosure.h"

namespace Nerith {

class MethodClosure;

class MethodClosureClass final : public ClassClosure {
public:
    // The prototype is an empty function of the Function class.
    explicit MethodClosureClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);

    // The closure of `env`'s method over `receiver`: the one made before
    // while it lives (the environment remembers it weakly), else a new one
    // whose delegate and prototype are this class's prototype.
    MethodClosure* create(MethodEnv* env, TaggedValue receiver);

    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
};

}  // namespace Nerith
