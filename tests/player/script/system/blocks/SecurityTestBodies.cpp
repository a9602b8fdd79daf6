// Compiled bodies of SecurityTest.as.
#include "PlayerLibraryConstants.h"
#include "SecurityTestsConstants.h"
#include "SecurityTestsGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerAvmCore.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerTests::SecurityReads::Compiled {

namespace {

namespace Library = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

Nerith::String* readStatic(CompiledFrame& frame, const char* name) {
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(frame.core());
    const Nerith::Multiname* className =
        &core->playerLibraryPool()->buildNameTable()->at(Library::Security::kName);
    ScriptInstance* definer = Nerith::aotFindDefinition(className, frame.env());
    const TaggedValue security = Nerith::aotGetProperty(frame.rec(), className, definer->toValue());
    return Nerith::aotValueToString(frame.rec(),
                                    frame.toplevel()->getPublicProperty(security, frame.text(name)));
}

}  // namespace

Nerith::String* Script_SecurityTest::readSandboxType(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return readStatic(frame, "sandboxType");
}

Nerith::String* Script_SecurityTest::readApplication(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return readStatic(frame, "APPLICATION");
}

TaggedValue Script_SecurityTest::scriptInitializer(ScriptInstance*, MethodEnv* env) {
    return PlayerScript::classbodies::initializeNothing(env);
}

}  // namespace PlayerTests::SecurityReads::Compiled
