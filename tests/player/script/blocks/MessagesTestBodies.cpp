// Compiled bodies of MessagesTest.as.
#include "PlayerCoreTestsConstants.h"
#include "PlayerCoreTestsGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerTests::Core::Compiled {

Nerith::ScriptInstance* Script_MessagesTest::newArray(Nerith::ScriptInstance*, double length,
                                                      Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    const Nerith::TaggedValue array =
        frame.construct(frame.getDefinition(PlayerTests::Core::Referenced::Array));
    frame.toplevel()->setPublicProperty(array, frame.text("length"), frame.value(length));
    return Nerith::scriptObjectOf(array);
}

Nerith::TaggedValue Script_MessagesTest::scriptInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return Nerith::kUndefinedValue;
}

}  // namespace PlayerTests::Core::Compiled
