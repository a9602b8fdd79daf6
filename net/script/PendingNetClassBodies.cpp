// The class and script initializers of NetStream, which events name before
// media streams are built: the class exists, and every member (the
// constructor too) raises Error 1001.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {
namespace Abc = PlayerScript::PlayerLibraryAbc;
}  // namespace

Nerith::TaggedValue NetStream::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_NetStream::scriptInitializer(Nerith::ScriptInstance* global,
                                                        Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NetStream::kClassId,
                                       Abc::Script_NetStream::Global::Name::NetStream,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
