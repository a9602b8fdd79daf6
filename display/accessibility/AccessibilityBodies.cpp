// The initializers of the accessibility classes. AccessibilityImplementation
// and AccessibilityProperties are declared only: their constructors and
// methods raise Error 1001 until the accessibility services are built.
// Accessibility answers that no screen reader is there.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue AccessibilityImplementation::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_AccessibilityImplementation::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::AccessibilityImplementation::kClassId,
        Abc::Script_AccessibilityImplementation::Global::Name::AccessibilityImplementation,
        {Abc::Referenced::Object}, env);
}

TaggedValue AccessibilityProperties::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_AccessibilityProperties::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::AccessibilityProperties::kClassId,
        Abc::Script_AccessibilityProperties::Global::Name::AccessibilityProperties, {Abc::Referenced::Object},
        env);
}

TaggedValue Accessibility::constructor(ScriptInstance*, MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return Nerith::kUndefinedValue;
}

TaggedValue Accessibility::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Accessibility::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Accessibility::kClassId,
                                       Abc::Script_Accessibility::Global::Name::Accessibility,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
