// The compiled bodies of InvokeEvent: the directory, arguments and reason
// its constructor stores, read through getters.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace Slots = Abc::InvokeEvent::Instance;
constexpr auto kDir = Nerith::slotField<ScriptInstance*, EventObject>(Slots::kAnchor, Slots::Offset::m_dir);
constexpr auto kArgv = Nerith::slotField<ScriptInstance*, EventObject>(Slots::kAnchor, Slots::Offset::m_argv);
constexpr auto kReason =
    Nerith::slotField<Nerith::String*, EventObject>(Slots::kAnchor, Slots::Offset::m_reason);

}  // namespace

TaggedValue InvokeEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                     bool cancelable, ScriptInstance* dir, ScriptInstance* argv,
                                     Nerith::String* reason, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kDir.set(self, dir);
    kArgv.set(self, argv);
    kReason.set(self, reason);
    return kUndefinedValue;
}

TaggedValue InvokeEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::InvokeEvent::Static;
    eventbodies::storeConstants(
        frame, self,
        {{Nerith::slotField<Nerith::String*>(Static::kAnchor, Static::Offset::INVOKE), "invoke"}});
    return kUndefinedValue;
}

// return new InvokeEvent(type, bubbles, cancelable, currentDirectory, arguments, reason);
ScriptInstance* InvokeEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return eventbodies::cloneEvent(
        frame, self, Abc::InvokeEvent::kName,
        {frame.value(kDir.get(self)), frame.value(kArgv.get(self)), frame.value(kReason.get(self))});
}

ScriptInstance* InvokeEvent::get_currentDirectory(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kDir.get(self);
}

ScriptInstance* InvokeEvent::get_arguments(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kArgv.get(self);
}

Nerith::String* InvokeEvent::get_reason(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kReason.get(self);
}

TaggedValue Script_InvokeEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::InvokeEvent::kClassId,
                                       Abc::Script_InvokeEvent::Global::Name::InvokeEvent,
                                       {Abc::Referenced::Object, Abc::Event::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
