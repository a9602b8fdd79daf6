// Compiled bodies of DisplayPropertiesTest.as.
#include "EventTestsConstants.h"
#include "EventTestsGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/ClassDefinition.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerTests::Events::Compiled {

namespace {

namespace Block = PlayerTests::Events;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using PlayerScript::classbodies::initializeNothing;

namespace MoverSlots = Block::Mover::Instance;
constexpr auto kMoverTo = Nerith::slotField<ScriptInstance*>(MoverSlots::kAnchor, MoverSlots::Offset::to);
namespace TakerSlots = Block::Taker::Instance;
constexpr auto kTakerTo = Nerith::slotField<ScriptInstance*>(TakerSlots::kAnchor, TakerSlots::Offset::to);
constexpr auto kTakerChild =
    Nerith::slotField<ScriptInstance*>(TakerSlots::kAnchor, TakerSlots::Offset::child);

namespace PromiseSlots = Block::BytesPromise::Instance;
using PlayerScript::EventDispatcherObject;
constexpr auto kPromiseData =
    Nerith::slotField<ScriptInstance*, EventDispatcherObject>(PromiseSlots::kAnchor, PromiseSlots::Offset::data);
constexpr auto kPromiseAsync =
    Nerith::slotField<bool, EventDispatcherObject>(PromiseSlots::kAnchor, PromiseSlots::Offset::async);
constexpr auto kPromiseCloses =
    Nerith::slotField<int32_t, EventDispatcherObject>(PromiseSlots::kAnchor, PromiseSlots::Offset::closes);

// target[name](args...), late bound.
template <class... A>
TaggedValue invokePublic(CompiledFrame& frame, TaggedValue target, Nerith::String* name, A... args) {
    return frame.call(frame.toplevel()->getPublicProperty(target, name), target, args...);
}

}  // namespace

TaggedValue Mover::constructor(ScriptInstance* self, ScriptInstance* to, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kMoverTo.set(self, to);
    return Nerith::kUndefinedValue;
}

TaggedValue Mover::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Mover::move(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* to = kMoverTo.get(self);
    if (to == nullptr)
        return Nerith::kUndefinedValue;
    kMoverTo.set(self, nullptr);
    const TaggedValue target = frame.toplevel()->getPublicProperty(event->toValue(), frame.text("target"));
    invokePublic(frame, to->toValue(), frame.text("addChild"), target);
    return Nerith::kUndefinedValue;
}

TaggedValue BytesPromise::constructor(ScriptInstance* self, ScriptInstance* data, bool async, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kPromiseData.set(self, data);
    kPromiseAsync.set(self, async);
    return Nerith::kUndefinedValue;
}

TaggedValue BytesPromise::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue EmbeddedFont::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return Nerith::kUndefinedValue;
}

TaggedValue EmbeddedFont::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue TestVideo::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return Nerith::kUndefinedValue;
}

TaggedValue TestVideo::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

Nerith::String* BytesPromise::get_relativePath(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.text("bytes");
}

bool BytesPromise::get_isAsync(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kPromiseAsync.get(self);
}

ScriptInstance* BytesPromise::open(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kPromiseData.get(self);
}

TaggedValue BytesPromise::close(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kPromiseCloses.set(self, kPromiseCloses.get(self) + 1);
    return Nerith::kUndefinedValue;
}

TaggedValue BytesPromise::reportError(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::kUndefinedValue;
}

ScriptInstance* Script_DisplayPropertiesTest::newBytesPromise(ScriptInstance*, ScriptInstance* data, bool async,
                                                             MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Block::Script_DisplayPropertiesTest::Global::Name::BytesPromise),
                        data != nullptr ? data->toValue() : Nerith::kNullObjectValue, Nerith::booleanValue(async)));
}

ScriptInstance* Script_DisplayPropertiesTest::newMover(ScriptInstance*, ScriptInstance* to, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(
        frame.getDefinition(Block::Script_DisplayPropertiesTest::Global::Name::Mover), to->toValue()));
}

ScriptInstance* Script_DisplayPropertiesTest::newDisplayObject(ScriptInstance*, ScriptInstance* cls,
                                                               MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(cls->toValue()));
}

TaggedValue Script_DisplayPropertiesTest::writeAndRead(ScriptInstance*, ScriptInstance* target,
                                                       Nerith::String* name, TaggedValue value,
                                                       MethodEnv* env) {
    CompiledFrame frame(env);
    frame.toplevel()->setPublicProperty(target->toValue(), name, value);
    return frame.toplevel()->getPublicProperty(target->toValue(), name);
}

TaggedValue Script_DisplayPropertiesTest::rename(ScriptInstance*, ScriptInstance* target,
                                                 Nerith::String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.toplevel()->setPublicProperty(
        target->toValue(), frame.text("name"),
        value != nullptr ? Nerith::stringValue(value) : Nerith::kNullObjectValue);
    return Nerith::kUndefinedValue;
}

