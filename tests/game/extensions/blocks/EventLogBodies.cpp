// Compiled bodies of EventLog.as.
#include "GameExtensionTestsConstants.h"
#include "GameExtensionTestsGlue.h"
#include "player/script/events/ClassDefinition.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/ScriptInstance.h"

namespace GameExtensionTests::Compiled {

namespace {

namespace LogSlots = GameExtensionTests::EventLog::Instance;
constexpr auto kLast = Nerith::slotField<Nerith::TaggedValue>(LogSlots::kAnchor, LogSlots::Offset::last);

}  // namespace

Nerith::TaggedValue EventLog::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    kLast.set(self, Nerith::kUndefinedValue);
    frame.constructSuper(self);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue EventLog::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue EventLog::hear(Nerith::ScriptInstance* self, Nerith::TaggedValue event,
                                   Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    kLast.set(self, event);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue EventLog::listenTo(Nerith::ScriptInstance* self, Nerith::TaggedValue target,
                                       Nerith::String* type, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    Nerith::Toplevel* toplevel = frame.toplevel();
    frame.call(toplevel->getPublicProperty(target, frame.text("addEventListener")), target, type,
               frame.getProperty(GameExtensionTests::EventLog::Instance::Name::hear, self));
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue Script_EventLog::scriptInitializer(Nerith::ScriptInstance* global,
                                                       Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    PlayerScript::definePlayerClass(frame, global, GameExtensionTests::EventLog::kClassId,
                                    GameExtensionTests::Script_EventLog::Global::Name::EventLog,
                                    {GameExtensionTests::Referenced::Object});
    return Nerith::kUndefinedValue;
}

}  // namespace GameExtensionTests::Compiled
