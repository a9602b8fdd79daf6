// zarvo.utils.watson, the package function.
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"

namespace PlayerScript {

namespace {

// The one fix watson knows (angleBetween clamps its cosine) and the player
// flag that holds it: bit 11 of the extra word, set from level 13 on.
constexpr int32_t kClampedAngleCosineFix = 3109405;
constexpr uint16_t kClampedAngleCosineFlag = 1u << 11;

}  // namespace

bool PlayerToplevel::watson(int32_t code) {
    if (code != kClampedAngleCosineFix)
        return false;
    PlayerCodeContext* context = PlayerCodeContext::from(playerCore()->currentCodeContext());
    return context != nullptr && (context->playerFlags().extraWord & kClampedAngleCosineFlag) != 0;
}

}  // namespace PlayerScript

#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

// The script defines no class: its function is bound by its trait.
Nerith::TaggedValue Script_Watson::scriptInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
