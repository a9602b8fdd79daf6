// The compiled bodies of the application's classes: NativeApplication's
// constructor passes to EventDispatcher's, its listener and dispatch
// overrides keep invoke events for later listeners and run the presence
// check while anyone listens for "userIdle", its network changes come
// together into one event, `activate` picks the last visible window,
// and each script defines its class.
#include <algorithm>
#include <optional>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "player/script/ClassBodies.h"
#include "player/script/InvokeReplayRecord.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace ApplicationNames = Abc::NativeApplication::Instance::Name;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

bool isUserIdle(Nerith::String* type) {
    return type != nullptr && type->equalsLatin1("userIdle");
}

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
//     if (type == Event.USER_IDLE) {
//         if (nPresenceListeners == 0) {
//             presenceChangeTimer = new Timer(idleThreshold * 1000);
//             presenceChangeTimer.addEventListener(TimerEvent.TIMER, onCheckForPresenceChange);
//             presenceChangeTimer.start();
//         }
//         nPresenceListeners++;
//     }
//     super.addEventListener(type, listener, useCapture, priority, useWeakReference);
// }
TaggedValue NativeApplication::addEventListener(ScriptInstance* self, Nerith::String* type, ScriptInstance* listener,
                                                bool useCapture, std::int32_t priority, bool useWeakReference,
                                                MethodEnv* env) {
    auto* application = static_cast<NativeApplicationObject*>(self);
    if (application->isQueuedEventType(type))
        InvokeReplayRecord::schedule(application, {type, listener, useCapture, priority, useWeakReference},
                                     application->queuedEvents());
    if (isUserIdle(type)) {
        if (application->presenceListenerCount() == 0) {
            Nerith::CompiledFrame frame(env);
            const TaggedValue timer =
                frame.construct(frame.getDefinition(Abc::Timer::kName), application->get_idleThreshold() * 1000);
            frame.setProperty(ApplicationNames::presenceChangeTimer, self, timer);
            frame.callProperty(Abc::EventDispatcher::Instance::Name::addEventListener, timer, frame.text("timer"),
                               frame.getProperty(ApplicationNames::onCheckForPresenceChange, self));
            frame.callProperty(Abc::Timer::Instance::Name::start, timer);
        }
        application->setPresenceListenerCount(application->presenceListenerCount() + 1);
    }
    // The player watches the network once someone listens for changes.
    if (type != nullptr && type->equalsLatin1("networkChange"))
        static_cast<PlayerAvmCore*>(application->core())->player()->getNetworkChangeMonitor();
    application->EventDispatcherObject::addEventListener(type, listener, useCapture, priority, useWeakReference);
    return Nerith::kUndefinedValue;
}

// override public function removeEventListener(type:String, listener:Function, useCapture:Boolean = false):void {
//     if (type == Event.USER_IDLE) {
//         if (nPresenceListeners == 1) { presenceChangeTimer.stop(); presenceChangeTimer = null; }
//         nPresenceListeners = Math.max(nPresenceListeners - 1, 0);
//     }
//     super.removeEventListener(type, listener, useCapture);
// }
TaggedValue NativeApplication::removeEventListener(ScriptInstance* self, Nerith::String* type,
                                                   ScriptInstance* listener, bool useCapture, MethodEnv* env) {
    auto* application = static_cast<NativeApplicationObject*>(self);
    if (isUserIdle(type)) {
        const int32_t count = application->presenceListenerCount();
        if (count == 1) {
            Nerith::CompiledFrame frame(env);
            const TaggedValue timer = frame.getProperty(ApplicationNames::presenceChangeTimer, self);
            frame.callProperty(Abc::Timer::Instance::Name::stop, timer);
            frame.setProperty(ApplicationNames::presenceChangeTimer, self, Nerith::kNullObjectValue);
        }
        application->setPresenceListenerCount(std::max(count - 1, 0));
    }
    application->EventDispatcherObject::removeEventListener(type, listener, useCapture);
    return Nerith::kUndefinedValue;
}

