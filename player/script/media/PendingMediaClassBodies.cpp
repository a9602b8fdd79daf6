// The class and script initializers of MediaPromise, which MediaEvent names
// before the camera's media are built: the class exists, and every member
// (the constructor too) raises Error 1001.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

Nerith::TaggedValue MediaPromise::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_MediaPromise::scriptInitializer(Nerith::ScriptInstance* global,
                                                           Nerith::MethodEnv* env) {
    namespace Abc = PlayerScript::PlayerLibraryAbc;
    return classbodies::defineOneClass(global, Abc::MediaPromise::kClassId,
                                       Abc::Script_MediaPromise::Global::Name::MediaPromise,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
