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

// public function Sprite() { super(); } and the node of a sprite made by `new`.
TaggedValue Sprite::constructor(ScriptInstance* self, MethodEnv* env) {
    constructBase(self, env);
    static_cast<SpriteObject*>(self)->bindOwnNode();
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
