// The compiled constructor of MorphShape: `super()` and nothing more. Only
// the player reaches it, while it binds a placed morph shape's node to its
// new script object (MorphShapeClass::construct refuses script's own `new`).
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

Nerith::TaggedValue MorphShape::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
