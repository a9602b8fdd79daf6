// The class and script initializers of StorageVolume, which events name
// before storage volumes are built: the class exists, and every member (the
// constructor too) raises Error 1001.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

Nerith::TaggedValue StorageVolume::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_StorageVolume::scriptInitializer(Nerith::ScriptInstance* global,
                                                            Nerith::MethodEnv* env) {
    namespace Abc = PlayerScript::PlayerLibraryAbc;
    return classbodies::defineOneClass(global, Abc::StorageVolume::kClassId,
                                       Abc::Script_StorageVolume::Global::Name::StorageVolume,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
