// The compiled bodies of XMLSocket: a private Socket does the connection
// work; its events are dispatched again and its bytes framed into messages.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/script/SocketObject.h"
#include "net/script/XMLSocketObject.h"
#include "player/script/ClassBodies.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/library/e4x/XMLClass.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace XMLSocketNames = Abc::XMLSocket::Instance::Name;
namespace InternalSocketNames = Abc::Socket::Instance::Name;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr auto kInternalSocket = Nerith::slotField<ScriptInstance*, XMLSocketObject>(
    Abc::XMLSocket::Instance::kAnchor, Abc::XMLSocket::Instance::Offset::_internalSocket);

// The private Socket; TypeError 1009 when there is none.
TaggedValue internalSocketOf(CompiledFrame& frame, ScriptInstance* self) {
    ScriptInstance* socket = kInternalSocket.get(self);
    if (socket == nullptr)
        frame.toplevel()->throwTypeError(Nerith::kErrorNullObjectReference);
    return socket->toValue();
}

}  // namespace

// super(); _internalSocket = new Socket(host, port);
// "close", "connect", "ioError", "securityError" -> reflectEvent;
// "socketData" -> scanAndSendEvent.
TaggedValue XMLSocket::constructor(ScriptInstance* self, Nerith::String* host, int32_t port, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    const TaggedValue socket = frame.construct(frame.getDefinition(Abc::Socket::kName), host, port);
    kInternalSocket.set(self, Nerith::scriptObjectOf(socket));
    const TaggedValue reflect = frame.getProperty(XMLSocketNames::reflectEvent, self);
    for (const char* type : {"close", "connect", "ioError", "securityError"})
        frame.callProperty(Abc::EventDispatcher::Instance::Name::addEventListener, socket, frame.text(type),
                           reflect, false, 0, false);
    frame.callProperty(Abc::EventDispatcher::Instance::Name::addEventListener, socket,
                       frame.text("socketData"), frame.getProperty(XMLSocketNames::scanAndSendEvent, self),
                       false, 0, false);
    return kUndefinedValue;
}

TaggedValue XMLSocket::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue XMLSocket::connect(ScriptInstance* self, Nerith::String* host, int32_t port, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(InternalSocketNames::connect, internalSocketOf(frame, self), host, port);
    return kUndefinedValue;
}

// if (object == null) throw TypeError 1009 (1010 for undefined);
// text = object is XML ? object.toXMLString() : object.toString();
// _internalSocket.writeUTFBytes(String(text)); writeByte(0); flush();
TaggedValue XMLSocket::send(ScriptInstance* self, TaggedValue object, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue socket = internalSocketOf(frame, self);
    Nerith::Toplevel* toplevel = frame.toplevel();
    if (Nerith::isNullOrUndefined(object))
        toplevel->throwTypeError(Nerith::isNull(object) ? Nerith::kErrorNullObjectReference
                                                        : Nerith::kErrorUndefinedTermHasNoProperties);
    const char* method = Nerith::XMLObject::isXML(frame.core(), object) ? "toXMLString" : "toString";
    TaggedValue receiver[] = {object};
    const TaggedValue text =
        toplevel->callValue(toplevel->getPublicProperty(object, frame.text(method)), 0, receiver);
    auto* internal = static_cast<SocketObject*>(Nerith::scriptObjectOf(socket));
    internal->writeUTFBytes(frame.core()->valueToString(text));
    internal->writeByte(0);
    internal->flush();
    return kUndefinedValue;
}

TaggedValue XMLSocket::close(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(InternalSocketNames::close, internalSocketOf(frame, self));
    return kUndefinedValue;
}

bool XMLSocket::get_connected(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return static_cast<SocketObject*>(Nerith::scriptObjectOf(internalSocketOf(frame, self)))->get_connected();
}

int32_t XMLSocket::get_timeout(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return int32_t(frame.core()->valueToNumber(
        frame.getProperty(InternalSocketNames::timeout, internalSocketOf(frame, self))));
}

TaggedValue XMLSocket::set_timeout(ScriptInstance* self, int32_t value, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.setProperty(InternalSocketNames::timeout, internalSocketOf(frame, self), uint32_t(value));
    return kUndefinedValue;
}

// dispatchEvent(event);
TaggedValue XMLSocket::reflectEvent(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(Abc::EventDispatcher::Instance::Name::dispatchEvent, self->toValue(),
                       frame.value(event));
    return kUndefinedValue;
}

// Every byte the Socket holds is read; each zero byte ends a message.
TaggedValue XMLSocket::scanAndSendEvent(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* socket = static_cast<SocketObject*>(Nerith::scriptObjectOf(internalSocketOf(frame, self)));
    static_cast<XMLSocketObject*>(self)->receiveFrom(*socket);
    return kUndefinedValue;
}

TaggedValue Script_XMLSocket::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::XMLSocket::kClassId,
                                       Abc::Script_XMLSocket::Global::Name::XMLSocket,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
