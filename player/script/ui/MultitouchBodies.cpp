// The compiled bodies of Multitouch: it has no constants to store and
// refuses construction, so the constructor is Object's.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/ui/MultitouchClass.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue Multitouch::constructor(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue Multitouch::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Multitouch::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Multitouch::kClassId,
                                       Abc::Script_Multitouch::Global::Name::Multitouch,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
