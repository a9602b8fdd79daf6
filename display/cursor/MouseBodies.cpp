// The compiled bodies of Mouse and MouseCursorData: their constructors and
// initializers (MouseCursorData's members raise Error 1001 until the
// cursor images are built).
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/cursor/MouseClass.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue Mouse::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue Mouse::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Mouse::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Mouse::kClassId, Abc::Script_Mouse::Global::Name::Mouse,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue MouseCursorData::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_MouseCursorData::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::MouseCursorData::kClassId,
                                       Abc::Script_MouseCursorData::Global::Name::MouseCursorData,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
