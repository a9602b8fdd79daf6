// The compiled bodies of CameraRoll and CameraRollBrowseOptions: each
// constructor lets only application content through.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/media/CameraRollClass.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

// super(); then SecurityError 3205 outside the application sandbox.
Nerith::TaggedValue CameraRoll::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    CameraRollClass::checkApplicationSandbox(static_cast<PlayerToplevel*>(frame.toplevel()));
    return Nerith::kUndefinedValue;
}

// super(); then SecurityError 3205 outside the application sandbox.
Nerith::TaggedValue CameraRollBrowseOptions::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    CameraRollClass::checkApplicationSandbox(static_cast<PlayerToplevel*>(frame.toplevel()));
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue CameraRollBrowseOptions::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_CameraRollBrowseOptions::scriptInitializer(Nerith::ScriptInstance* global,
                                                                      Nerith::MethodEnv* env) {
    namespace RollAbc = PlayerScript::PlayerLibraryAbc;
    return classbodies::defineOneClass(global, RollAbc::CameraRollBrowseOptions::kClassId,
                                       RollAbc::Script_CameraRollBrowseOptions::Global::Name::CameraRollBrowseOptions,
                                       {RollAbc::Referenced::Object, RollAbc::EventDispatcher::kName}, env);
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
