// Compiled bodies of SignalProbe.as.
#include "GameExtensionTestsConstants.h"
#include "GameExtensionTestsGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ScriptInstance.h"

namespace GameExtensionTests::Compiled {

namespace {

namespace Block = GameExtensionTests;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using PlayerScript::classbodies::initializeNothing;

namespace ProbeSlots = Block::SignalProbe::Instance;
constexpr auto kLog = Nerith::slotField<ScriptInstance*>(ProbeSlots::kAnchor, ProbeSlots::Offset::log);
constexpr auto kSignal = Nerith::slotField<ScriptInstance*>(ProbeSlots::kAnchor, ProbeSlots::Offset::signal);

void note(CompiledFrame& frame, ScriptInstance* self, TaggedValue entry) {
    const TaggedValue text = Nerith::stringValue(Nerith::aotValueToString(frame.rec(), entry));
    kLog.get(self)->asArrayObject()->push(&text, 1);
}

void note(CompiledFrame& frame, ScriptInstance* self, const char* entry) {
    note(frame, self, Nerith::stringValue(frame.text(entry)));
}

// signal[method](this[listener])
void onSignal(CompiledFrame& frame, ScriptInstance* self, const char* method, const char* listener) {
    Nerith::Toplevel* toplevel = frame.toplevel();
    const TaggedValue signal = frame.value(kSignal.get(self));
    const TaggedValue function = toplevel->getPublicProperty(self->toValue(), frame.text(listener));
    frame.call(toplevel->getPublicProperty(signal, frame.text(method)), signal, function);
}

}  // namespace

TaggedValue SignalProbe::constructor(ScriptInstance* self, ScriptInstance* signal, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kLog.set(self, Nerith::aotNewArrayForEnv(env, nullptr, 0));
    kSignal.set(self, signal);
    return kUndefinedValue;
}

TaggedValue SignalProbe::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue SignalProbe::a(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    note(frame, self, "a");
    return kUndefinedValue;
}

TaggedValue SignalProbe::b(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    note(frame, self, "b");
    return kUndefinedValue;
}

TaggedValue SignalProbe::c(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    note(frame, self, "c");
    return kUndefinedValue;
}

TaggedValue SignalProbe::addingC(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    note(frame, self, "addingC");
    onSignal(frame, self, "add", "c");
    return kUndefinedValue;
}

TaggedValue SignalProbe::removingB(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    note(frame, self, "removingB");
    onSignal(frame, self, "remove", "b");
    return kUndefinedValue;
}

TaggedValue SignalProbe::removingSelf(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    note(frame, self, "removingSelf");
    onSignal(frame, self, "remove", "removingSelf");
    return kUndefinedValue;
}

TaggedValue SignalProbe::removingAll(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    note(frame, self, "removingAll");
    const TaggedValue signal = frame.value(kSignal.get(self));
    frame.call(frame.toplevel()->getPublicProperty(signal, frame.text("removeAll")), signal);
    return kUndefinedValue;
}

TaggedValue SignalProbe::heard(ScriptInstance* self, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    note(frame, self, value);
    return kUndefinedValue;
}

TaggedValue Script_SignalProbe::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Block::SignalProbe::kClassId,
                                                     Block::Script_SignalProbe::Global::Name::SignalProbe,
                                                     {Block::Referenced::Object}, env);
}

}  // namespace GameExtensionTests::Compiled