// private function onCheckForPresenceChange(event:Event):void {
//     var delay:int = (idleThreshold - timeSinceLastUserInput) * 1000;
//     if (bPresenceUserIsIdle && timeSinceLastUserInput < idleThreshold) {
//         bPresenceUserIsIdle = false;
//         dispatchEvent(new Event(Event.USER_PRESENT));
//     } else if (!bPresenceUserIsIdle && timeSinceLastUserInput >= idleThreshold) {
//         bPresenceUserIsIdle = true;
//         dispatchEvent(new Event(Event.USER_IDLE));
//         delay = 500;
//     } else if (bPresenceUserIsIdle) {
//         delay = 500;
//     }
//     if (presenceChangeTimer) presenceChangeTimer.delay = delay < 0 ? idleThreshold * 1000 : delay;
// }
TaggedValue NativeApplication::onCheckForPresenceChange(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    auto* application = static_cast<NativeApplicationObject*>(self);
    Nerith::CompiledFrame frame(env);
    constexpr int32_t kIdleRecheckMilliseconds = 500;
    const int32_t threshold = application->get_idleThreshold();
    const int32_t sinceInput =
        Nerith::aotToInt(frame.getProperty(ApplicationNames::timeSinceLastUserInput, self));
    int32_t delay = (threshold - sinceInput) * 1000;
    const auto dispatch = [&](const char* type) {
        const TaggedValue event = frame.construct(frame.getDefinition(Abc::Event::kName), frame.text(type));
        frame.callProperty(Abc::EventDispatcher::Instance::Name::dispatchEvent, self->toValue(), event);
    };
    if (application->userIsIdle() && sinceInput < threshold) {
        application->setUserIsIdle(false);
        dispatch("userPresent");
    } else if (!application->userIsIdle() && sinceInput >= threshold) {
        application->setUserIsIdle(true);
        dispatch("userIdle");
        delay = kIdleRecheckMilliseconds;
    } else if (application->userIsIdle()) {
        delay = kIdleRecheckMilliseconds;
    }
    const TaggedValue timer = frame.getProperty(ApplicationNames::presenceChangeTimer, self);
    if (Nerith::isObjectValue(timer) && !Nerith::isNull(timer)) {
        // A new delay restarts the timer, which only content may do: the
        // check runs as the application's own code, its root content's.
        auto* core = static_cast<PlayerAvmCore*>(frame.core());
        std::optional<Nerith::CallFrameScope> asApplication;
        if (ScriptPlayer* root = PlayerToplevel::of(self)->getRootContent())
            asApplication.emplace(core, core->newCodeContext(root));
        frame.setProperty(Abc::Timer::Instance::Name::delay, timer, delay < 0 ? threshold * 1000 : delay);
    }
    return Nerith::kUndefinedValue;
}

// public function activate(window:NativeWindow = null):void {
//     var windows:Array = openedWindows;
//     if (windows) {
//         windows = windows.filter(function (item:*, index:int, array:Array):Boolean {
//             return Boolean(item.visible);
//         }, null);
//         if (window == null) window = windows.length ? windows[windows.length - 1] : null;
//     }
//     _activate(window);
// }
TaggedValue NativeApplication::activate(ScriptInstance* self, ScriptInstance* window, MethodEnv* env) {
    Nerith::CompiledFrame frame(env);
    const TaggedValue windows = frame.getProperty(ApplicationNames::openedWindows, self);
    if (Nerith::isObjectValue(windows) && !Nerith::isNull(windows)) {
        // Every window is asked (a null one raises 1009, an undefined one
        // 1010), as the filter would, even when the caller named one.
        TaggedValue lastVisible = Nerith::kNullObjectValue;
        const uint32_t count = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(windows))->getLength();
        for (uint32_t i = 0; i < count; i++) {
            const TaggedValue item = frame.getIndex(windows, int32_t(i));
            if (Nerith::aotToBoolean(frame.getProperty(Abc::NativeWindow::Instance::Name::visible, item)))
                lastVisible = item;
        }
        if (window == nullptr) {
            frame.callProperty(ApplicationNames::_activate, self->toValue(), lastVisible);
            return Nerith::kUndefinedValue;
        }
    }
    frame.callProperty(ApplicationNames::_activate, self->toValue(), window);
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

TaggedValue NativeDragOptions::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_NativeDragOptions::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NativeDragOptions::kClassId,
                                       Abc::Script_NativeDragOptions::Global::Name::NativeDragOptions,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
