// The compiled bodies of URLRequest that are never pending: its class
// initializer and its script's class definition.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace Abc = PlayerScript::PlayerLibraryAbc;

Nerith::TaggedValue URLRequest::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_URLRequest::scriptInitializer(Nerith::ScriptInstance* global,
                                                         Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::URLRequest::kClassId,
                                       Abc::Script_URLRequest::Global::Name::URLRequest,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
