// Compiled bodies of SoundsTest.as.
#include <bit>

#include "PlayerLibraryConstants.h"
#include "SoundTestsConstants.h"
#include "SoundTestsGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/ClassDefinition.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace MediaTests::Sounds::Compiled {

namespace {

namespace Block = MediaTests::Sounds;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace CounterSlots = Block::CompletionCounter::Instance;
constexpr auto kCount = Nerith::slotField<int32_t>(CounterSlots::kAnchor, CounterSlots::Offset::count);
namespace WriterSlots = Block::SampleWriter::Instance;
constexpr auto kFrames = Nerith::slotField<int32_t>(WriterSlots::kAnchor, WriterSlots::Offset::frames);
constexpr auto kValue = Nerith::slotField<double>(WriterSlots::kAnchor, WriterSlots::Offset::value);
constexpr auto kLimit = Nerith::slotField<int32_t>(WriterSlots::kAnchor, WriterSlots::Offset::limit);
constexpr auto kRequests = Nerith::slotField<int32_t>(WriterSlots::kAnchor, WriterSlots::Offset::requests);
constexpr auto kLastPosition =
    Nerith::slotField<double>(WriterSlots::kAnchor, WriterSlots::Offset::lastPosition);

namespace LogSlots = Block::MicrophoneLog::Instance;
constexpr auto kActivations = Nerith::slotField<int32_t>(LogSlots::kAnchor, LogSlots::Offset::activations);
constexpr auto kDeactivations = Nerith::slotField<int32_t>(LogSlots::kAnchor, LogSlots::Offset::deactivations);
constexpr auto kSampleEvents = Nerith::slotField<int32_t>(LogSlots::kAnchor, LogSlots::Offset::sampleEvents);
constexpr auto kSampleBytes = Nerith::slotField<int32_t>(LogSlots::kAnchor, LogSlots::Offset::sampleBytes);
constexpr auto kLogPosition = Nerith::slotField<double>(LogSlots::kAnchor, LogSlots::Offset::lastPosition);
constexpr auto kErrors = Nerith::slotField<int32_t>(LogSlots::kAnchor, LogSlots::Offset::errors);

// target.addEventListener(type, listener);
void addListener(CompiledFrame& frame, ScriptInstance* target, Nerith::String* type, TaggedValue listener) {
    const TaggedValue add =
        frame.toplevel()->getPublicProperty(frame.value(target), frame.text("addEventListener"));
    frame.call(add, frame.value(target), Nerith::stringValue(type), listener);
}

}  // namespace

TaggedValue BoundSound::constructor(ScriptInstance* self, MethodEnv* env) {
    return PlayerScript::classbodies::constructBase(self, env);
}

TaggedValue BoundSound::classInitializer(ScriptInstance*, MethodEnv* env) {
    return PlayerScript::classbodies::initializeNothing(env);
}

TaggedValue CompletionCounter::constructor(ScriptInstance* self, MethodEnv* env) {
    return PlayerScript::classbodies::constructBase(self, env);
}

TaggedValue CompletionCounter::classInitializer(ScriptInstance*, MethodEnv* env) {
    return PlayerScript::classbodies::initializeNothing(env);
}

TaggedValue CompletionCounter::heard(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    kCount.set(self, kCount.get(self) + 1);
    return kUndefinedValue;
}

TaggedValue CompletionCounter::listen(ScriptInstance* self, ScriptInstance* channel, MethodEnv* env) {
    CompiledFrame frame(env);
    addListener(frame, channel, frame.text("soundComplete"),
                frame.getProperty(CounterSlots::Name::heard, self));
    return kUndefinedValue;
}

TaggedValue CompletionCounter::listenFor(ScriptInstance* self, ScriptInstance* target, Nerith::String* type,
                                         MethodEnv* env) {
    CompiledFrame frame(env);
    addListener(frame, target, type, frame.getProperty(CounterSlots::Name::heard, self));
    return kUndefinedValue;
}

namespace EventLogSlots = Block::EventLog::Instance;
constexpr auto kLoggedEvents = Nerith::slotField<ScriptInstance*>(EventLogSlots::kAnchor, EventLogSlots::Offset::events);

TaggedValue EventLog::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kLoggedEvents.set(self, Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray());
    return kUndefinedValue;
}

TaggedValue EventLog::classInitializer(ScriptInstance*, MethodEnv* env) {
    return PlayerScript::classbodies::initializeNothing(env);
}

TaggedValue EventLog::heard(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue value = frame.value(event);
    kLoggedEvents.get(self)->asArrayObject()->push(&value, 1);
    return kUndefinedValue;
}

TaggedValue EventLog::listenFor(ScriptInstance* self, ScriptInstance* target, Nerith::String* type, MethodEnv* env) {
    CompiledFrame frame(env);
    addListener(frame, target, type, frame.getProperty(EventLogSlots::Name::heard, self));
    return kUndefinedValue;
}

TaggedValue SampleWriter::constructor(ScriptInstance* self, int32_t frames, double value, int32_t limit,
                                      MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kFrames.set(self, frames);
    kValue.set(self, value);
    kLimit.set(self, limit);
    return kUndefinedValue;
}

