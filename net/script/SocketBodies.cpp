// The compiled bodies of Socket: its constructor, the connect time-out kept
// by a script timer, connect and close around the natives.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/script/SocketObject.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace SocketNames = Abc::Socket::Instance::Name;
namespace TimerNames = Abc::Timer::Instance::Name;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr uint32_t kSocketDefaultTimeoutMs = 20000;
constexpr uint32_t kSocketMinTimeoutMs = 250;

constexpr auto kSocketTimeout = Nerith::slotField<uint32_t, SocketObject>(
    Abc::Socket::Instance::kAnchor, Abc::Socket::Instance::Offset::_timeout);
constexpr auto kSocketTimeoutTimer = Nerith::slotField<ScriptInstance*, SocketObject>(
    Abc::Socket::Instance::kAnchor, Abc::Socket::Instance::Offset::_timeoutTimer);
constexpr auto kSocketTimeoutEvent = Nerith::slotField<ScriptInstance*, SocketObject>(
    Abc::Socket::Instance::kAnchor, Abc::Socket::Instance::Offset::_timeoutEvent);

SocketObject* scriptSocketOf(ScriptInstance* self) {
    return static_cast<SocketObject*>(self);
}

void callSocketTimer(CompiledFrame& frame, ScriptInstance* self, uint32_t name) {
    frame.callProperty(name, frame.value(kSocketTimeoutTimer.get(self)));
}

}  // namespace

// super(); _init(); if (host != null) connect(host, port);
TaggedValue Socket::constructor(ScriptInstance* self, Nerith::String* host, int32_t port, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    frame.callProperty(SocketNames::_init, self->toValue());
    if (host != nullptr)
        frame.callProperty(SocketNames::connect, self->toValue(), host, port);
    return kUndefinedValue;
}

TaggedValue Socket::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// if (_timeoutTimer == null) {
//     _timeout = 20000; _timeoutTimer = new Timer(_timeout, 0);
//     _timeoutTimer.addEventListener("timer", onTimeout, false, 0, false);
// }
TaggedValue Socket::_init(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (kSocketTimeoutTimer.get(self) != nullptr)
        return kUndefinedValue;
    kSocketTimeout.set(self, kSocketDefaultTimeoutMs);
    const TaggedValue timer =
        frame.construct(frame.getDefinition(Abc::Timer::kName), double(kSocketDefaultTimeoutMs), 0);
    kSocketTimeoutTimer.set(self, Nerith::scriptObjectOf(timer));
    frame.callProperty(Abc::EventDispatcher::Instance::Name::addEventListener, timer, frame.text("timer"),
                       frame.getProperty(SocketNames::onTimeout, self), false, 0, false);
    return kUndefinedValue;
}

// _timeoutTimer.stop();
// if (wasCalledByAppContent("qor2.0")) OnError();
// else if (didFailureOccur() || !connected) dispatchEvent(_timeoutEvent);
TaggedValue Socket::onTimeout(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    callSocketTimer(frame, self, TimerNames::stop);
    SocketObject* socket = scriptSocketOf(self);
    if (socket->wasCalledByAppContent(frame.text("qor2.0"))) {
        socket->OnError();
    } else if (socket->didFailureOccur() || !socket->get_connected()) {
        frame.callProperty(Abc::EventDispatcher::Instance::Name::dispatchEvent, self->toValue(),
                           frame.value(kSocketTimeoutEvent.get(self)));
    }
    return kUndefinedValue;
}

// _init();
// _timeoutEvent = new SecurityErrorEvent("securityError", false, false,
//                                        internalGetSecurityErrorMessage(host, port), 0);
// _timeoutTimer.reset(); _timeoutTimer.delay = _timeout; _timeoutTimer.start();
// internalConnect(host, port);
TaggedValue Socket::connect(ScriptInstance* self, Nerith::String* host, int32_t port, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(SocketNames::_init, self->toValue());
    SocketObject* socket = scriptSocketOf(self);
    Nerith::String* message = socket->internalGetSecurityErrorMessage(host, port);
    const TaggedValue event = frame.construct(frame.getDefinition(Abc::SecurityErrorEvent::kName),
                                              frame.text("securityError"), false, false, message, 0);
    kSocketTimeoutEvent.set(self, Nerith::scriptObjectOf(event));
    callSocketTimer(frame, self, TimerNames::reset);
    frame.setProperty(TimerNames::delay, frame.value(kSocketTimeoutTimer.get(self)),
                      double(kSocketTimeout.get(self)));
    callSocketTimer(frame, self, TimerNames::start);
    socket->internalConnect(host, port);
    return kUndefinedValue;
}

// _init(); _timeoutTimer.stop(); _timeoutTimer.reset(); internalClose();
TaggedValue Socket::close(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(SocketNames::_init, self->toValue());
    callSocketTimer(frame, self, TimerNames::stop);
    callSocketTimer(frame, self, TimerNames::reset);
    scriptSocketOf(self)->internalClose();
    return kUndefinedValue;
}

uint32_t Socket::get_timeout(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kSocketTimeout.get(self);
}

// _timeout = value < MIN_TIMEOUT ? MIN_TIMEOUT : value;
TaggedValue Socket::set_timeout(ScriptInstance* self, uint32_t value, MethodEnv* env) {
    CompiledFrame frame(env);
    kSocketTimeout.set(self, value < kSocketMinTimeoutMs ? kSocketMinTimeoutMs : value);
    return kUndefinedValue;
}

TaggedValue Script_Socket::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Socket::kClassId,
                                       Abc::Script_Socket::Global::Name::Socket,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
