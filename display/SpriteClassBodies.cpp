// The compiled bodies of the display objects content places and script
// makes: Sprite's constructor gives a sprite made by `new` its node; the
// class and script initializers define each class over its base chain.
// MorphShape and Bitmap construct only once their
// members come with the display list (their constructors raise Error 1001).
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/SpriteObject.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using classbodies::constructBase;
using classbodies::defineOneClass;
using classbodies::initializeNothing;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

// public function Sprite() { super(); constructChildren(); } and the node
// of a sprite made by `new`.
TaggedValue Sprite::constructor(ScriptInstance* self, MethodEnv* env) {
    constructBase(self, env);
    auto* sprite = static_cast<SpriteObject*>(self);
    sprite->bindOwnNode();
    sprite->constructChildren();
    return kUndefinedValue;
}

TaggedValue Sprite::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_Sprite::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClass(global, Abc::Sprite::kClassId, Abc::Script_Sprite::Global::Name::Sprite,
                          {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName,
                           Abc::InteractiveObject::kName, Abc::DisplayObjectContainer::kName},
                          env);
}

TaggedValue MovieClip::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue MovieClip::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_MovieClip::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClass(
        global, Abc::MovieClip::kClassId, Abc::Script_MovieClip::Global::Name::MovieClip,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName,
         Abc::InteractiveObject::kName, Abc::DisplayObjectContainer::kName, Abc::Sprite::kName},
        env);
}

// Scene: a value class; its constructor keeps its arguments as they are.
namespace {
namespace SceneSlots = Abc::Scene::Instance;
constexpr auto kSceneName =
    Nerith::slotField<Nerith::String*>(SceneSlots::kAnchor, SceneSlots::Offset::_name);
constexpr auto kSceneLabels =
    Nerith::slotField<ScriptInstance*>(SceneSlots::kAnchor, SceneSlots::Offset::_labels);
constexpr auto kSceneFrames =
    Nerith::slotField<std::int32_t>(SceneSlots::kAnchor, SceneSlots::Offset::_numFrames);
}  // namespace

TaggedValue Scene::constructor(ScriptInstance* self, Nerith::String* name, ScriptInstance* labels,
                               std::int32_t numFrames, MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    kSceneName.set(self, name);
    kSceneLabels.set(self, labels);
    kSceneFrames.set(self, numFrames);
    return kUndefinedValue;
}

Nerith::String* Scene::get_name(ScriptInstance* self, MethodEnv*) {
    return kSceneName.get(self);
}

ScriptInstance* Scene::get_labels(ScriptInstance* self, MethodEnv*) {
    return kSceneLabels.get(self);
}

std::int32_t Scene::get_numFrames(ScriptInstance* self, MethodEnv*) {
    return kSceneFrames.get(self);
}

TaggedValue Scene::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_Scene::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClass(global, Abc::Scene::kClassId, Abc::Script_Scene::Global::Name::Scene,
                          {Abc::Referenced::Object}, env);
}

TaggedValue Shape::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_Shape::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClass(global, Abc::Shape::kClassId, Abc::Script_Shape::Global::Name::Shape,
                          {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName},
                          env);
}

TaggedValue SimpleButton::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_SimpleButton::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClass(global, Abc::SimpleButton::kClassId,
                          Abc::Script_SimpleButton::Global::Name::SimpleButton,
                          {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName,
                           Abc::InteractiveObject::kName},
                          env);
}

TaggedValue MorphShape::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_MorphShape::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClass(global, Abc::MorphShape::kClassId, Abc::Script_MorphShape::Global::Name::MorphShape,
                          {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName},
                          env);
}

TaggedValue Bitmap::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_Bitmap::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineOneClass(global, Abc::Bitmap::kClassId, Abc::Script_Bitmap::Global::Name::Bitmap,
                          {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName},
                          env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
