// The compiled bodies of Screen: its constructor runs EventDispatcher's.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/ScreenObjects.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

// super(null);
Nerith::TaggedValue Screen::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue Screen::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_Screen::scriptInitializer(Nerith::ScriptInstance* global, Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, PlayerLibraryAbc::Screen::kClassId,
                                       PlayerLibraryAbc::Script_Screen::Global::Name::Screen,
                                       {PlayerLibraryAbc::Referenced::Object, PlayerLibraryAbc::EventDispatcher::kName},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
