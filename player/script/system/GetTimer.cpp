// zarvo.utils.getTimer, the package function.
#include "platform/ios/system/PlatformClock.h"
#include "player/script/PlayerToplevel.h"
#include "vm/numbers/MathUtils.h"

namespace PlayerScript {

int32_t PlayerToplevel::getTimer() {
    return Nerith::saturatingDoubleToInt32(getUtcMilliseconds() - double(m_startTime));
}

}  // namespace PlayerScript

#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

// The script defines no class: its function is bound by its trait.
Nerith::TaggedValue Script_GetTimer::scriptInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
