// The compiled bodies of the sampler package: its classes (the sample
// records and the class table the sample reader instantiates) and the
// script functions over the natives.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/ClassDefinition.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace Names = Abc::Script_Sampler::Global::Name;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace FactorySlots = Abc::ClassFactory::Static;
namespace CallbackSlots = Abc::Script_Sampler::Activation::setSamplerCallback;
constexpr auto kCallback =
    Nerith::slotField<ScriptInstance*>(CallbackSlots::kAnchor, CallbackSlots::Offset::f);

// What the invocation-count natives take as the member's kind.
enum class MemberKind : std::uint32_t { kMethod = 0, kGetter = 1, kSetter = 2 };

// _getInvocationCount(obj, qname, kind)
double invocationCount(CompiledFrame& frame, TaggedValue obj, ScriptInstance* qname, MemberKind kind) {
    const TaggedValue count = frame.callProperty(Names::_getInvocationCount,
                                                 frame.findDefinition(Names::_getInvocationCount)->toValue(),
                                                 obj, qname, std::uint32_t(kind));
    return Nerith::aotToNumber(count);
}

}  // namespace

// ---- The classes ----

TaggedValue Sample::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Sample::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue NewObjectSample::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue NewObjectSample::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue DeleteObjectSample::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue DeleteObjectSample::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue StackFrame::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue StackFrame::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue ClassFactory::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue ClassFactory::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const struct {
        Nerith::SlotField<ScriptInstance*> slot;
        std::uint32_t className;
    } classes[] = {
        {Nerith::slotField<ScriptInstance*>(FactorySlots::kAnchor, FactorySlots::Offset::StackFrameClass),
         Names::StackFrame},
        {Nerith::slotField<ScriptInstance*>(FactorySlots::kAnchor, FactorySlots::Offset::SampleClass),
         Names::Sample},
        {Nerith::slotField<ScriptInstance*>(FactorySlots::kAnchor,
                                            FactorySlots::Offset::DeleteObjectSampleClass),
         Names::DeleteObjectSample},
        {Nerith::slotField<ScriptInstance*>(FactorySlots::kAnchor,
                                            FactorySlots::Offset::NewObjectSampleClass),
         Names::NewObjectSample},
    };
    for (const auto& entry : classes)
        entry.slot.set(self, Nerith::scriptObjectOf(frame.getDefinition(entry.className)));
    return kUndefinedValue;
}

// ---- The script ----

TaggedValue Script_Sampler::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    const std::uint32_t object = Abc::Referenced::Object;
    definePlayerClass(frame, global, Abc::Sample::kClassId, Names::Sample, {object});
    definePlayerClass(frame, global, Abc::NewObjectSample::kClassId, Names::NewObjectSample,
                      {object, Names::Sample});
    definePlayerClass(frame, global, Abc::DeleteObjectSample::kClassId, Names::DeleteObjectSample,
                      {object, Names::Sample});
    definePlayerClass(frame, global, Abc::StackFrame::kClassId, Names::StackFrame, {object});
    definePlayerClass(frame, global, Abc::ClassFactory::kClassId, Names::ClassFactory, {object});
    return kUndefinedValue;
}

double Script_Sampler::getInvocationCount(ScriptInstance*, TaggedValue obj, ScriptInstance* qname,
                                          MethodEnv* env) {
    CompiledFrame frame(env);
    return invocationCount(frame, obj, qname, MemberKind::kMethod);
}

double Script_Sampler::getGetterInvocationCount(ScriptInstance*, TaggedValue obj, ScriptInstance* qname,
                                                MethodEnv* env) {
    CompiledFrame frame(env);
    return invocationCount(frame, obj, qname, MemberKind::kGetter);
}

double Script_Sampler::getSetterInvocationCount(ScriptInstance*, TaggedValue obj, ScriptInstance* qname,
                                                MethodEnv* env) {
    CompiledFrame frame(env);
    return invocationCount(frame, obj, qname, MemberKind::kSetter);
}

TaggedValue Script_Sampler::getSamples(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.callProperty(Names::_getSamples, frame.findDefinition(Names::_getSamples)->toValue(),
                              frame.getDefinition(Names::ClassFactory));
}

TaggedValue Script_Sampler::setSamplerCallback(ScriptInstance* global, ScriptInstance* f, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::aotNewActivation(env);
    kCallback.set(activation, f);
    TaggedValue wrapper = Nerith::kNullObjectValue;
    if (f != nullptr) {
        Nerith::ScopeStack<2> scopes;
        scopes.push(global);
        scopes.push(activation);
        wrapper =
            Nerith::newFunction(frame, Abc::Script_Sampler::Method::setSamplerCallback_function1, scopes)
                ->toValue();
    }
    frame.callProperty(Names::_setSamplerCallback,
                       frame.findDefinition(Names::_setSamplerCallback)->toValue(), wrapper);
    return kUndefinedValue;
}

// The wrapper the sampler calls: true when the callback completed, false
// when it threw; nothing it throws gets out.
bool Script_Sampler::setSamplerCallback_function1(TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::scriptObjectOf(frame.capturedScope(0));
    ScriptInstance* callback = kCallback.get(activation);
    return Nerith::tryCatch(
        frame, {{0, 0}},
        [&] {
            frame.call(frame.value(callback), Nerith::kNullObjectValue);
            return true;
        },
        [](const Nerith::Caught&) { return false; });
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
