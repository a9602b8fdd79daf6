#include "player/script/ClassBodies.h"

#include "player/script/events/ClassDefinition.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::classbodies {

Nerith::TaggedValue constructBase(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue initializeNothing(Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue defineOneClass(Nerith::ScriptInstance* global, uint32_t classId, uint32_t bindName,
                                   std::initializer_list<uint32_t> baseChainNames, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    definePlayerClass(frame, global, classId, bindName, baseChainNames);
    return Nerith::kUndefinedValue;
}

}  // namespace PlayerScript::classbodies
