// The compiled bodies of ExternalInterface: its class and script
// initializers and its public calls, which need a container (this platform
// has none: Error 2067).
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "extensions/ExternalInterfaceClass.h"
#include "player/script/ClassBodies.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

// The class makes no instances; a subclass's super() call lands here.
Nerith::TaggedValue ExternalInterface::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue ExternalInterface::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// if (!available) Error.throwError(Error, 2067); ...
Nerith::TaggedValue ExternalInterface::static_call(Nerith::ScriptInstance* receiver, Nerith::String*,
                                                   Nerith::TaggedValue*, std::uint32_t, Nerith::MethodEnv*) {
    static_cast<ExternalInterfaceClass*>(receiver)->checkAvailable();
    Nerith::notBuiltYet("calls into a scripting container");
}

// if (!available) Error.throwError(Error, 2067); ...
Nerith::TaggedValue ExternalInterface::static_addCallback(Nerith::ScriptInstance* receiver, Nerith::String*,
                                                          Nerith::ScriptInstance*, Nerith::MethodEnv*) {
    static_cast<ExternalInterfaceClass*>(receiver)->checkAvailable();
    Nerith::notBuiltYet("callbacks from a scripting container");
}

Nerith::TaggedValue Script_ExternalInterface::scriptInitializer(Nerith::ScriptInstance* global,
                                                                Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(
        global, PlayerLibraryAbc::ExternalInterface::kClassId,
        PlayerLibraryAbc::Script_ExternalInterface::Global::Name::ExternalInterface,
        {PlayerLibraryAbc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
