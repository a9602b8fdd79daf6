// The compiled bodies of ExternalInterface: its class and script
// initializers and its public calls, which need a container (the player
// installs none: Error 2067), with the wrapper addCallback registers.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "extensions/ExternalInterfaceClass.h"
#include "player/script/ClassBodies.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace WrapperSlots = PlayerLibraryAbc::ExternalInterface::Activation::static_addCallback;
constexpr auto kWrappedClosure =
    Nerith::slotField<Nerith::ScriptInstance*>(WrapperSlots::kAnchor, WrapperSlots::Offset::closure);

}  // namespace

// The class makes no instances; a subclass's super() call lands here.
Nerith::TaggedValue ExternalInterface::constructor(Nerith::ScriptInstance* self, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    frame.constructSuper(self);
    return Nerith::kUndefinedValue;
}

Nerith::TaggedValue ExternalInterface::classInitializer(Nerith::ScriptInstance*, Nerith::MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// if (!available) Error.throwError(Error, 2067, ...);
// _initJS(); ... (ExternalInterfaceClass::callContainer)
Nerith::TaggedValue ExternalInterface::static_call(Nerith::ScriptInstance* receiver, Nerith::String* functionName,
                                                   Nerith::TaggedValue* rest, std::uint32_t restCount,
                                                   Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    auto* cls = static_cast<ExternalInterfaceClass*>(receiver);
    cls->checkAvailable();
    return cls->callContainer(functionName, rest, restCount);
}

// if (!available) Error.throwError(Error, 2067, ...);
// _initJS();
// _addCallback(functionName, function (request:String, args:Array):String {
//     return _callIn(closure, request, args); }, closure == null);
Nerith::TaggedValue ExternalInterface::static_addCallback(Nerith::ScriptInstance* receiver,
                                                          Nerith::String* functionName,
                                                          Nerith::ScriptInstance* closure, Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    auto* cls = static_cast<ExternalInterfaceClass*>(receiver);
    cls->checkAvailable();
    cls->_initJS();
    const bool hasNullCallback = closure == nullptr;
    Nerith::ScriptInstance* activation = Nerith::aotNewActivation(env);
    kWrappedClosure.set(activation, closure);
    Nerith::ScopeStack<2> scopes;
    scopes.push(receiver);
    scopes.push(activation);
    Nerith::ScriptInstance* wrapper =
        Nerith::newFunction(frame, PlayerLibraryAbc::ExternalInterface::Method::static_addCallback_function1, scopes);
    cls->_addCallback(functionName, wrapper, hasNullCallback);
    return Nerith::kUndefinedValue;
}

// function (request:String, args:Array):String { return _callIn(closure, request, args); }
Nerith::String* ExternalInterface::static_addCallback_function1(Nerith::TaggedValue, Nerith::String* request,
                                                                Nerith::ScriptInstance* args,
                                                                Nerith::MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    Nerith::ScriptInstance* activation = Nerith::scriptObjectOf(frame.capturedScope(0));
    auto* cls = static_cast<ExternalInterfaceClass*>(Nerith::scriptObjectOf(frame.capturedScope(1)));
    return cls->_callIn(kWrappedClosure.get(activation), request, args);
}

Nerith::TaggedValue Script_ExternalInterface::scriptInitializer(Nerith::ScriptInstance* global,
                                                                Nerith::MethodEnv* env) {
    return classbodies::defineOneClass(
        global, PlayerLibraryAbc::ExternalInterface::kClassId,
        PlayerLibraryAbc::Script_ExternalInterface::Global::Name::ExternalInterface,
        {PlayerLibraryAbc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
