// The compiled bodies of StageVideo and of the stage-video and codec
// constant classes: StageVideo's constructor runs EventDispatcher's (only
// the stage gets that far; script's `new` is refused before), each
// constant class stores its names.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {
namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
}  // namespace

TaggedValue StageVideo::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue StageVideo::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_StageVideo::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::StageVideo::kClassId,
                                       Abc::Script_StageVideo::Global::Name::StageVideo,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

ENUMERATION_CLASS_BODIES(StageVideoAvailability, StringConstant, {Offset::AVAILABLE, "available"},
                         {Offset::UNAVAILABLE, "unavailable"})
ENUMERATION_CLASS_BODIES(StageVideoAvailabilityReason, StringConstant, {Offset::NO_ERROR, "noError"},
                         {Offset::WMODE_INCOMPATIBLE, "wModeIncompatible"},
                         {Offset::USER_DISABLED, "userDisabled"}, {Offset::DRIVER_TOO_OLD, "driverTooOld"},
                         {Offset::UNAVAILABLE, "unavailable"})
ENUMERATION_CLASS_BODIES(VideoCodec, StringConstant, {Offset::H264AVC, "H264Avc"},
                         {Offset::SORENSON, "Sorenson"}, {Offset::VP6, "VP6"})
ENUMERATION_CLASS_BODIES(VideoStatus, StringConstant, {Offset::UNAVAILABLE, "unavailable"},
                         {Offset::SOFTWARE, "software"}, {Offset::ACCELERATED, "accelerated"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
