// Compiled bodies of PlayerErrorsTest.as.
#include "PlayerCoreTestsConstants.h"
#include "PlayerCoreTestsGlue.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerTests::Core::Compiled {

namespace {

namespace Block = PlayerTests::Core;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// new C() for the class a name defines.
ScriptInstance* constructByName(std::uint32_t className, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(className)));
}

}  // namespace

// The script defines functions only.
TaggedValue Script_PlayerErrorsTest::scriptInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::kUndefinedValue;
}

ScriptInstance* Script_PlayerErrorsTest::newStackOverflowError(ScriptInstance*, MethodEnv* env) {
    return constructByName(Block::Referenced::StackOverflowError, env);
}

ScriptInstance* Script_PlayerErrorsTest::newScriptTimeoutError(ScriptInstance*, MethodEnv* env) {
    return constructByName(Block::Referenced::ScriptTimeoutError, env);
}

ScriptInstance* Script_PlayerErrorsTest::newInvalidSWFError(ScriptInstance*, MethodEnv* env) {
    return constructByName(Block::Referenced::InvalidSWFError, env);
}

ScriptInstance* Script_PlayerErrorsTest::catchAsError(ScriptInstance*, std::int32_t which, MethodEnv* env) {
    CompiledFrame frame(env);
    const std::uint32_t classes[] = {Block::Referenced::StackOverflowError,
                                     Block::Referenced::ScriptTimeoutError,
                                     Block::Referenced::InvalidSWFError};
    return Nerith::tryCatch(
        frame, {{Block::Referenced::Error, 0}},
        [&]() -> ScriptInstance* { frame.throwValue(frame.construct(frame.getDefinition(classes[which]))); },
        [&](const Nerith::Caught& caught) { return Nerith::scriptObjectOf(caught.thrown); });
}

}  // namespace PlayerTests::Core::Compiled
