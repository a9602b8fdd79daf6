// The compiled bodies of CameraPosition, of Camera's constructor, class
// initializer and script, and of scanHardware.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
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

// ---- CameraPosition ----

ENUMERATION_CLASS_BODIES(CameraPosition, StringConstant, {Offset::FRONT, "front"}, {Offset::BACK, "back"},
                         {Offset::UNKNOWN, "unknown"})

// ---- Camera ----

TaggedValue Camera::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Camera::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// Camera._scanHardware();
TaggedValue Script_Camera::scanHardware(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Abc::Camera::Static::Name::_scanHardware, frame.getDefinition(Abc::Camera::kName));
    return kUndefinedValue;
}

TaggedValue Script_Camera::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Camera::kClassId, Abc::Script_Camera::Global::Name::Camera,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
