// The compiled bodies of Accelerometer and Geolocation: the constructor runs
// EventDispatcher's, then refuses content outside the application sandbox.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "platform/ios/input/AccelerometerObjects.h"
#include "platform/ios/input/GeolocationObjects.h"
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

TaggedValue constructSensor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<SensorObject*>(self)->checkCreatorSandbox();
    return kUndefinedValue;
}

}  // namespace

// ---- Accelerometer ----

TaggedValue Accelerometer::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructSensor(self, env);
}

TaggedValue Accelerometer::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Accelerometer::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Accelerometer::kClassId,
                                       Abc::Script_Accelerometer::Global::Name::Accelerometer,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- Geolocation ----

TaggedValue Geolocation::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructSensor(self, env);
}

TaggedValue Geolocation::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Geolocation::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Geolocation::kClassId,
                                       Abc::Script_Geolocation::Global::Name::Geolocation,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
