// The compiled bodies of Matrix3D, Utils3D and PerspectiveProjection: each
// constructor runs Object's and then the native set-up, each class
// initializer stores nothing, each script defines its class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/geom/Matrix3DObject.h"
#include "display/geom/PerspectiveProjectionObject.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
namespace Abc = PlayerScript::PlayerLibraryAbc;

}  // namespace

TaggedValue Matrix3D::constructor(ScriptInstance* self, ScriptInstance* v, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<Matrix3DObject*>(self)->ctor(v);
    return kUndefinedValue;
}

TaggedValue Matrix3D::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Matrix3D::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Matrix3D::kClassId, Abc::Script_Matrix3D::Global::Name::Matrix3D,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue Utils3D::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Utils3D::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Utils3D::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Utils3D::kClassId, Abc::Script_Utils3D::Global::Name::Utils3D,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue PerspectiveProjection::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<PerspectiveProjectionObject*>(self)->ctor();
    return kUndefinedValue;
}

TaggedValue PerspectiveProjection::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_PerspectiveProjection::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::PerspectiveProjection::kClassId,
                                       Abc::Script_PerspectiveProjection::Global::Name::PerspectiveProjection,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
