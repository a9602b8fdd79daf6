// The compiled bodies of Context3D and its resource classes: their
// constructors only run their base's (all but TextureBase refuse
// construction from script before that), and each script defines its class
// over its base chain.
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

TaggedValue TextureBase::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue TextureBase::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_TextureBase::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TextureBase::kClassId,
                                       Abc::Script_TextureBase::Global::Name::TextureBase,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

TaggedValue Texture::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Texture::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Texture::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::Texture::kClassId, Abc::Script_Texture::Global::Name::Texture,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::TextureBase::kName}, env);
}

TaggedValue CubeTexture::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue CubeTexture::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_CubeTexture::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::CubeTexture::kClassId, Abc::Script_CubeTexture::Global::Name::CubeTexture,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::TextureBase::kName}, env);
}

TaggedValue RectangleTexture::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue RectangleTexture::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_RectangleTexture::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::RectangleTexture::kClassId, Abc::Script_RectangleTexture::Global::Name::RectangleTexture,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::TextureBase::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
