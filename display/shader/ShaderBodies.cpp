// The compiled bodies of the shader classes: constructors, Shader's
// byteCode setter and the script initializer that defines the five classes.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/shader/ShaderObjects.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/CoreLibraryBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue ShaderData::constructor(ScriptInstance* self, ScriptInstance* byteCode, MethodEnv* env) {
    classbodies::constructBase(self, env);
    static_cast<ShaderDataObject*>(self)->_setByteCode(byteCode);
    return kUndefinedValue;
}

TaggedValue Shader::constructor(ScriptInstance* self, ScriptInstance* code, MethodEnv* env) {
    classbodies::constructBase(self, env);
    CompiledFrame frame(env);
    if (code != nullptr)
        frame.setProperty(Abc::Shader::Instance::Name::byteCode, self, code->toValue());
    return kUndefinedValue;
}

TaggedValue Shader::set_byteCode(ScriptInstance* self, ScriptInstance* code, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue shaderData =
        static_cast<PlayerToplevel*>(frame.toplevel())->playerClass(Abc::ShaderData::kClassId)->toValue();
    const TaggedValue data =
        frame.construct(shaderData, code != nullptr ? code->toValue() : Nerith::kNullObjectValue);
    frame.setProperty(Abc::Shader::Instance::Name::data, self, data);
    return kUndefinedValue;
}

TaggedValue ShaderInput::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue ShaderParameter::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue ShaderJob::constructor(ScriptInstance* self, ScriptInstance* shader, TaggedValue target,
                                   int32_t width, int32_t height, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::ShaderJob::Instance::Name;
    frame.constructSuper(self, Nerith::kNullObjectValue);
    if (shader != nullptr)
        frame.setProperty(Name::shader, self, shader->toValue());
    if (Nerith::AvmCore::valueToBoolean(target))
        frame.setProperty(Name::target, self, target);
    frame.setProperty(Name::width, self, frame.core()->intToValue(width));
    frame.setProperty(Name::height, self, frame.core()->intToValue(height));
    return kUndefinedValue;
}

TaggedValue ShaderData::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Shader::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue ShaderInput::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue ShaderParameter::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue ShaderJob::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Shader::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::Script_Shader::Global::Name;
    Nerith::ClassClosure* object = frame.toplevel()->objectClass();
    Nerith::ClassClosure* dispatcher =
        Nerith::corelibrary::classOfValue(frame, frame.getDefinition(Abc::EventDispatcher::kName));
    Nerith::corelibrary::defineClass(frame, global, Abc::ShaderData::kClassId, Name::ShaderData, {object});
    Nerith::corelibrary::defineClass(frame, global, Abc::Shader::kClassId, Name::Shader, {object});
    Nerith::corelibrary::defineClass(frame, global, Abc::ShaderInput::kClassId, Name::ShaderInput, {object});
    Nerith::corelibrary::defineClass(frame, global, Abc::ShaderParameter::kClassId, Name::ShaderParameter,
                                     {object});
    Nerith::corelibrary::defineClass(frame, global, Abc::ShaderJob::kClassId, Name::ShaderJob,
                                     {object, dispatcher});
    return kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
