// The compiled bodies of Shape and Graphics: a Shape made by script gets its
// node; a circle and an ellipse are round rectangles whose corner ellipse is
// the whole box.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/GraphicsObject.h"
#include "display/ShapeObject.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue Shape::constructor(ScriptInstance* self, MethodEnv* env) {
    classbodies::constructBase(self, env);
    static_cast<ShapeObject*>(self)->bindOwnNode();
    return kUndefinedValue;
}

TaggedValue Graphics::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Graphics::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Graphics::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Graphics::kClassId,
                                       Abc::Script_Graphics::Global::Name::Graphics,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue Graphics::drawCircle(ScriptInstance* self, double x, double y, double radius, MethodEnv*) {
    static_cast<GraphicsObject*>(self)->drawRoundRect(x - radius, y - radius, radius * 2, radius * 2,
                                                      radius * 2, radius * 2);
    return kUndefinedValue;
}

TaggedValue Graphics::drawEllipse(ScriptInstance* self, double x, double y, double width, double height,
                                  MethodEnv*) {
    static_cast<GraphicsObject*>(self)->drawRoundRect(x, y, width, height, width, height);
    return kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
