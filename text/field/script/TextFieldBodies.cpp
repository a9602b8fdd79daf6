// TextField's compiled bodies: its constructor binds the field (a node of
// its own for a field made by script); the class and script initializers
// define the class over its base chain.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "text/field/script/TextFieldObject.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

}  // namespace

// public function TextField() { super(); } and the field it shows.
Nerith::TaggedValue TextField::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    classbodies::constructBase(self, env);
    static_cast<TextFieldObject*>(self)->bindField();
    return Nerith::kUndefinedValue;
}

// public function appendText(newText:String):void {
//     replaceText(text.length, text.length, newText); }
Nerith::TaggedValue TextField::appendText(Nerith::ScriptInstance* self, Nerith::String* newText,
                                          Nerith::MethodEnv*) {
    auto* field = static_cast<TextFieldObject*>(self);
    const int32_t length = field->get_length();
    field->replaceText(length, length, newText);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue Script_TextField::scriptInitializer(Nerith::ScriptInstance* global,
                                                        Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TextField::kClassId,
                                       Abc::Script_TextField::Global::Name::TextField,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName,
                                        Abc::DisplayObject::kName, Abc::InteractiveObject::kName},
                                       env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