TaggedValue SampleWriter::classInitializer(ScriptInstance*, MethodEnv* env) {
    return PlayerScript::classbodies::initializeNothing(env);
}

TaggedValue SampleWriter::heard(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::Toplevel* toplevel = frame.toplevel();
    kRequests.set(self, kRequests.get(self) + 1);
    kLastPosition.set(
        self, Nerith::aotToNumber(toplevel->getPublicProperty(frame.value(event), frame.text("position"))));
    if (kRequests.get(self) > kLimit.get(self))
        return kUndefinedValue;
    auto* data = static_cast<Nerith::ByteArrayObject*>(
        Nerith::scriptObjectOf(toplevel->getPublicProperty(frame.value(event), frame.text("data"))));
    const uint32_t bits = std::bit_cast<uint32_t>(float(kValue.get(self)));
    for (int32_t i = 0; i < 2 * kFrames.get(self); i++)
        data->store().writeFloatBits(bits);
    return kUndefinedValue;
}

TaggedValue SampleWriter::listen(ScriptInstance* self, ScriptInstance* sound, MethodEnv* env) {
    CompiledFrame frame(env);
    addListener(frame, sound, frame.text("sampleData"), frame.getProperty(WriterSlots::Name::heard, self));
    return kUndefinedValue;
}

TaggedValue MicrophoneLog::constructor(ScriptInstance* self, MethodEnv* env) {
    return PlayerScript::classbodies::constructBase(self, env);
}

TaggedValue MicrophoneLog::classInitializer(ScriptInstance*, MethodEnv* env) {
    return PlayerScript::classbodies::initializeNothing(env);
}

TaggedValue MicrophoneLog::heard(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::Toplevel* toplevel = frame.toplevel();
    const auto read = [&](const char* name) { return toplevel->getPublicProperty(frame.value(event), frame.text(name)); };
    Nerith::String* type = Nerith::stringOf(read("type"));
    if (Nerith::UTF8Text::equals(type, "activity")) {
        const auto& count = Nerith::aotToBoolean(read("activating")) ? kActivations : kDeactivations;
        count.set(self, count.get(self) + 1);
    } else if (Nerith::UTF8Text::equals(type, "sampleData")) {
        kSampleEvents.set(self, kSampleEvents.get(self) + 1);
        auto* data = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(read("data")));
        kSampleBytes.set(self, kSampleBytes.get(self) + int32_t(data->store().length()));
        kLogPosition.set(self, Nerith::aotToNumber(read("position")));
    } else {
        kErrors.set(self, kErrors.get(self) + 1);
        frame.setProperty(LogSlots::Name::lastErrorText, self, read("text"));
    }
    return kUndefinedValue;
}

TaggedValue MicrophoneLog::listen(ScriptInstance* self, ScriptInstance* microphone, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue heard = frame.getProperty(LogSlots::Name::heard, self);
    for (const char* type : {"activity", "sampleData", "error"})
        addListener(frame, microphone, frame.text(type), heard);
    return kUndefinedValue;
}

TaggedValue MicrophoneLog::loopBack(ScriptInstance*, TaggedValue microphone, bool state, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue setLoopBack = frame.toplevel()->getPublicProperty(microphone, frame.text("setLoopBack"));
    frame.call(setLoopBack, microphone, Nerith::booleanValue(state));
    return kUndefinedValue;
}

TaggedValue Script_SoundsTest::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<2> scopes;
    scopes.push(global);
    Nerith::ClassClosure* object = frame.toplevel()->objectClass();
    scopes.push(object);
    Nerith::ClassClosure* counter =
        Nerith::newClass(frame, Block::CompletionCounter::kClassId, scopes, object);
    frame.initProperty(Block::Script_SoundsTest::Global::Name::CompletionCounter, global->toValue(), counter);
    Nerith::ClassClosure* writer = Nerith::newClass(frame, Block::SampleWriter::kClassId, scopes, object);
    frame.initProperty(Block::Script_SoundsTest::Global::Name::SampleWriter, global->toValue(), writer);
    Nerith::ClassClosure* log = Nerith::newClass(frame, Block::MicrophoneLog::kClassId, scopes, object);
    frame.initProperty(Block::Script_SoundsTest::Global::Name::MicrophoneLog, global->toValue(), log);
    Nerith::ClassClosure* events = Nerith::newClass(frame, Block::EventLog::kClassId, scopes, object);
    frame.initProperty(Block::Script_SoundsTest::Global::Name::EventLog, global->toValue(), events);
    PlayerScript::definePlayerClass(
        frame, global, Block::BoundSound::kClassId, Block::Script_SoundsTest::Global::Name::BoundSound,
        {Block::Referenced::Object, Block::Referenced::EventDispatcher, Block::Referenced::Sound});
    frame.setProperty(Block::Script_SoundsTest::Global::Name::kept, global,
                      Nerith::aotNewArrayForEnv(env, nullptr, 0));
    return kUndefinedValue;
}

}  // namespace MediaTests::Sounds::Compiled
