// The compiled bodies of LoaderInfo: its constructor passes to
// EventDispatcher's, and its script defines the class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

}  // namespace

Nerith::TaggedValue LoaderInfo::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

Nerith::TaggedValue LoaderInfo::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_LoaderInfo::scriptInitializer(Nerith::ScriptInstance* global, Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::LoaderInfo::kClassId,
                                       Abc::Script_LoaderInfo::Global::Name::LoaderInfo,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
