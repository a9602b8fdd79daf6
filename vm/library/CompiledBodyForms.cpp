#include "vm/library/CompiledBodyForms.h"

#include "vm/exec/CompiledBody.h"

namespace Nerith {

TaggedValue constructBase(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue initializeNothing(MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

}  // namespace Nerith
