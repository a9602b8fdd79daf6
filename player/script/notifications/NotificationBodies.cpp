// The compiled bodies of zarvo.notifications: NotificationStyle's
// constants, and the constructors, class initializers and scripts of
// RemoteNotifier and RemoteNotifierSubscribeOptions.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

// ---- NotificationStyle ----

ENUMERATION_CLASS_BODIES(NotificationStyle, StringConstant, {Offset::ALERT, "alert"}, {Offset::SOUND, "sound"},
                         {Offset::BADGE, "badge"})

// ---- RemoteNotifierSubscribeOptions ----

TaggedValue RemoteNotifierSubscribeOptions::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue RemoteNotifierSubscribeOptions::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_RemoteNotifierSubscribeOptions::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::RemoteNotifierSubscribeOptions::kClassId,
        Abc::Script_RemoteNotifierSubscribeOptions::Global::Name::RemoteNotifierSubscribeOptions,
        {Abc::Referenced::Object}, env);
}

// ---- RemoteNotifier ----

TaggedValue RemoteNotifier::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue RemoteNotifier::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_RemoteNotifier::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::RemoteNotifier::kClassId,
                                       Abc::Script_RemoteNotifier::Global::Name::RemoteNotifier,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
