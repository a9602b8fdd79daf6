// Compiled bodies of TimersTest.as.
#include "PlayerLibraryConstants.h"
#include "TimerTestsConstants.h"
#include "TimerTestsGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/ClassDefinition.h"
#include "tests/player/script/blocks/TestBlockBodies.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace PlayerTests::Timers::Compiled {

namespace {

namespace Block = PlayerTests::Timers;
namespace Library = PlayerScript::PlayerLibraryAbc;
using namespace testblocks;

namespace WatcherSlots = Block::TimerWatcher::Instance;
constexpr auto kTimer =
    Nerith::slotField<ScriptInstance*>(WatcherSlots::kAnchor, WatcherSlots::Offset::timer);
constexpr auto kLog = Nerith::slotField<ScriptInstance*>(WatcherSlots::kAnchor, WatcherSlots::Offset::log);
namespace LoggerSlots = Block::Script_TimersTest::Activation::newArgumentsLogger;
constexpr auto kLoggerLog =
    Nerith::slotField<ScriptInstance*>(LoggerSlots::kAnchor, LoggerSlots::Offset::log);

Nerith::String* concat(CompiledFrame& frame, Nerith::String* left, TaggedValue right) {
    return Nerith::aotConcatStrings(frame.rec(), left, Nerith::aotValueToString(frame.rec(), right));
}

// type:currentCount:running:eventPhase
void note(CompiledFrame& frame, ScriptInstance* self, ScriptInstance* event) {
    const TaggedValue timer = kTimer.get(self)->toValue();
    Nerith::String* entry =
        Nerith::aotValueToString(frame.rec(), publicProperty(frame, event->toValue(), "type"));
    entry = concat(frame, concat(frame, entry, frame.value(frame.text(":"))),
                   publicProperty(frame, timer, "currentCount"));
    entry = concat(frame, concat(frame, entry, frame.value(frame.text(":"))),
                   publicProperty(frame, timer, "running"));
    entry = concat(frame, concat(frame, entry, frame.value(frame.text(":"))),
                   publicProperty(frame, event->toValue(), "eventPhase"));
    pushText(kLog.get(self), entry);
}

// A package function of the player library, found as content code finds it.
TaggedValue playerFunction(CompiledFrame& frame, uint32_t playerName) {
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(frame.core());
    const Nerith::Multiname* name = &core->playerLibraryPool()->buildNameTable()->at(playerName);
    ScriptInstance* definer = Nerith::aotFindDefinition(name, frame.env());
    return Nerith::aotGetProperty(frame.rec(), name, definer->toValue());
}

namespace Functions = Library::Script_SetIntervalTimer::Global::Name;

}  // namespace

TaggedValue TimerWatcher::constructor(ScriptInstance* self, ScriptInstance* timer, ScriptInstance* log,
                                      MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kTimer.set(self, timer);
    kLog.set(self, log);
    return kUndefinedValue;
}

TaggedValue TimerWatcher::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue TimerWatcher::note(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    Compiled::note(frame, self, event);
    return kUndefinedValue;
}

TaggedValue TimerWatcher::noteAndThrow(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    Compiled::note(frame, self, event);
    throwError(frame, frame.text("thrown"));
}

TaggedValue TimerWatcher::noteAndStop(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    Compiled::note(frame, self, event);
    callPublic(frame, kTimer.get(self)->toValue(), "stop");
    return kUndefinedValue;
}

TaggedValue TimerWithFields::constructor(ScriptInstance* self, double delay, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, delay, 0);
    return kUndefinedValue;
}

TaggedValue TimerWithFields::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_TimersTest::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    defineClassByNames(frame, global, Block::TimerWatcher::kClassId,
                       Block::Script_TimersTest::Global::Name::TimerWatcher, {});
    PlayerScript::definePlayerClass(
        frame, global, Block::TimerWithFields::kClassId,
        Block::Script_TimersTest::Global::Name::TimerWithFields,
        {Block::Referenced::Object, Block::Referenced::EventDispatcher, Block::Referenced::Timer});
    frame.setProperty(Block::Script_TimersTest::Global::Name::kept, global,
                      Nerith::aotNewArrayForEnv(env, nullptr, 0));
    return kUndefinedValue;
}

ScriptInstance* Script_TimersTest::newArgumentsLogger(ScriptInstance* global, ScriptInstance* log,
                                                      MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::aotNewActivation(env);
    kLoggerLog.set(activation, log);
    Nerith::ScopeStack<2> scopes;
    scopes.push(global);
    scopes.push(activation);
    return Nerith::newFunction(frame, Block::Script_TimersTest::Method::newArgumentsLogger_function1, scopes);
}

TaggedValue Script_TimersTest::newArgumentsLogger_function1(TaggedValue, TaggedValue* rest,
                                                            uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::scriptObjectOf(frame.capturedScope(0));
    ScriptInstance* arguments = Nerith::aotNewArrayForEnv(env, rest, restCount);
    const TaggedValue joined = callPublic(frame, arguments->toValue(), "join", frame.text(","));
    pushText(kLoggerLog.get(activation), Nerith::aotValueToString(frame.rec(), joined));
    return kUndefinedValue;
}

ScriptInstance* Script_TimersTest::newTimer(ScriptInstance*, double delay, int32_t repeatCount,
                                            MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Block::Referenced::Timer), delay, repeatCount));
}

TaggedValue Script_TimersTest::watch(ScriptInstance*, ScriptInstance* watcher, Nerith::String* type,
                                     Nerith::String* method, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue listener = frame.toplevel()->getPublicProperty(watcher->toValue(), method);
    callPublic(frame, kTimer.get(watcher)->toValue(), "addEventListener", type, listener);
    return kUndefinedValue;
}

TaggedValue Script_TimersTest::callTimer(ScriptInstance*, ScriptInstance* timer, Nerith::String* name,
                                         MethodEnv* env) {
    CompiledFrame frame(env);
    frame.call(frame.toplevel()->getPublicProperty(timer->toValue(), name), timer->toValue());
    return kUndefinedValue;
}

TaggedValue Script_TimersTest::setTimer(ScriptInstance*, ScriptInstance* timer, Nerith::String* name,
                                        TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.toplevel()->setPublicProperty(timer->toValue(), name, value);
    return kUndefinedValue;
}

uint32_t Script_TimersTest::callSetTimeout(ScriptInstance*, ScriptInstance* closure, double delay,
                                           TaggedValue a, TaggedValue b, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotToUint(frame.call(playerFunction(frame, Functions::setTimeout),
                                        Nerith::kNullObjectValue, frame.value(closure), delay, a, b));
}

uint32_t Script_TimersTest::callSetInterval(ScriptInstance*, ScriptInstance* closure, double delay,
                                            MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotToUint(frame.call(playerFunction(frame, Functions::setInterval),
                                        Nerith::kNullObjectValue, frame.value(closure), delay));
}

TaggedValue Script_TimersTest::callClearInterval(ScriptInstance*, uint32_t id, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.call(playerFunction(frame, Functions::clearInterval), Nerith::kNullObjectValue, id);
    return kUndefinedValue;
}

}  // namespace PlayerTests::Timers::Compiled
