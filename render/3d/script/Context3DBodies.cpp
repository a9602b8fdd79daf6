// The compiled bodies of Context3D and its resource classes: their
// constructors only run their base's (all but TextureBase refuse
// construction from script before that), and each script defines its class
// over its base chain. Context3D's setTextureAt and setRenderToTexture
// choose the typed native by the texture's class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/PlayerClassCheck.h"
#include "render/3d/script/Context3DObject.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBodyFrame.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {
namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// throw new ArgumentError(message) (error id 0).
[[noreturn]] void refuseTarget(MethodEnv* env, const char* message) {
    Nerith::CompiledFrame frame(env);
    frame.throwValue(frame.construct(
        frame.toplevel()->builtinClass(Nerith::kBuiltinClassArgumentError)->toValue(), frame.text(message)));
}

enum class TextureClass { Other, Texture, Cube, Rectangle };

// Which of the texture classes the object is an instance of.
TextureClass textureClassOf(PlayerScript::Context3DObject* context, const ScriptInstance* texture) {
    PlayerScript::PlayerAvmCore* core = context->playerCore();
    if (PlayerScript::isPlayerClassInstance(core, texture, Abc::Texture::kClassId))
        return TextureClass::Texture;
    if (PlayerScript::isPlayerClassInstance(core, texture, Abc::CubeTexture::kClassId))
        return TextureClass::Cube;
    if (PlayerScript::isPlayerClassInstance(core, texture, Abc::RectangleTexture::kClassId))
        return TextureClass::Rectangle;
    return TextureClass::Other;
}

}  // namespace

TaggedValue Context3D::setTextureAt(ScriptInstance* self, std::int32_t sampler, ScriptInstance* texture,
                                    MethodEnv*) {
    auto* context = static_cast<PlayerScript::Context3DObject*>(self);
    const TextureClass kind = textureClassOf(context, texture);
    if (texture == nullptr)
        context->setTextureInternal(sampler, nullptr);
    else if (kind == TextureClass::Texture)
        context->setTextureInternal(sampler, texture);
    else if (kind == TextureClass::Cube)
        context->setCubeTextureInternal(sampler, texture);
    else if (kind == TextureClass::Rectangle)
        context->setRectangleTextureInternal(sampler, texture);
    // A TextureBase made by script binds nothing.
    return Nerith::kUndefinedValue;
}

TaggedValue Context3D::setRenderToTexture(ScriptInstance* self, ScriptInstance* texture, bool enableDepthAndStencil,
                                          std::int32_t antiAlias, std::int32_t surfaceSelector, MethodEnv* env) {
    int32_t targetType = 0;
    const TextureClass kind = textureClassOf(static_cast<PlayerScript::Context3DObject*>(self), texture);
    if (texture == nullptr) {
        refuseTarget(env, "setRenderToTexture requires texture object.");
    } else if (kind == TextureClass::Texture) {
        if (surfaceSelector != 0)
            refuseTarget(env, "2D textures need to have surfaceSelector = 0");
        targetType = 1;
    } else if (kind == TextureClass::Cube) {
        if (surfaceSelector < 0 || surfaceSelector > 5)
            refuseTarget(env, "Cube textures need to have surfaceSelector [0..5]");
        targetType = 2;
    } else if (kind == TextureClass::Rectangle) {
        if (surfaceSelector != 0)
            refuseTarget(env, "Rectangle textures need to have surfaceSelector = 0");
        targetType = 3;
    } else {
        refuseTarget(env,
                     "texture argument not derived from TextureBase (can be Texture, CubeTexture, or if "
                     "supported, RectangleTexture)");
    }
    static_cast<PlayerScript::Context3DObject*>(self)->setRenderToTextureInternal(
        texture, targetType, enableDepthAndStencil, antiAlias, surfaceSelector, 0);
    return Nerith::kUndefinedValue;
}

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
