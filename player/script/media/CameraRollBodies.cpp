// The compiled bodies of CameraRoll: an EventDispatcher whose class object
// answers the library's capabilities.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

Nerith::TaggedValue CameraRoll::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue CameraRoll::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_CameraRoll::scriptInitializer(Nerith::ScriptInstance* global,
                                                         Nerith::MethodEnv* env) {
    namespace RollAbc = PlayerScript::PlayerLibraryAbc;
    return classbodies::defineOneClass(global, RollAbc::CameraRoll::kClassId,
                                       RollAbc::Script_CameraRoll::Global::Name::CameraRoll,
                                       {RollAbc::Referenced::Object, RollAbc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
