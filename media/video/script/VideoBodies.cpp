// The compiled bodies of Video: its constructor hands the size to the
// engine once the DisplayObject constructor has run.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "media/video/script/VideoObject.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue Video::constructor(ScriptInstance* self, int32_t width, int32_t height, MethodEnv* env) {
    classbodies::constructBase(self, env);
    static_cast<VideoObject*>(self)->ctor(width, height);
    return kUndefinedValue;
}

TaggedValue Video::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Video::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Video::kClassId, Abc::Script_Video::Global::Name::Video,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName,
                                        Abc::DisplayObject::kName},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
