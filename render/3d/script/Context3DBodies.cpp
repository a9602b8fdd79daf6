// The compiled bodies of Context3D and its buffer and program classes: all refuse
// construction from script, so their constructors only run their base's;
// each script defines its class (Context3D over EventDispatcher).
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {
namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
}  // namespace

TaggedValue Context3D::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Context3D::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Context3D::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Context3D::kClassId,
                                       Abc::Script_Context3D::Global::Name::Context3D,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

TaggedValue IndexBuffer3D::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue IndexBuffer3D::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_IndexBuffer3D::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::IndexBuffer3D::kClassId,
                                       Abc::Script_IndexBuffer3D::Global::Name::IndexBuffer3D,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue Program3D::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Program3D::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Program3D::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Program3D::kClassId,
                                       Abc::Script_Program3D::Global::Name::Program3D,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue VertexBuffer3D::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue VertexBuffer3D::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_VertexBuffer3D::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::VertexBuffer3D::kClassId,
                                       Abc::Script_VertexBuffer3D::Global::Name::VertexBuffer3D,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
