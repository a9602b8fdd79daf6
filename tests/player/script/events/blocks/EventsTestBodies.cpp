// Compiled bodies of EventsTest.as.
#include "EventTestsConstants.h"
#include "EventTestsGlue.h"
#include "tests/player/script/blocks/TestBlockBodies.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace PlayerTests::Events::Compiled {

namespace {

namespace Block = PlayerTests::Events;
using namespace testblocks;

namespace RecorderSlots = Block::Recorder::Instance;
constexpr auto kLabel =
    Nerith::slotField<Nerith::String*>(RecorderSlots::kAnchor, RecorderSlots::Offset::label);
constexpr auto kLog = Nerith::slotField<ScriptInstance*>(RecorderSlots::kAnchor, RecorderSlots::Offset::log);
constexpr auto kLast =
    Nerith::slotField<ScriptInstance*>(RecorderSlots::kAnchor, RecorderSlots::Offset::last);
namespace LoggerSlots = Block::Script_EventsTest::Activation::newLogger;
constexpr auto kLoggerLog =
    Nerith::slotField<ScriptInstance*>(LoggerSlots::kAnchor, LoggerSlots::Offset::log);

// log.push(label + "@" + event.eventPhase)
void logPhase(CompiledFrame& frame, ScriptInstance* log, Nerith::String* label, ScriptInstance* event) {
    const TaggedValue phase = publicProperty(frame, event->toValue(), "eventPhase");
    Nerith::String* entry = Nerith::aotConcatStrings(frame.rec(), label, frame.text("@"));
    entry = Nerith::aotConcatStrings(frame.rec(), entry, Nerith::aotValueToString(frame.rec(), phase));
    pushText(log, entry);
}

void record(CompiledFrame& frame, ScriptInstance* self, ScriptInstance* event) {
    logPhase(frame, kLog.get(self), kLabel.get(self), event);
}

// record(event); event.name();
TaggedValue recordThenCall(ScriptInstance* self, ScriptInstance* event, MethodEnv* env, const char* name) {
    CompiledFrame frame(env);
    record(frame, self, event);
    callPublic(frame, event->toValue(), name);
    return kUndefinedValue;
}

}  // namespace

TaggedValue Recorder::constructor(ScriptInstance* self, Nerith::String* label, ScriptInstance* log,
                                  MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kLabel.set(self, label);
    kLog.set(self, log);
    return kUndefinedValue;
}

TaggedValue Recorder::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Recorder::record(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    Compiled::record(frame, self, event);
    return kUndefinedValue;
}

TaggedValue Recorder::recordAndStop(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    return recordThenCall(self, event, env, "stopPropagation");
}

TaggedValue Recorder::recordAndStopImmediately(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    return recordThenCall(self, event, env, "stopImmediatePropagation");
}

TaggedValue Recorder::recordAndPrevent(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    return recordThenCall(self, event, env, "preventDefault");
}

TaggedValue Recorder::recordAndRedispatch(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    Compiled::record(frame, self, event);
    const TaggedValue target = publicProperty(frame, event->toValue(), "currentTarget");
    const TaggedValue fresh = frame.construct(frame.getDefinition(Block::Referenced::Event),
                                              publicProperty(frame, event->toValue(), "type"));
    callPublic(frame, target, "dispatchEvent", fresh);
    return kUndefinedValue;
}

TaggedValue Recorder::recordAndThrow(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    Compiled::record(frame, self, event);
    throwError(frame, kLabel.get(self));
}

TaggedValue Recorder::recordAndKeep(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    Compiled::record(frame, self, event);
    kLast.set(self, event);
    return kUndefinedValue;
}

TaggedValue Recorder::recordAndDispose(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    Compiled::record(frame, self, event);
    callPublic(frame, publicProperty(frame, event->toValue(), "currentTarget"), "dispose");
    return kUndefinedValue;
}

// The script defines its class and functions; `kept` starts empty.
TaggedValue Script_EventsTest::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineClassByNames(frame, global, Block::Recorder::kClassId,
                       Block::Script_EventsTest::Global::Name::Recorder, {});
    frame.setProperty(Block::Script_EventsTest::Global::Name::kept, global,
                      Nerith::aotNewArrayForEnv(env, nullptr, 0));
    return kUndefinedValue;
}

ScriptInstance* Script_EventsTest::newLogger(ScriptInstance* global, ScriptInstance* log, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::aotNewActivation(env);
    kLoggerLog.set(activation, log);
    Nerith::ScopeStack<2> scopes;
    scopes.push(global);
    scopes.push(activation);
    return Nerith::newFunction(frame, Block::Script_EventsTest::Method::newLogger_function1, scopes);
}

TaggedValue Script_EventsTest::newLogger_function1(TaggedValue, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::scriptObjectOf(frame.capturedScope(0));
    logPhase(frame, kLoggerLog.get(activation), frame.text("function"), event);
    return kUndefinedValue;
}

ScriptInstance* Script_EventsTest::newEvent(ScriptInstance*, Nerith::String* type, bool bubbles,
                                            bool cancelable, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Block::Referenced::Event), type, bubbles, cancelable));
}

ScriptInstance* Script_EventsTest::newDispatcher(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Block::Referenced::EventDispatcher)));
}

ScriptInstance* Script_EventsTest::newFrameLabel(ScriptInstance*, Nerith::String* name,
                                                 std::int32_t frameNumber, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Block::Referenced::FrameLabel), name, frameNumber));
}

ScriptInstance* Script_EventsTest::newResponder(ScriptInstance*, ScriptInstance* result,
                                                ScriptInstance* status, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Block::Referenced::Responder), result, status));
}

ScriptInstance* Script_EventsTest::newEngineObject(ScriptInstance*, ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ClassClosure* engineClass = cls->asClassClosure();
    TaggedValue argv[] = {cls->toValue()};
    return Nerith::scriptObjectOf(engineClass->constructWithCreator(engineClass->instanceCreator(), 0, argv));
}

ScriptInstance* Script_EventsTest::newErrorEvent(ScriptInstance*, Nerith::String* type, Nerith::String* text,
                                                 std::int32_t id, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Block::Referenced::ErrorEvent), type, false, false, text, id));
}

Nerith::String* Script_EventsTest::describe(ScriptInstance*, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotCoerceToString(frame.rec(), callPublic(frame, event->toValue(), "toString"));
}

TaggedValue Script_EventsTest::listen(ScriptInstance*, ScriptInstance* target, Nerith::String* type,
                                      ScriptInstance* listener, bool useCapture, std::int32_t priority,
                                      bool useWeakReference, MethodEnv* env) {
    CompiledFrame frame(env);
    callPublic(frame, target->toValue(), "addEventListener", type, listener, useCapture, priority,
               useWeakReference);
    return kUndefinedValue;
}

TaggedValue Script_EventsTest::unlisten(ScriptInstance*, ScriptInstance* target, Nerith::String* type,
                                        ScriptInstance* listener, bool useCapture, MethodEnv* env) {
    CompiledFrame frame(env);
    callPublic(frame, target->toValue(), "removeEventListener", type, listener, useCapture);
    return kUndefinedValue;
}

bool Script_EventsTest::send(ScriptInstance*, ScriptInstance* target, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    if (target == nullptr)
        Nerith::aotThrowNullReference(env);
    return Nerith::aotToBoolean(callPublic(frame, target->toValue(), "dispatchEvent", event));
}

}  // namespace PlayerTests::Events::Compiled
