// The compiled bodies of NativeDragActions (its constants) and
// NativeDragManager (static members only: its constructor is Object's).
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/NativeDragManagerClass.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

ENUMERATION_CLASS_BODIES(NativeDragActions, StringConstant, {Offset::COPY, "copy"}, {Offset::MOVE, "move"},
                         {Offset::LINK, "link"}, {Offset::NONE, "none"})

TaggedValue NativeDragManager::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue NativeDragManager::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NativeDragManager::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NativeDragManager::kClassId,
                                       Abc::Script_NativeDragManager::Global::Name::NativeDragManager,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
