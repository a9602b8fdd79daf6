// The compiled bodies of NetStream and NetStreamPlayOptions: the creation
// call to the server, public commands as named remote calls on the stream,
// and the engine's properties read and written through numbered commands.
#include <vector>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/script/NetStreamObject.h"
#include "net/script/NetStreamOperation.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/objects/ObjectClass.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace StreamStatic = Abc::NetStream::Static;
namespace StreamNames = Abc::NetStream::Instance::Name;
namespace PlayOptionSlots = Abc::NetStreamPlayOptions::Instance;

constexpr const char* kServerPeerID = "connectToQTL";

NetStreamObject* streamOf(Nerith::ScriptInstance* self) {
    return static_cast<NetStreamObject*>(self);
}

Nerith::TaggedValue streamText(Nerith::String* text) {
    return text != nullptr ? Nerith::stringValue(text) : Nerith::kNullObjectValue;
}

Nerith::TaggedValue streamObject(Nerith::ScriptInstance* object) {
    return object != nullptr ? object->toValue() : Nerith::kNullObjectValue;
}

Nerith::TaggedValue invokeCommand(Nerith::ScriptInstance* self, uint32_t code,
                                  std::initializer_list<Nerith::TaggedValue> args = {}) {
    std::vector<Nerith::TaggedValue> values(args);
    return streamOf(self)->invoke(code, values.data(), uint32_t(values.size()));
}

double numberCommand(Nerith::ScriptInstance* self, uint32_t code) {
    return self->core()->valueToNumber(invokeCommand(self, code));
}

uint32_t unsignedCommand(Nerith::ScriptInstance* self, uint32_t code) {
    return uint32_t(self->core()->valueToInt32(invokeCommand(self, code)));
}

// call(this, command, null, args...): a remote call of the named command on
// this stream.
void remoteCall(Nerith::ScriptInstance* self, const char* command,
                std::initializer_list<Nerith::TaggedValue> args) {
    std::vector<Nerith::TaggedValue> values = {
        self->toValue(), Nerith::stringValue(self->core()->internCString(command)), Nerith::kNullObjectValue};
    values.insert(values.end(), args.begin(), args.end());
    Nerith::ArrayObject* array = Nerith::ArrayClass::ofToplevel(self->toplevel())
                                     ->newArrayFromValues(values.data(), uint32_t(values.size()));
    streamOf(self)->invokeWithArgsArray(NetStreamOperation::kCall, array);
}

// connection.call("createStream", new Responder(onResult, onStatus));
void askForStream(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* self,
                  Nerith::ScriptInstance* connection) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    const Nerith::TaggedValue responder = frame.construct(
        toplevel->playerClass(Abc::Responder::kClassId)->toValue(),
        frame.getProperty(StreamNames::onResult, self), frame.getProperty(StreamNames::onStatus, self));
    frame.callProperty(Abc::NetConnection::Instance::Name::call, connection->toValue(),
                       frame.text("createStream"), responder);
}

// The pause commands carry the stream's time in milliseconds, read first.
void pauseCall(Nerith::CompiledFrame& frame, Nerith::ScriptInstance* self, Nerith::TaggedValue flag) {
    const double time = frame.callGetter<double>(StreamNames::time, self);
    remoteCall(self, "pause", {flag, self->core()->doubleToValue(time * 1000)});
}

template <uint32_t Offset, class T>
void setStatic(Nerith::ScriptInstance* self, T value) {
    Nerith::slotField<T, NetStreamClass>(StreamStatic::kAnchor, Offset).set(self, value);
}

}  // namespace

