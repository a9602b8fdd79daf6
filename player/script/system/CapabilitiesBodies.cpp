// The compiled bodies of Capabilities: it has no constants to store and
// refuses construction, so the constructor is Object's.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/system/CapabilitiesClass.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace Abc = PlayerScript::PlayerLibraryAbc;

Nerith::TaggedValue Capabilities::constructor(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue Capabilities::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_Capabilities::scriptInitializer(Nerith::ScriptInstance* global,
                                                           Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Capabilities::kClassId,
                                       Abc::Script_Capabilities::Global::Name::Capabilities,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
