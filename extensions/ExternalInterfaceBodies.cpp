// The compiled bodies of ExternalInterface built so far: its class and
// script initializers (its public calls are pending).
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "extensions/ExternalInterfaceClass.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

Nerith::TaggedValue ExternalInterface::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_ExternalInterface::scriptInitializer(Nerith::ScriptInstance* global,
                                                                Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(
        global, PlayerLibraryAbc::ExternalInterface::kClassId,
        PlayerLibraryAbc::Script_ExternalInterface::Global::Name::ExternalInterface,
        {PlayerLibraryAbc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
