// The compiled bodies of XMLSocket: its constructor connects when given a
// host (which is not built yet, Error 1001).
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/script/XMLSocketObject.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue XMLSocket::constructor(ScriptInstance* self, Nerith::String* host, int32_t port, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    if (host != nullptr)
        static_cast<XMLSocketObject*>(self)->connect(host, port);
    return kUndefinedValue;
}

TaggedValue XMLSocket::classInitializer(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}

TaggedValue Script_XMLSocket::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::XMLSocket::kClassId, Abc::Script_XMLSocket::Global::Name::XMLSocket,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
