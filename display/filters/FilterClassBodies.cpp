// The initializers of the filter classes, declared so far: making the
// classes stores nothing, and each script defines its class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace Abc = PlayerScript::PlayerLibraryAbc;

Nerith::TaggedValue BitmapFilter::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_BitmapFilter::scriptInitializer(Nerith::ScriptInstance* global,
                                                           Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::BitmapFilter::kClassId,
                                       Abc::Script_BitmapFilter::Global::Name::BitmapFilter,
                                       {Abc::Referenced::Object}, env);
}

Nerith::TaggedValue BlurFilter::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_BlurFilter::scriptInitializer(Nerith::ScriptInstance* global,
                                                         Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::BlurFilter::kClassId,
                                       Abc::Script_BlurFilter::Global::Name::BlurFilter,
                                       {Abc::Referenced::Object, Abc::BitmapFilter::kName}, env);
}

Nerith::TaggedValue GlowFilter::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_GlowFilter::scriptInitializer(Nerith::ScriptInstance* global,
                                                         Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::GlowFilter::kClassId,
                                       Abc::Script_GlowFilter::Global::Name::GlowFilter,
                                       {Abc::Referenced::Object, Abc::BitmapFilter::kName}, env);
}

Nerith::TaggedValue DropShadowFilter::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_DropShadowFilter::scriptInitializer(Nerith::ScriptInstance* global,
                                                               Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::DropShadowFilter::kClassId,
                                       Abc::Script_DropShadowFilter::Global::Name::DropShadowFilter,
                                       {Abc::Referenced::Object, Abc::BitmapFilter::kName}, env);
}

Nerith::TaggedValue BevelFilter::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_BevelFilter::scriptInitializer(Nerith::ScriptInstance* global,
                                                          Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::BevelFilter::kClassId,
                                       Abc::Script_BevelFilter::Global::Name::BevelFilter,
                                       {Abc::Referenced::Object, Abc::BitmapFilter::kName}, env);
}

Nerith::TaggedValue ColorMatrixFilter::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_ColorMatrixFilter::scriptInitializer(Nerith::ScriptInstance* global,
                                                                Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::ColorMatrixFilter::kClassId,
                                       Abc::Script_ColorMatrixFilter::Global::Name::ColorMatrixFilter,
                                       {Abc::Referenced::Object, Abc::BitmapFilter::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
