// The compiled bodies of the test-automation classes ActionGenerator and
// StageCapture. No test tool drives this player, so they do nothing: no
// actions are generated, no capture is made, settings are dropped.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

}  // namespace

TaggedValue ActionGenerator::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue ActionGenerator::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_ActionGenerator::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::ActionGenerator::kClassId,
                                       Abc::Script_ActionGenerator::Global::Name::ActionGenerator,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue ActionGenerator::generateActions(ScriptInstance*, TaggedValue, MethodEnv*) {
    return kUndefinedValue;
}

// super(null);
TaggedValue StageCapture::constructor(ScriptInstance* self, MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    return kUndefinedValue;
}

TaggedValue StageCapture::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_StageCapture::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::StageCapture::kClassId,
                                       Abc::Script_StageCapture::Global::Name::StageCapture,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

TaggedValue StageCapture::capture(ScriptInstance*, String*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue StageCapture::cancel(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
String* StageCapture::get_fileNameBase(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
TaggedValue StageCapture::set_fileNameBase(ScriptInstance*, String*, MethodEnv*) {
    return kUndefinedValue;
}
ScriptInstance* StageCapture::get_clipRect(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
TaggedValue StageCapture::set_clipRect(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
String* StageCapture::get_captureSource(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
TaggedValue StageCapture::set_captureSource(ScriptInstance*, String*, MethodEnv*) {
    return kUndefinedValue;
}
ScriptInstance* StageCapture::get_captureBitmapData(ScriptInstance*, MethodEnv*) {
    return nullptr;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
