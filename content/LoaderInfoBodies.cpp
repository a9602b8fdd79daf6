// The compiled bodies of LoaderInfo: its constructor passes to
// EventDispatcher's, and its script defines the class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/events/ClassDefinition.h"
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

// public function LoaderInfo() { super(); }
TaggedValue LoaderInfo::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue LoaderInfo::classInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue Script_LoaderInfo::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    definePlayerClass(frame, global, Abc::LoaderInfo::kClassId, Abc::Script_LoaderInfo::Global::Name::LoaderInfo,
                      {Abc::Referenced::Object, Abc::EventDispatcher::kName});
    return kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
