// The compiled bodies of the application's classes: NativeApplication's
// constructor passes to EventDispatcher's, Clipboard's waits for the native
// extensions (pending), and each script defines its class.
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

// public function NativeApplication() { super(); }
TaggedValue NativeApplication::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue NativeApplication::classInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue Script_NativeApplication::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    definePlayerClass(frame, global, Abc::NativeApplication::kClassId,
                      Abc::Script_NativeApplication::Global::Name::NativeApplication,
                      {Abc::Referenced::Object, Abc::EventDispatcher::kName});
    return kUndefinedValue;
}

TaggedValue Clipboard::classInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue Script_Clipboard::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    definePlayerClass(frame, global, Abc::Clipboard::kClassId, Abc::Script_Clipboard::Global::Name::Clipboard,
                      {Abc::Referenced::Object});
    return kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
