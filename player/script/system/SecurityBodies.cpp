// The compiled bodies of Security: its class initializer stores the
// application's sandbox name; the class refuses construction, so the
// constructor is Object's.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/system/SecurityClass.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace SecurityStatic = Abc::Security::Static;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue Security::constructor(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

TaggedValue Security::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<Nerith::String*, SecurityClass>(SecurityStatic::kAnchor, SecurityStatic::Offset::APPLICATION)
        .set(self, frame.text("application"));
    return kUndefinedValue;
}

TaggedValue Script_Security::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Security::kClassId,
                                       Abc::Script_Security::Global::Name::Security,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
