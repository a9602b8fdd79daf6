// The initializers of the colour-transform classes: making the classes
// stores nothing, and each script defines its class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace Abc = PlayerScript::PlayerLibraryAbc;

Nerith::TaggedValue ColorTransform::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_ColorTransform::scriptInitializer(Nerith::ScriptInstance* global,
                                                             Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::ColorTransform::kClassId,
                                       Abc::Script_ColorTransform::Global::Name::ColorTransform,
                                       {Abc::Referenced::Object}, env);
}

Nerith::TaggedValue Transform::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_Transform::scriptInitializer(Nerith::ScriptInstance* global,
                                                        Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Transform::kClassId,
                                       Abc::Script_Transform::Global::Name::Transform,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
