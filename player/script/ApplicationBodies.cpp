// The compiled bodies of the application's classes: NativeApplication's
// constructor passes to EventDispatcher's, Clipboard's and
// NativeDragOptions' wait for the native extensions (pending), and each
// script defines its class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue NativeApplication::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue NativeApplication::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NativeApplication::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NativeApplication::kClassId,
                                       Abc::Script_NativeApplication::Global::Name::NativeApplication,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

TaggedValue Clipboard::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Clipboard::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Clipboard::kClassId,
                                       Abc::Script_Clipboard::Global::Name::Clipboard,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue NativeDragOptions::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NativeDragOptions::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NativeDragOptions::kClassId,
                                       Abc::Script_NativeDragOptions::Global::Name::NativeDragOptions,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
