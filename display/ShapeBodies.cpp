// Shape's constructor: a Shape made by script has no node yet (its drawing
// comes with the display list) and hears its own listeners.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

Nerith::TaggedValue Shape::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
