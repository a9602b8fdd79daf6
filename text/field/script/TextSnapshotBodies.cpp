// The compiled bodies of TextSnapshot: an empty constructor and the class
// and script initializers.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "text/field/script/TextSnapshotObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

}  // namespace

Nerith::TaggedValue TextSnapshot::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue TextSnapshot::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_TextSnapshot::scriptInitializer(Nerith::ScriptInstance* global, Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TextSnapshot::kClassId,
                                       Abc::Script_TextSnapshot::Global::Name::TextSnapshot, {Abc::Referenced::Object},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