TaggedValue Script_DisplayPropertiesTest::invoke1(ScriptInstance*, TaggedValue target, Nerith::String* name,
                                                  TaggedValue arg, MethodEnv* env) {
    CompiledFrame frame(env);
    return invokePublic(frame, target, name, arg);
}

TaggedValue Script_DisplayPropertiesTest::invoke2(ScriptInstance*, TaggedValue target, Nerith::String* name,
                                                  TaggedValue arg, TaggedValue second, MethodEnv* env) {
    CompiledFrame frame(env);
    return invokePublic(frame, target, name, arg, second);
}

TaggedValue Taker::constructor(ScriptInstance* self, ScriptInstance* to, ScriptInstance* child,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kTakerTo.set(self, to);
    kTakerChild.set(self, child);
    return Nerith::kUndefinedValue;
}

TaggedValue Taker::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Taker::take(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* to = kTakerTo.get(self);
    if (to == nullptr)
        return Nerith::kUndefinedValue;
    kTakerTo.set(self, nullptr);
    invokePublic(frame, to->toValue(), frame.text("addChild"), kTakerChild.get(self)->toValue());
    return Nerith::kUndefinedValue;
}

ScriptInstance* Script_DisplayPropertiesTest::newTaker(ScriptInstance*, ScriptInstance* to,
                                                       ScriptInstance* child, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Block::Script_DisplayPropertiesTest::Global::Name::Taker),
                        to->toValue(), child->toValue()));
}

TaggedValue Script_DisplayPropertiesTest::invoke0(ScriptInstance*, TaggedValue target, Nerith::String* name,
                                                  MethodEnv* env) {
    CompiledFrame frame(env);
    return invokePublic(frame, target, name);
}

TaggedValue Script_DisplayPropertiesTest::invoke3(ScriptInstance*, TaggedValue target, Nerith::String* name,
                                                  TaggedValue arg, TaggedValue second, TaggedValue third,
                                                  MethodEnv* env) {
    CompiledFrame frame(env);
    return invokePublic(frame, target, name, arg, second, third);
}

TaggedValue Script_DisplayPropertiesTest::invoke4(ScriptInstance*, TaggedValue target, Nerith::String* name,
                                                  TaggedValue arg, TaggedValue second, TaggedValue third,
                                                  TaggedValue fourth, MethodEnv* env) {
    CompiledFrame frame(env);
    return invokePublic(frame, target, name, arg, second, third, fourth);
}

TaggedValue Script_DisplayPropertiesTest::assign(ScriptInstance*, TaggedValue target, Nerith::String* name,
                                                 TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.toplevel()->setPublicProperty(target, name, value);
    return frame.toplevel()->getPublicProperty(target, name);
}

TaggedValue Script_DisplayPropertiesTest::read(ScriptInstance*, TaggedValue target, Nerith::String* name,
                                               MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.toplevel()->getPublicProperty(target, name);
}

// The script defines its class and functions.
TaggedValue Script_DisplayPropertiesTest::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ScopeStack<2> scopes;
    scopes.push(global);
    Nerith::ClassClosure* object = frame.toplevel()->objectClass();
    scopes.push(object);
    Nerith::ClassClosure* mover = Nerith::newClass(frame, Block::Mover::kClassId, scopes, object);
    frame.initProperty(Block::Script_DisplayPropertiesTest::Global::Name::Mover, global->toValue(), mover);
    Nerith::ClassClosure* taker = Nerith::newClass(frame, Block::Taker::kClassId, scopes, object);
    frame.initProperty(Block::Script_DisplayPropertiesTest::Global::Name::Taker, global->toValue(), taker);
    PlayerScript::definePlayerClass(frame, global, Block::BytesPromise::kClassId,
                                    Block::Script_DisplayPropertiesTest::Global::Name::BytesPromise,
                                    {Block::Referenced::Object, Block::Referenced::EventDispatcher});
    PlayerScript::definePlayerClass(frame, global, Block::EmbeddedFont::kClassId,
                                    Block::Script_DisplayPropertiesTest::Global::Name::EmbeddedFont,
                                    {Block::Referenced::Object, Block::Referenced::Font});
    PlayerScript::definePlayerClass(frame, global, Block::TestVideo::kClassId,
                                    Block::Script_DisplayPropertiesTest::Global::Name::TestVideo,
                                    {Block::Referenced::Object, Block::Referenced::EventDispatcher,
                                     Block::Referenced::DisplayObject, Block::Referenced::Video});
    return Nerith::kUndefinedValue;
}

}  // namespace PlayerTests::Events::Compiled