Nerith::TaggedValue NetStream::constructor(Nerith::ScriptInstance* self, Nerith::ScriptInstance* connection,
                                           Nerith::String* peerID, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    streamOf(self)->ctor(connection, peerID);
    if (peerID != nullptr && peerID->equalsLatin1(kServerPeerID))
        askForStream(frame, self, connection);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::publish(Nerith::ScriptInstance* self, Nerith::String* name,
                                       Nerith::String* type, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    if (type != nullptr && type->length() != 0)
        remoteCall(self, "publish", {streamText(name), Nerith::stringValue(type)});
    else
        remoteCall(self, "publish", {streamText(name)});
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::seek(Nerith::ScriptInstance* self, double offset, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    remoteCall(self, "seek", {self->core()->doubleToValue(offset * 1000)});
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::pause(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    pauseCall(frame, self, Nerith::kTrueValue);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::resume(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    pauseCall(frame, self, Nerith::kFalseValue);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::togglePause(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    pauseCall(frame, self, Nerith::kUndefinedValue);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::receiveAudio(Nerith::ScriptInstance* self, bool flag, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    remoteCall(self, "receiveAudio", {Nerith::booleanValue(flag)});
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::receiveVideo(Nerith::ScriptInstance* self, bool flag, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    remoteCall(self, "receiveVideo", {Nerith::booleanValue(flag)});
    return Nerith::kUndefinedValue;
}

// The same remote command as receiveVideo, with a rate for a flag.
Nerith::TaggedValue NetStream::receiveVideoFPS(Nerith::ScriptInstance* self, double FPS,
                                               Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    remoteCall(self, "receiveVideo", {self->core()->doubleToValue(FPS)});
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::step(Nerith::ScriptInstance* self, std::int32_t frames,
                                    Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    invokeCommand(self, NetStreamOperation::kStep,
                  {self->toValue(), Nerith::stringValue(frame.text("step")), Nerith::kNullObjectValue,
                   self->core()->intToValue(frames)});
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::send(Nerith::ScriptInstance* self, Nerith::String* handlerName,
                                    Nerith::TaggedValue* rest, std::uint32_t restCount,
                                    Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    std::vector<Nerith::TaggedValue> values = {streamText(handlerName)};
    values.insert(values.end(), rest, rest + restCount);
    Nerith::ArrayObject* array = Nerith::ArrayClass::ofToplevel(self->toplevel())
                                     ->newArrayFromValues(values.data(), uint32_t(values.size()));
    streamOf(self)->invokeWithArgsArray(NetStreamOperation::kSend, array);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::attachAudio(Nerith::ScriptInstance* self, Nerith::ScriptInstance* microphone,
                                           Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    invokeCommand(self, NetStreamOperation::kAttachAudio, {streamObject(microphone)});
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::attachCamera(Nerith::ScriptInstance* self, Nerith::TaggedValue theCamera,
                                            std::int32_t snapshotMilliseconds, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    invokeCommand(self, NetStreamOperation::kAttachVideo,
                  {theCamera, self->core()->intToValue(snapshotMilliseconds)});
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::close(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    invokeCommand(self, NetStreamOperation::kClose);
    return Nerith::kUndefinedValue;
}

// The engine is told first; a null connection fails only after it.
Nerith::TaggedValue NetStream::attach(Nerith::ScriptInstance* self, Nerith::ScriptInstance* connection,
                                      Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    invokeCommand(self, NetStreamOperation::kAttach, {self->toValue(), streamObject(connection)});
    if (connection == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    askForStream(frame, self, connection);
    return Nerith::kUndefinedValue;
}

bool NetStream::onPeerConnect(Nerith::ScriptInstance*, Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return true;
}

double NetStream::get_time(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return numberCommand(self, NetStreamOperation::kGetTime);
}

double NetStream::get_currentFPS(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return numberCommand(self, NetStreamOperation::kGetCurrentFps);
}

double NetStream::get_bufferLength(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return numberCommand(self, NetStreamOperation::kGetBufferLength);
}

double NetStream::get_liveDelay(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return numberCommand(self, NetStreamOperation::kGetLiveDelay);
}

std::uint32_t NetStream::get_bytesLoaded(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return unsignedCommand(self, NetStreamOperation::kGetBytesLoaded);
}

std::uint32_t NetStream::get_bytesTotal(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return unsignedCommand(self, NetStreamOperation::kGetBytesTotal);
}

std::uint32_t NetStream::get_decodedFrames(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return unsignedCommand(self, NetStreamOperation::kGetTotalFrames);
}

std::uint32_t NetStream::get_videoCodec(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return unsignedCommand(self, NetStreamOperation::kGetVideoCodecID);
}

std::uint32_t NetStream::get_audioCodec(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return unsignedCommand(self, NetStreamOperation::kGetAudioCodecID);
}

double NetStream::get_bufferTime(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return numberCommand(self, NetStreamOperation::kGetBufferTime);
}

Nerith::TaggedValue NetStream::set_bufferTime(Nerith::ScriptInstance* self, double bufferTime,
                                              Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    invokeCommand(self, NetStreamOperation::kSetBufferTime, {self->core()->doubleToValue(bufferTime)});
    return Nerith::kUndefinedValue;
}

double NetStream::get_maxPauseBufferTime(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return numberCommand(self, NetStreamOperation::kGetMaxPauseBufferTime);
}

Nerith::TaggedValue NetStream::set_maxPauseBufferTime(Nerith::ScriptInstance* self, double pauseBufferTime,
                                                      Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    invokeCommand(self, NetStreamOperation::kSetMaxPauseBufferTime, {self->core()->doubleToValue(pauseBufferTime)});
    return Nerith::kUndefinedValue;
}

double NetStream::get_bufferTimeMax(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return numberCommand(self, NetStreamOperation::kGetBufferTimeMax);
}

Nerith::TaggedValue NetStream::set_bufferTimeMax(Nerith::ScriptInstance* self, double bufferTimeMax,
                                                 Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    invokeCommand(self, NetStreamOperation::kSetBufferTimeMax, {self->core()->doubleToValue(bufferTimeMax)});
    return Nerith::kUndefinedValue;
}

double NetStream::get_backBufferTime(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return numberCommand(self, NetStreamOperation::kGetBackBufferTime);
}

Nerith::TaggedValue NetStream::set_backBufferTime(Nerith::ScriptInstance* self, double backBufferTime,
                                                  Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    invokeCommand(self, NetStreamOperation::kSetBackBufferTime, {self->core()->doubleToValue(backBufferTime)});
    return Nerith::kUndefinedValue;
}

double NetStream::get_backBufferLength(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return numberCommand(self, NetStreamOperation::kGetBackBufferLength);
}

bool NetStream::get_inBufferSeek(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    return Nerith::AvmCore::valueToBoolean(invokeCommand(self, NetStreamOperation::kGetInBufferSeek));
}

Nerith::TaggedValue NetStream::set_inBufferSeek(Nerith::ScriptInstance* self, bool value,
                                                Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    invokeCommand(self, NetStreamOperation::kSetInBufferSeek, {Nerith::booleanValue(value)});
    return Nerith::kUndefinedValue;
}

// dispatchEvent(new NetStatusEvent("status", false, false, info)), undefined
// made null.
Nerith::TaggedValue NetStream::onStatus(Nerith::ScriptInstance* self, Nerith::TaggedValue info,
                                        Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    const Nerith::TaggedValue event =
        frame.construct(PlayerToplevel::of(self)->playerClass(Abc::NetStatusEvent::kClassId)->toValue(),
                        frame.text("status"), Nerith::kFalseValue, Nerith::kFalseValue,
                        info == Nerith::kUndefinedValue ? Nerith::kNullObjectValue : info);
    frame.callProperty(Abc::EventDispatcher::Instance::Name::dispatchEvent, self->toValue(), event);
    return Nerith::kUndefinedValue;
}

// invokeWithArgsArray(NetStreamOperation::kCall, [stream, command, responder].concat(arguments));
Nerith::TaggedValue NetStream::call(Nerith::ScriptInstance* self, Nerith::ScriptInstance* stream,
                                    Nerith::String* command, Nerith::ScriptInstance* responder,
                                    Nerith::TaggedValue* rest, std::uint32_t restCount,
                                    Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    std::vector<Nerith::TaggedValue> values = {streamObject(stream), streamText(command),
                                               streamObject(responder)};
    values.insert(values.end(), rest, rest + restCount);
    Nerith::ArrayObject* array = Nerith::ArrayClass::ofToplevel(self->toplevel())
                                     ->newArrayFromValues(values.data(), uint32_t(values.size()));
    streamOf(self)->invokeWithArgsArray(NetStreamOperation::kCall, array);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStream::static_createOnPlayStatusCompleteObject(Nerith::ScriptInstance* self,
                                                                       Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    Nerith::Toplevel* toplevel = self->toplevel();
    const Nerith::TaggedValue object = toplevel->objectClass()->constructNoArguments()->toValue();
    toplevel->setPublicProperty(object, frame.text("level"), Nerith::stringValue(frame.text("status")));
    toplevel->setPublicProperty(object, frame.text("code"),
                                Nerith::stringValue(frame.text("NetStream.Play.Complete")));
    return object;
}

Nerith::TaggedValue NetStream::classInitializer(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    setStatic<StreamStatic::Offset::kClose>(self, 0u);
    setStatic<StreamStatic::Offset::kAttachAudio>(self, 1u);
    setStatic<StreamStatic::Offset::kAttachVideo>(self, 2u);
    setStatic<StreamStatic::Offset::kSend>(self, 3u);
    setStatic<StreamStatic::Offset::kSetBufferTime>(self, 4u);
    setStatic<StreamStatic::Offset::kCall>(self, 202u);
    setStatic<StreamStatic::Offset::kGetTime>(self, 300u);
    setStatic<StreamStatic::Offset::kGetCurrentFps>(self, 301u);
    setStatic<StreamStatic::Offset::kGetBufferTime>(self, 302u);
    setStatic<StreamStatic::Offset::kGetBufferLength>(self, 303u);
    setStatic<StreamStatic::Offset::kGetLiveDelay>(self, 304u);
    setStatic<StreamStatic::Offset::kGetBytesLoaded>(self, 305u);
    setStatic<StreamStatic::Offset::kGetBytesTotal>(self, 306u);
    setStatic<StreamStatic::Offset::kGetTotalFrames>(self, 307u);
    setStatic<StreamStatic::Offset::kSetTotalFrames>(self, 308u);
    setStatic<StreamStatic::Offset::kGetVideoCodecID>(self, 311u);
    setStatic<StreamStatic::Offset::kSetVideoCodecID>(self, 312u);
    setStatic<StreamStatic::Offset::kGetAudioCodecID>(self, 313u);
    setStatic<StreamStatic::Offset::kSetAudioCodecID>(self, 314u);
    setStatic<StreamStatic::Offset::kGetFarID>(self, 340u);
    setStatic<StreamStatic::Offset::kGetNearNonce>(self, 341u);
    setStatic<StreamStatic::Offset::kGetFarNonce>(self, 342u);
    setStatic<StreamStatic::Offset::kGetInfo>(self, 343u);
    setStatic<StreamStatic::Offset::kGetMulticastInfo>(self, 344u);
    setStatic<StreamStatic::Offset::kAttach>(self, 345u);
    setStatic<StreamStatic::Offset::kGetMaxPauseBufferTime>(self, 400u);
    setStatic<StreamStatic::Offset::kSetMaxPauseBufferTime>(self, 401u);
    setStatic<StreamStatic::Offset::kGetBufferTimeMax>(self, 410u);
    setStatic<StreamStatic::Offset::kSetBufferTimeMax>(self, 411u);
    setStatic<StreamStatic::Offset::kGetBackBufferTime>(self, 450u);
    setStatic<StreamStatic::Offset::kSetBackBufferTime>(self, 451u);
    setStatic<StreamStatic::Offset::kGetBackBufferLength>(self, 452u);
    setStatic<StreamStatic::Offset::kStep>(self, 453u);
    setStatic<StreamStatic::Offset::kGetInBufferSeek>(self, 454u);
    setStatic<StreamStatic::Offset::kSetInBufferSeek>(self, 455u);
    setStatic<StreamStatic::Offset::DIRECT_CONNECTIONS>(self, frame.text("directConnections"));
    setStatic<StreamStatic::Offset::CONNECT_TO_QTL>(self, frame.text(kServerPeerID));
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue Script_NetStream::scriptInitializer(Nerith::ScriptInstance* global,
                                                        Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NetStream::kClassId,
                                       Abc::Script_NetStream::Global::Name::NetStream,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- NetStreamPlayOptions ----

Nerith::TaggedValue NetStreamPlayOptions::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    Nerith::slotField<double, EventDispatcherObject>(PlayOptionSlots::kAnchor, PlayOptionSlots::Offset::start)
        .set(self, -2);
    Nerith::slotField<double, EventDispatcherObject>(PlayOptionSlots::kAnchor, PlayOptionSlots::Offset::len)
        .set(self, -1);
    Nerith::slotField<double, EventDispatcherObject>(PlayOptionSlots::kAnchor, PlayOptionSlots::Offset::offset)
        .set(self, -1);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue NetStreamPlayOptions::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

Nerith::TaggedValue Script_NetStreamPlayOptions::scriptInitializer(Nerith::ScriptInstance* global,
                                                                   Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NetStreamPlayOptions::kClassId,
                                       Abc::Script_NetStreamPlayOptions::Global::Name::NetStreamPlayOptions,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
