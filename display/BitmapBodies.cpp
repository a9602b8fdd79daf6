// The compiled bodies of Bitmap and BitmapData: their constructors hand
// their arguments to the engine; rect reads width and height through the
// dispatch table, so a subclass's getters count.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/BitmapObject.h"
#include "display/geom/GeometryBodies.h"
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

TaggedValue Bitmap::constructor(ScriptInstance* self, ScriptInstance* bitmapData,
                                Nerith::String* pixelSnapping, bool smoothing, MethodEnv* env) {
    classbodies::constructBase(self, env);
    static_cast<BitmapObject*>(self)->initialize(bitmapData, pixelSnapping, smoothing);
    return kUndefinedValue;
}

TaggedValue BitmapData::constructor(ScriptInstance* self, int32_t width, int32_t height, bool transparent,
                                    uint32_t fillColor, MethodEnv* env) {
    classbodies::constructBase(self, env);
    static_cast<BitmapDataObject*>(self)->ctor(width, height, transparent, fillColor);
    return kUndefinedValue;
}

ScriptInstance* BitmapData::get_rect(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::BitmapData::Instance::Name;
    Nerith::AvmCore* core = frame.core();
    const double width = core->valueToNumber(frame.getProperty(Name::width, self));
    const double height = core->valueToNumber(frame.getProperty(Name::height, self));
    return geombodies::newRectangle(frame, 0, 0, width, height);
}

TaggedValue BitmapData::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_BitmapData::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::BitmapData::kClassId,
                                       Abc::Script_BitmapData::Global::Name::BitmapData,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
