// Compiled bodies of ScriptLimitsTest.as: endless loops and recursion.
#include "PlayerCoreTestsConstants.h"
#include "PlayerCoreTestsGlue.h"
#include "platform/ios/system/PlatformClock.h"
#include "tests/player/script/blocks/PlayerCoreTestNotes.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/strings/StringText.h"

namespace PlayerTests::Core {

SpinNotes spinNotes;

namespace Compiled {

namespace {

namespace Block = PlayerTests::Core;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// while (true) {}
[[noreturn]] void spin(CompiledFrame& frame) {
    for (;;)
        frame.checkInterrupt();
}

}  // namespace

TaggedValue Script_ScriptLimitsTest::spinTwice(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::tryCatch(
        frame, {{Block::Referenced::ScriptTimeoutError, 0}}, [&] { spin(frame); },
        [&](const Nerith::Caught& caught) {
            spinNotes.firstCaught = true;
            spinNotes.firstCaughtAtMs = getMillisecondsSinceStart();
            ScriptInstance* error = Nerith::scriptObjectOf(caught.thrown);
            Nerith::Toplevel* toplevel = frame.toplevel();
            spinNotes.firstId = frame.core()->valueToInt32(
                toplevel->getPublicProperty(error->toValue(), frame.text("errorID")));
            const Nerith::UTF8Text name(frame.core()->valueToString(
                toplevel->getPublicProperty(error->toValue(), frame.text("name"))));
            spinNotes.firstName = name.c_str();
        });
    Nerith::tryCatch(
        frame, {{Block::Referenced::Error, 0}}, [&] { spin(frame); },
        [&](const Nerith::Caught&) { spinNotes.secondCaught = true; });
    return Nerith::kUndefinedValue;
}

std::int32_t Script_ScriptLimitsTest::descend(ScriptInstance* global, std::int32_t n, MethodEnv* env) {
    CompiledFrame frame(env);
    // The stack ends long before n could.
    if (n < 0)
        return n;
    return descend(global, n + 1, env) + 1;
}

ScriptInstance* Script_ScriptLimitsTest::overflow(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::tryCatch(
        frame, {{Block::Referenced::StackOverflowError, 0}},
        [&]() -> ScriptInstance* {
            descend(global, 0, env);
            return nullptr;
        },
        [&](const Nerith::Caught& caught) { return Nerith::scriptObjectOf(caught.thrown); });
}

TaggedValue Script_ScriptLimitsTest::scriptInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::kUndefinedValue;
}

}  // namespace Compiled
}  // namespace PlayerTests::Core
