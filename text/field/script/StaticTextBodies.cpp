// The compiled bodies of StaticText: the player constructs it for a placed
// static text; script may not.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "text/field/script/StaticTextObject.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

}  // namespace

// super(); an object without the node the player binds was made by script.
Nerith::TaggedValue StaticText::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    classbodies::constructBase(self, env);
    if (static_cast<StaticTextObject*>(self)->node() == nullptr)
        self->raiseNotInstantiable();
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue StaticText::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_StaticText::scriptInitializer(Nerith::ScriptInstance* global, Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::StaticText::kClassId,
                                       Abc::Script_StaticText::Global::Name::StaticText,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::DisplayObject::kName},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
