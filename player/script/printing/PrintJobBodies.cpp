// The compiled bodies of PrintJob: its constructor runs EventDispatcher's.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/printing/PrintJobObjects.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

Nerith::TaggedValue PrintJob::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

Nerith::TaggedValue PrintJob::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_PrintJob::scriptInitializer(Nerith::ScriptInstance* global, Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, PlayerLibraryAbc::PrintJob::kClassId,
                                       PlayerLibraryAbc::Script_PrintJob::Global::Name::PrintJob,
                                       {PlayerLibraryAbc::Referenced::Object, PlayerLibraryAbc::EventDispatcher::kName},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
