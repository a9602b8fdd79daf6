// Compiled bodies of NetLoadTest.as.
#include "NetLoadTestsConstants.h"
#include "NetLoadTestsGlue.h"
#include "PlayerLibraryConstants.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/ClassDefinition.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"

namespace NetTests::Loads::Compiled {

namespace {

namespace Block = NetTests::Loads;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace LogSlots = Block::EventLog::Instance;
constexpr auto kEvents = Nerith::slotField<ScriptInstance*>(LogSlots::kAnchor, LogSlots::Offset::events);
constexpr auto kTypes = Nerith::slotField<ScriptInstance*>(LogSlots::kAnchor, LogSlots::Offset::types);
constexpr auto kTexts = Nerith::slotField<ScriptInstance*>(LogSlots::kAnchor, LogSlots::Offset::texts);
constexpr auto kSeekPoints = Nerith::slotField<ScriptInstance*>(LogSlots::kAnchor, LogSlots::Offset::seekPoints);
constexpr auto kPlayStatuses = Nerith::slotField<ScriptInstance*>(LogSlots::kAnchor, LogSlots::Offset::playStatuses);

void push(ScriptInstance* array, TaggedValue value) {
    static_cast<Nerith::ArrayObject*>(array)->push(&value, 1);
}

}  // namespace

TaggedValue EventLog::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kEvents.set(self, Nerith::aotNewArrayForEnv(env, nullptr, 0));
    kTypes.set(self, Nerith::aotNewArrayForEnv(env, nullptr, 0));
    kTexts.set(self, Nerith::aotNewArrayForEnv(env, nullptr, 0));
    kSeekPoints.set(self, Nerith::aotNewArrayForEnv(env, nullptr, 0));
    kPlayStatuses.set(self, Nerith::aotNewArrayForEnv(env, nullptr, 0));
    return kUndefinedValue;
}

TaggedValue EventLog::classInitializer(ScriptInstance*, MethodEnv* env) {
    return PlayerScript::classbodies::initializeNothing(env);
}

TaggedValue EventLog::heard(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    push(kEvents.get(self), frame.value(event));
    push(kTypes.get(self), frame.toplevel()->getPublicProperty(frame.value(event), frame.text("type")));
    push(kTexts.get(self), frame.value(Nerith::aotValueToString(frame.rec(), frame.value(event))));
    return kUndefinedValue;
}

TaggedValue EventLog::listenFor(ScriptInstance* self, ScriptInstance* target, Nerith::String* type,
                                MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue heard = frame.getProperty(LogSlots::Name::heard, self);
    const TaggedValue add =
        frame.toplevel()->getPublicProperty(frame.value(target), frame.text("addEventListener"));
    frame.call(add, frame.value(target), Nerith::stringValue(type), heard);
    return kUndefinedValue;
}

TaggedValue EventLog::closeOn(ScriptInstance* self, ScriptInstance* target, Nerith::String* type, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue close = frame.getProperty(LogSlots::Name::closeTarget, self);
    const TaggedValue add =
        frame.toplevel()->getPublicProperty(frame.value(target), frame.text("addEventListener"));
    frame.call(add, frame.value(target), Nerith::stringValue(type), close);
    return kUndefinedValue;
}

TaggedValue EventLog::closeTarget(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    push(kEvents.get(self), frame.value(event));
    const TaggedValue target = frame.toplevel()->getPublicProperty(frame.value(event), frame.text("target"));
    frame.call(frame.toplevel()->getPublicProperty(target, frame.text("close")), target);
    return kUndefinedValue;
}

TaggedValue EventLog::onSeekPoint(ScriptInstance* self, double time, double position, MethodEnv* env) {
    CompiledFrame frame(env);
    push(kSeekPoints.get(self), frame.core()->doubleToValue(time));
    push(kSeekPoints.get(self), frame.core()->doubleToValue(position));
    return kUndefinedValue;
}

TaggedValue EventLog::onPlayStatus(ScriptInstance* self, TaggedValue info, MethodEnv* env) {
    CompiledFrame frame(env);
    push(kPlayStatuses.get(self), frame.toplevel()->getPublicProperty(info, frame.text("code")));
    return kUndefinedValue;
}

TaggedValue RefusingStream::constructor(ScriptInstance* self, ScriptInstance* connection, Nerith::String* peerID,
                                        MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, connection != nullptr ? connection->toValue() : Nerith::kNullObjectValue,
                         peerID != nullptr ? Nerith::stringValue(peerID) : Nerith::kNullObjectValue);
    return kUndefinedValue;
}

bool RefusingStream::onPeerConnect(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return false;
}

TaggedValue RefusingStream::classInitializer(ScriptInstance*, MethodEnv* env) {
    return Nerith::initializeNothing(env);
}

ScriptInstance* Script_NetLoadTest::newRefusingStream(ScriptInstance*, ScriptInstance* connection,
                                                      Nerith::String* peerID, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Block::RefusingStream::kName),
                                                  connection->toValue(), Nerith::stringValue(peerID)));
}

ScriptInstance* Script_NetLoadTest::newLog(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Block::EventLog::kName)));
}

TaggedValue Script_NetLoadTest::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<2> scopes;
    scopes.push(global);
    Nerith::ClassClosure* object = frame.toplevel()->objectClass();
    scopes.push(object);
    Nerith::ClassClosure* log = Nerith::newClass(frame, Block::EventLog::kClassId, scopes, object);
    frame.initProperty(Block::Script_NetLoadTest::Global::Name::EventLog, global->toValue(), log);
    PlayerScript::definePlayerClass(frame, global, Block::RefusingStream::kClassId,
                                    Block::Script_NetLoadTest::Global::Name::RefusingStream,
                                    {Block::Referenced::Object, Block::Referenced::EventDispatcher,
                                     Block::Referenced::NetStream});
    return kUndefinedValue;
}

}  // namespace NetTests::Loads::Compiled
