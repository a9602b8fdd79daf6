// The compiled bodies of NativeProcess, NativeProcessStartupInfo and the
// two pipe classes: their constructors and script initializers.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "extensions/process/NativeProcessObject.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

// super().
TaggedValue NativeProcess::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    return kUndefinedValue;
}

TaggedValue NativeProcess::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NativeProcess::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NativeProcess::kClassId,
                                       Abc::Script_NativeProcess::Global::Name::NativeProcess,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// super(); arguments = new Vector.<String>().
TaggedValue NativeProcessStartupInfo::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<NativeProcessStartupInfoObject*>(self)->initArguments();
    return kUndefinedValue;
}

TaggedValue NativeProcessStartupInfo::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NativeProcessStartupInfo::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::NativeProcessStartupInfo::kClassId,
        Abc::Script_NativeProcessStartupInfo::Global::Name::NativeProcessStartupInfo,
        {Abc::Referenced::Object}, env);
}

TaggedValue InboundPipe::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue InboundPipe::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_InboundPipe::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::InboundPipe::kClassId,
                                       Abc::Script_InboundPipe::Global::Name::InboundPipe,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue OutboundPipe::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue OutboundPipe::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_OutboundPipe::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::OutboundPipe::kClassId,
                                       Abc::Script_OutboundPipe::Global::Name::OutboundPipe,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
