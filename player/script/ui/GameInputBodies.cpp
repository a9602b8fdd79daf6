// The compiled bodies of GameInput, GameInputDevice and GameInputControl:
// constructors that run their base's, and the device's one constant.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/ui/GameInputObjects.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace DeviceStatic = Abc::GameInputDevice::Static;
constexpr auto kMaxBufferSize = Nerith::slotField<int32_t, GameInputDeviceClass>(
    DeviceStatic::kAnchor, DeviceStatic::Offset::MAX_BUFFER_SIZE);

}  // namespace

// ---- GameInput ----

TaggedValue GameInput::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue GameInput::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_GameInput::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::GameInput::kClassId,
                                       Abc::Script_GameInput::Global::Name::GameInput,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- GameInputDevice ----

TaggedValue GameInputDevice::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue GameInputDevice::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kMaxBufferSize.set(self, 32000);
    return kUndefinedValue;
}

TaggedValue Script_GameInputDevice::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::GameInputDevice::kClassId,
                                       Abc::Script_GameInputDevice::Global::Name::GameInputDevice,
                                       {Abc::Referenced::Object}, env);
}

// ---- GameInputControl ----

TaggedValue GameInputControl::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue GameInputControl::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_GameInputControl::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::GameInputControl::kClassId,
                                       Abc::Script_GameInputControl::Global::Name::GameInputControl,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
