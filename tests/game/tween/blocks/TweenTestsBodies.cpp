// Compiled bodies of TweenTests.as.
#include "TweenTestsConstants.h"
#include "TweenTestsGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/ClassDefinition.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayObject.h"

namespace TweenTests::Compiled {

namespace {

namespace Block = ::TweenTests;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
using PlayerScript::classbodies::initializeNothing;

namespace RecorderSlots = Block::Recorder::Instance;
constexpr auto kCalls =
    Nerith::slotField<ScriptInstance*>(RecorderSlots::kAnchor, RecorderSlots::Offset::calls);
namespace BoxSlots = Block::Box::Instance;
constexpr auto kAlpha = Nerith::slotField<double>(BoxSlots::kAnchor, BoxSlots::Offset::alpha);
constexpr auto kVisible = Nerith::slotField<bool>(BoxSlots::kAnchor, BoxSlots::Offset::visible);

}  // namespace

TaggedValue Recorder::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kCalls.set(self, Nerith::aotNewArrayForEnv(env, nullptr, 0));
    return kUndefinedValue;
}

TaggedValue Recorder::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

// calls.push(args.join(","))
TaggedValue Recorder::note(ScriptInstance* self, TaggedValue* rest, uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* arguments = Nerith::aotNewArrayForEnv(env, rest, restCount);
    const TaggedValue join = frame.toplevel()->getPublicProperty(arguments->toValue(), frame.text("join"));
    const TaggedValue joined = frame.call(join, arguments->toValue(), frame.text(","));
    kCalls.get(self)->asArrayObject()->push(&joined, 1);
    return kUndefinedValue;
}

TaggedValue Box::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kAlpha.set(self, 1);
    kVisible.set(self, true);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue Box::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

// super(); propName = "first"; overwriteProps = ["first"]; priority = 5;
TaggedValue FirstPlugin::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    Nerith::Toplevel* toplevel = frame.toplevel();
    const TaggedValue name = Nerith::stringValue(frame.text("first"));
    toplevel->setPublicProperty(self->toValue(), frame.text("propName"), name);
    toplevel->setPublicProperty(
        self->toValue(), frame.text("overwriteProps"),
        Nerith::aotNewArrayForEnv(env, const_cast<TaggedValue*>(&name), 1)->toValue());
    toplevel->setPublicProperty(self->toValue(), frame.text("priority"), Nerith::integerValue(5));
    return kUndefinedValue;
}

TaggedValue FirstPlugin::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Block::FirstPlugin::Static;
    Nerith::slotField<double>(Static::kAnchor, Static::Offset::API).set(self, 1);
    return kUndefinedValue;
}

ScriptInstance* Script_TweenTests::newShape(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Block::Referenced::Shape)));
}

ScriptInstance* Script_TweenTests::newSprite(ScriptInstance*, ScriptInstance* parent, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* sprite =
        Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Block::Referenced::Sprite)));
    if (parent != nullptr) {
        Nerith::Toplevel* toplevel = frame.toplevel();
        TaggedValue argv[] = {parent->toValue(), sprite->toValue()};
        toplevel->callValue(toplevel->getPublicProperty(parent->toValue(), frame.text("addChild")), 1, argv);
    }
    return sprite;
}

double Script_TweenTests::linear(ScriptInstance*, double t, double, double, double d, MethodEnv* env) {
    CompiledFrame frame(env);
    return t / d;
}

ScriptInstance* Script_TweenTests::simpleTweenOf(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.getDefinition(Block::Referenced::SimpleTween));
}

TaggedValue Script_TweenTests::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerScript::definePlayerClass(frame, global, Block::Recorder::kClassId,
                                    Block::Script_TweenTests::Global::Name::Recorder,
                                    {Block::Referenced::Object});
    PlayerScript::definePlayerClass(frame, global, Block::FirstPlugin::kClassId,
                                    Block::Script_TweenTests::Global::Name::FirstPlugin,
                                    {Block::Referenced::Object, Block::Referenced::TweenPlugin});
    PlayerScript::definePlayerClass(frame, global, Block::Box::kClassId,
                                    Block::Script_TweenTests::Global::Name::Box, {Block::Referenced::Object});
    return kUndefinedValue;
}

}  // namespace TweenTests::Compiled
