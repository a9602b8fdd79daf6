// The compiled bodies of Shape: construction over DisplayObject's.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace Abc = PlayerScript::PlayerLibraryAbc;

Nerith::TaggedValue Shape::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

Nerith::TaggedValue Shape::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_Shape::scriptInitializer(Nerith::ScriptInstance* global, Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::Shape::kClassId, Abc::Script_Shape::Global::Name::Shape,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
