// The compiled bodies of InvokeEvent: the directory, arguments and reason
// its constructor stores, read through getters.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace InvokeEventSlots = Abc::InvokeEvent::Instance;
constexpr auto kDir = Nerith::slotField<ScriptInstance*, EventObject>(InvokeEventSlots::kAnchor,
                                                                      InvokeEventSlots::Offset::m_dir);
constexpr auto kArgv = Nerith::slotField<ScriptInstance*, EventObject>(InvokeEventSlots::kAnchor,
                                                                       InvokeEventSlots::Offset::m_argv);
constexpr auto kInvokeReason = Nerith::slotField<Nerith::String*, EventObject>(
    InvokeEventSlots::kAnchor, InvokeEventSlots::Offset::m_reason);

}  // namespace

TaggedValue InvokeEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                     bool cancelable, ScriptInstance* dir, ScriptInstance* argv,
                                     Nerith::String* reason, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kDir.set(self, dir);
    kArgv.set(self, argv);
    kInvokeReason.set(self, reason);
    return kUndefinedValue;
}

TaggedValue InvokeEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::InvokeEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::INVOKE, "invoke"}});
}

// return new InvokeEvent(type, bubbles, cancelable, currentDirectory, arguments, reason);
ScriptInstance* InvokeEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::InvokeEvent::kName, kDir, kArgv, kInvokeReason);
}

FIELD_GETTER(InvokeEvent, currentDirectory, ScriptInstance*, kDir)

FIELD_GETTER(InvokeEvent, arguments, ScriptInstance*, kArgv)

FIELD_GETTER(InvokeEvent, reason, Nerith::String*, kInvokeReason)

TaggedValue Script_InvokeEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::InvokeEvent::kClassId,
                                         Abc::Script_InvokeEvent::Global::Name::InvokeEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
