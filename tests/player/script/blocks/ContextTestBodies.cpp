// Compiled bodies of ContextTest.as.
#include "PlayerCoreTestsConstants.h"
#include "PlayerCoreTestsGlue.h"
#include "player/script/PlayerToplevel.h"
#include "tests/player/script/blocks/PlayerCoreTestNotes.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerTests::Core {

ContextNotes contextNotes;

namespace Compiled {

namespace {

namespace Block = PlayerTests::Core;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue Script_ContextTest::noteCurrentContext(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerScript::PlayerToplevel* toplevel = PlayerScript::PlayerToplevel::of(global);
    contextNotes.content = reinterpret_cast<std::uintptr_t>(toplevel->getCurrentScriptPlayer());
    contextNotes.securityContext = reinterpret_cast<std::uintptr_t>(toplevel->getCurrentSecurityContext());
    return Nerith::kUndefinedValue;
}

TaggedValue Script_ContextTest::throwFromDeep(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Block::Script_ContextTest::Global::Name::throwNow, global->toValue());
    return Nerith::kUndefinedValue;
}

TaggedValue Script_ContextTest::throwNow(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ClassClosure* rangeError = frame.toplevel()->builtinClass(Nerith::kBuiltinClassRangeError);
    frame.throwValue(frame.construct(rangeError->toValue(), frame.text("thrown by script"), 7));
}

TaggedValue Script_ContextTest::scriptInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::kUndefinedValue;
}

}  // namespace Compiled
}  // namespace PlayerTests::Core
