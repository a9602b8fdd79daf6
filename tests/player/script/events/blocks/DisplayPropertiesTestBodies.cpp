// Compiled bodies of DisplayPropertiesTest.as.
#include "EventTestsConstants.h"
#include "EventTestsGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerTests::Events::Compiled {

namespace {

namespace Block = PlayerTests::Events;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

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

TaggedValue Script_DisplayPropertiesTest::scriptInitializer(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::kUndefinedValue;
}

}  // namespace PlayerTests::Events::Compiled
