// The compiled bodies of SharedObject's remote members: connect, send and
// the fps setter.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/PlayerToplevel.h"
#include "storage/sharedobject/SharedObjectNative.h"
#include "storage/sharedobject/script/SharedObjectObject.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

constexpr int32_t kErrorCannotConnect = 2139;

}  // namespace

// var r = invoke(kConnect, myConnection, params);
// if (!r) throw new Error(2139);
Nerith::TaggedValue SharedObject::connect(Nerith::ScriptInstance* self, Nerith::ScriptInstance* myConnection,
                                          Nerith::String* params, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    const Nerith::TaggedValue result = static_cast<SharedObjectObject*>(self)->invokeConnect(
        myConnection, params != nullptr ? Nerith::stringValue(params) : Nerith::kNullObjectValue);
    if (!self->core()->valueToBoolean(result))
        PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorCannotConnect);
    return Nerith::kUndefinedValue;
}

// The handler name and its arguments go out on the connection.
Nerith::TaggedValue SharedObject::send(Nerith::ScriptInstance* self, Nerith::TaggedValue* rest,
                                       std::uint32_t restCount, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    static_cast<SharedObjectObject*>(self)->sendArguments(rest, restCount);
    return Nerith::kUndefinedValue;
}

// invoke(kSetFps, updatesPerSecond);
Nerith::TaggedValue SharedObject::set_fps(Nerith::ScriptInstance* self, double updatesPerSecond,
                                          Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    Nerith::TaggedValue arguments[1] = {self->core()->doubleToValue(updatesPerSecond)};
    static_cast<SharedObjectObject*>(self)->invoke(kSharedObjectSetFrameRate, arguments, 1);
    return Nerith::kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
