// The compiled bodies of NetConnection and NetMonitor: calls and headers go
// to the engine as argument arrays under their command codes, closing is a
// command, and the idle time-out setter checks its value first.
#include <vector>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetMonitorObject.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace ConnectionStatic = Abc::NetConnection::Static;

NetConnectionObject* connectionOf(Nerith::ScriptInstance* self) {
    return static_cast<NetConnectionObject*>(self);
}

Nerith::TaggedValue connectionText(Nerith::String* text) {
    return text != nullptr ? Nerith::stringValue(text) : Nerith::kNullObjectValue;
}

Nerith::TaggedValue connectionObject(Nerith::ScriptInstance* object) {
    return object != nullptr ? object->toValue() : Nerith::kNullObjectValue;
}

// The class's slot area, taken once outside the template: clang 14 cannot
// evaluate the immediate call with a template's offset.
constexpr auto kConnectionStaticSlots = Nerith::slotField<uint32_t, NetConnectionClass>(ConnectionStatic::kAnchor, 0);

template <uint32_t Offset>
void setCode(Nerith::ScriptInstance* self, uint32_t code) {
    Nerith::SlotField<uint32_t>(kConnectionStaticSlots.offset() + Offset).set(self, code);
}

}  // namespace

Nerith::TaggedValue NetConnection::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    return Nerith::kUndefinedValue;
}

// invokeWithArgsArray(kCall, [command, responder].concat(arguments));
Nerith::TaggedValue NetConnection::call(Nerith::ScriptInstance* self, Nerith::String* command,
                                        Nerith::ScriptInstance* responder, Nerith::TaggedValue* rest,
                                        std::uint32_t restCount, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    std::vector<Nerith::TaggedValue> values = {connectionText(command), connectionObject(responder)};
    values.insert(values.end(), rest, rest + restCount);
    Nerith::ArrayObject* arguments = Nerith::ArrayClass::ofToplevel(self->toplevel())
                                         ->newArrayFromValues(values.data(), uint32_t(values.size()));
    connectionOf(self)->invokeWithArgsArray(kNetConnectionCall, arguments);
    return Nerith::kUndefinedValue;
}

// invokeWithArgsArray(kAddHeader, new Array(operation, mustUnderstand, param));
Nerith::TaggedValue NetConnection::addHeader(Nerith::ScriptInstance* self, Nerith::String* operation,
                                             bool mustUnderstand, Nerith::TaggedValue param,
                                             Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    const Nerith::TaggedValue values[3] = {connectionText(operation), Nerith::booleanValue(mustUnderstand),
                                           param};
    Nerith::ArrayObject* arguments =
        Nerith::ArrayClass::ofToplevel(self->toplevel())->newArrayFromValues(values, 3);
    connectionOf(self)->invokeWithArgsArray(kNetConnectionAddHeader, arguments);
    return Nerith::kUndefinedValue;
}

// invoke(kClose);
Nerith::TaggedValue NetConnection::close(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    connectionOf(self)->invoke(kNetConnectionClose, nullptr, 0);
    return Nerith::kUndefinedValue;
}

// if (timeout < 0) Error.throwError(RangeError, 2006); _SetHTTPIdleTimeout(timeout);
Nerith::TaggedValue NetConnection::set_httpIdleTimeout(Nerith::ScriptInstance* self, double timeout,
                                                       Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    if (timeout < 0)
        PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassRangeError,
                                                          Nerith::kErrorIndexOutOfBounds);
    connectionOf(self)->_SetHTTPIdleTimeout(timeout);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetConnection::classInitializer(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    setCode<ConnectionStatic::Offset::kConnect>(self, 0);
    setCode<ConnectionStatic::Offset::kClose>(self, 1);
    setCode<ConnectionStatic::Offset::kCall>(self, 2);
    setCode<ConnectionStatic::Offset::kAddHeader>(self, 3);
    setCode<ConnectionStatic::Offset::kGetConnectedProxyType>(self, 4);
    setCode<ConnectionStatic::Offset::kGetUsingTLS>(self, 5);
    setCode<ConnectionStatic::Offset::kGetProtocol>(self, 6);
    setCode<ConnectionStatic::Offset::kGetNearID>(self, 7);
    setCode<ConnectionStatic::Offset::kGetFarID>(self, 8);
    setCode<ConnectionStatic::Offset::kGetNearNonce>(self, 9);
    setCode<ConnectionStatic::Offset::kGetFarNonce>(self, 10);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue Script_NetConnection::scriptInitializer(Nerith::ScriptInstance* global,
                                                            Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NetConnection::kClassId,
                                       Abc::Script_NetConnection::Global::Name::NetConnection,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

Nerith::TaggedValue NetMonitor::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetMonitor::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_NetMonitor::scriptInitializer(Nerith::ScriptInstance* global,
                                                         Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NetMonitor::kClassId,
                                       Abc::Script_NetMonitor::Global::Name::NetMonitor,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
