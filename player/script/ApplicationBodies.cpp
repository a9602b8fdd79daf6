// The compiled bodies of the application's classes: NativeApplication's
// constructor passes to EventDispatcher's, its listener and dispatch
// overrides keep invoke events for later listeners, its network changes
// come together into one event, Clipboard's and
// NativeDragOptions' wait for the native extensions (pending), and each
// script defines its class.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/InvokeReplayRecord.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayObject.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace ApplicationNames = Abc::NativeApplication::Instance::Name;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

}  // namespace

TaggedValue NativeApplication::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

// override public function addEventListener(type:String, listener:Function, useCapture:Boolean = false,
//                                           priority:int = 0, useWeakReference:Boolean = false):void {
//     if (type == InvokeEvent.INVOKE || type == BrowserInvokeEvent.BROWSER_INVOKE) {
//         var events:Array = queuedEvents.concat();
//         var timer:Timer = new Timer(0, 1);
//         timer.addEventListener(TimerEvent.TIMER, function (e:TimerEvent):void {
//             var replay:EventDispatcher = new EventDispatcher(this);
//             replay.addEventListener(type, listener, useCapture, priority, useWeakReference);
//             for each (var event:Event in events) replay.dispatchEvent(event);
//             replay.removeEventListener(type, listener, useCapture);
//         });
//         timer.start();
//     }
//     super.addEventListener(type, listener, useCapture, priority, useWeakReference);
// }
TaggedValue NativeApplication::addEventListener(ScriptInstance* self, Nerith::String* type, ScriptInstance* listener,
                                                bool useCapture, std::int32_t priority, bool useWeakReference,
                                                MethodEnv*) {
    auto* application = static_cast<NativeApplicationObject*>(self);
    if (application->isQueuedEventType(type))
        InvokeReplayRecord::schedule(application, {type, listener, useCapture, priority, useWeakReference},
                                     application->queuedEvents());
    application->EventDispatcherObject::addEventListener(type, listener, useCapture, priority, useWeakReference);
    return Nerith::kUndefinedValue;
}

// override public function dispatchEvent(event:Event):Boolean {
//     if (event.type == InvokeEvent.INVOKE || event.type == BrowserInvokeEvent.BROWSER_INVOKE)
//         queuedEvents.push(event);
//     return super.dispatchEvent(event);
// }
bool NativeApplication::dispatchEvent(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    auto* application = static_cast<NativeApplicationObject*>(self);
    if (event != nullptr && application->isQueuedEventType(static_cast<EventObject*>(event)->type())) {
        const TaggedValue value = event->toValue();
        application->queuedEvents()->push(&value, 1);
    }
    return EventDispatcher::dispatchEvent(self, event, env);
}

// const DELAY:int = 2000;
// if (networkChangeTimer) { networkChangeTimer.delay = DELAY; return; }
// networkChangeTimer = new Timer(DELAY, 1);
// networkChangeTimer.addEventListener(TimerEvent.TIMER, function (event:Event):void {
//     networkChangeTimer = null;
//     dispatchEvent(new Event(Event.NETWORK_CHANGE, false, false));
// });
// networkChangeTimer.start();
TaggedValue NativeApplication::onNetworkChange(ScriptInstance* self, MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    constexpr int32_t kDelay = 2000;
    const TaggedValue running = frame.getProperty(ApplicationNames::networkChangeTimer, self);
    if (Nerith::isObjectValue(running) && !Nerith::isNull(running)) {
        frame.setProperty(Abc::Timer::Instance::Name::delay, running, kDelay);
        return Nerith::kUndefinedValue;
    }
    const TaggedValue timer = frame.construct(frame.getDefinition(Abc::Timer::kName), kDelay, 1);
    frame.setProperty(ApplicationNames::networkChangeTimer, self, timer);
    Nerith::ScopeStack<1> scopes;
    scopes.push(self);
    ScriptInstance* listener = Nerith::newFunction(frame, Abc::NativeApplication::Method::onNetworkChange_function1, scopes);
    frame.callProperty(Abc::EventDispatcher::Instance::Name::addEventListener, timer, frame.text("timer"), listener);
    frame.callProperty(Abc::Timer::Instance::Name::start, timer);
    return Nerith::kUndefinedValue;
}

TaggedValue NativeApplication::onNetworkChange_function1(TaggedValue, ScriptInstance*, MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    ScriptInstance* application = Nerith::scriptObjectOf(frame.capturedScope(0));
    frame.setProperty(ApplicationNames::networkChangeTimer, application, Nerith::kNullObjectValue);
    const TaggedValue event =
        frame.construct(frame.getDefinition(Abc::Event::kName), frame.text("networkChange"), false, false);
    frame.callProperty(Abc::EventDispatcher::Instance::Name::dispatchEvent, application->toValue(), event);
    return Nerith::kUndefinedValue;
}

TaggedValue NativeApplication::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NativeApplication::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NativeApplication::kClassId,
                                       Abc::Script_NativeApplication::Global::Name::NativeApplication,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

TaggedValue Clipboard::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Clipboard::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Clipboard::kClassId,
                                       Abc::Script_Clipboard::Global::Name::Clipboard,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue NativeDragOptions::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NativeDragOptions::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NativeDragOptions::kClassId,
                                       Abc::Script_NativeDragOptions::Global::Name::NativeDragOptions,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
