// The compiled bodies of Responder: the constructor hands both functions to
// the native one.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/script/ResponderObject.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace Abc = PlayerScript::PlayerLibraryAbc;

// public function Responder(result:Function, status:Function = null) { super(); ctor(result, status); }
Nerith::TaggedValue Responder::constructor(Nerith::ScriptInstance* self, Nerith::ScriptInstance* result,
                                           Nerith::ScriptInstance* status, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<ResponderObject*>(self)->ctor(result, status);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue Responder::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_Responder::scriptInitializer(Nerith::ScriptInstance* global,
                                                        Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Responder::kClassId,
                                       Abc::Script_Responder::Global::Name::Responder,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
