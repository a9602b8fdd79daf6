// The compiled bodies of DatagramSocket: its constructor.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/script/DatagramSocketObject.h"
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

// super(); _init();
TaggedValue DatagramSocket::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    static_cast<DatagramSocketObject*>(self)->_init();
    return kUndefinedValue;
}

TaggedValue DatagramSocket::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_DatagramSocket::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::DatagramSocket::kClassId,
                                       Abc::Script_DatagramSocket::Global::Name::DatagramSocket,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
