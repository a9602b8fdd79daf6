// The compiled bodies of Event, EventPhase, IEventDispatcher and
// EventDispatcher: their constructors, the class initializers that store the
// constants, the text form of events, clone, and dispatchEvent, which
// clones an event that was dispatched before.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/CoreLibraryBodies.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

consteval Nerith::SlotField<Nerith::String*> kEventConstant(std::uint32_t offset) {
    return Nerith::slotField<Nerith::String*, EventClass>(Abc::Event::Static::kAnchor, offset);
}

struct TypeConstant {
    Nerith::SlotField<Nerith::String*> slot;
    const char* text;
};

namespace EventStatic = Abc::Event::Static;
constexpr TypeConstant kEventTypes[] = {
    {kEventConstant(EventStatic::Offset::ACTIVATE), "activate"},
    {kEventConstant(EventStatic::Offset::ADDED), "added"},
    {kEventConstant(EventStatic::Offset::ADDED_TO_STAGE), "addedToStage"},
    {kEventConstant(EventStatic::Offset::CANCEL), "cancel"},
    {kEventConstant(EventStatic::Offset::CHANGE), "change"},
    {kEventConstant(EventStatic::Offset::CLEAR), "clear"},
    {kEventConstant(EventStatic::Offset::CLOSE), "close"},
    {kEventConstant(EventStatic::Offset::COMPLETE), "complete"},
    {kEventConstant(EventStatic::Offset::CONNECT), "connect"},
    {kEventConstant(EventStatic::Offset::COPY), "copy"},
    {kEventConstant(EventStatic::Offset::CUT), "cut"},
    {kEventConstant(EventStatic::Offset::DEACTIVATE), "deactivate"},
    {kEventConstant(EventStatic::Offset::ENTER_FRAME), "enterFrame"},
    {kEventConstant(EventStatic::Offset::FRAME_CONSTRUCTED), "frameConstructed"},
    {kEventConstant(EventStatic::Offset::EXIT_FRAME), "exitFrame"},
    {kEventConstant(EventStatic::Offset::FRAME_LABEL), "frameLabel"},
    {kEventConstant(EventStatic::Offset::ID3), "id3"},
    {kEventConstant(EventStatic::Offset::INIT), "init"},
    {kEventConstant(EventStatic::Offset::MOUSE_LEAVE), "mouseLeave"},
    {kEventConstant(EventStatic::Offset::OPEN), "open"},
    {kEventConstant(EventStatic::Offset::PASTE), "paste"},
    {kEventConstant(EventStatic::Offset::REMOVED), "removed"},
    {kEventConstant(EventStatic::Offset::REMOVED_FROM_STAGE), "removedFromStage"},
    {kEventConstant(EventStatic::Offset::RENDER), "render"},
    {kEventConstant(EventStatic::Offset::RESIZE), "resize"},
    {kEventConstant(EventStatic::Offset::SCROLL), "scroll"},
    {kEventConstant(EventStatic::Offset::TEXT_INTERACTION_MODE_CHANGE), "textInteractionModeChange"},
    {kEventConstant(EventStatic::Offset::SELECT), "select"},
    {kEventConstant(EventStatic::Offset::SELECT_ALL), "selectAll"},
    {kEventConstant(EventStatic::Offset::SOUND_COMPLETE), "soundComplete"},
    {kEventConstant(EventStatic::Offset::TAB_CHILDREN_CHANGE), "tabChildrenChange"},
    {kEventConstant(EventStatic::Offset::TAB_ENABLED_CHANGE), "tabEnabledChange"},
    {kEventConstant(EventStatic::Offset::TAB_INDEX_CHANGE), "tabIndexChange"},
    {kEventConstant(EventStatic::Offset::UNLOAD), "unload"},
    {kEventConstant(EventStatic::Offset::FULLSCREEN), "fullScreen"},
    {kEventConstant(EventStatic::Offset::CONTEXT3D_CREATE), "context3DCreate"},
    {kEventConstant(EventStatic::Offset::TEXTURE_READY), "textureReady"},
    {kEventConstant(EventStatic::Offset::VIDEO_FRAME), "videoFrame"},
    {kEventConstant(EventStatic::Offset::SUSPEND), "suspend"},
    {kEventConstant(EventStatic::Offset::CHANNEL_MESSAGE), "channelMessage"},
    {kEventConstant(EventStatic::Offset::CHANNEL_STATE), "channelState"},
    {kEventConstant(EventStatic::Offset::WORKER_STATE), "workerState"},
    {kEventConstant(EventStatic::Offset::CLOSING), "closing"},
    {kEventConstant(EventStatic::Offset::EXITING), "exiting"},
    {kEventConstant(EventStatic::Offset::DISPLAYING), "displaying"},
    {kEventConstant(EventStatic::Offset::PREPARING), "preparing"},
    {kEventConstant(EventStatic::Offset::NETWORK_CHANGE), "networkChange"},
    {kEventConstant(EventStatic::Offset::USER_IDLE), "userIdle"},
    {kEventConstant(EventStatic::Offset::USER_PRESENT), "userPresent"},
    {kEventConstant(EventStatic::Offset::STANDARD_OUTPUT_CLOSE), "standardOutputClose"},
    {kEventConstant(EventStatic::Offset::STANDARD_ERROR_CLOSE), "standardErrorClose"},
    {kEventConstant(EventStatic::Offset::STANDARD_INPUT_CLOSE), "standardInputClose"},
    {kEventConstant(EventStatic::Offset::HTML_BOUNDS_CHANGE), "htmlBoundsChange"},
    {kEventConstant(EventStatic::Offset::HTML_RENDER), "htmlRender"},
    {kEventConstant(EventStatic::Offset::HTML_DOM_INITIALIZE), "htmlDOMInitialize"},
    {kEventConstant(EventStatic::Offset::LOCATION_CHANGE), "locationChange"},
};

// Script addition of a string and any value.
Nerith::String* concatenate(CompiledFrame& frame, Nerith::String* left, TaggedValue right) {
    return Nerith::aotConcatStrings(frame.rec(), left,
                                    Nerith::aotValueToString(frame.rec(), Nerith::aotToPrimitive(right)));
}

Nerith::String* concatenate(CompiledFrame& frame, Nerith::String* left, const char* right) {
    return Nerith::aotConcatStrings(frame.rec(), left, frame.text(right));
}

}  // namespace

// ---- Event ----

// public function Event(type:String, bubbles:Boolean = false, cancelable:Boolean = false)
//     { super(); ctor(type, bubbles, cancelable); }
TaggedValue Event::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles, bool cancelable,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<EventObject*>(self)->ctor(type, bubbles, cancelable);
    return kUndefinedValue;
}

TaggedValue Event::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    for (const TypeConstant& constant : kEventTypes)
        constant.slot.set(self, frame.text(constant.text));
    return kUndefinedValue;
}

// public function formatToString(className:String, ...args):String {
//     var s:String = "[" + className;
//     for each (var name:* in args) {
//         var prop:String = String(name);
//         var value:* = this[prop];
//         s += value is String ? " " + prop + "=\"" + value + "\"" : " " + prop + "=" + value;
//     }
//     return s + "]";
// }
Nerith::String* Event::formatToString(ScriptInstance* self, Nerith::String* className, TaggedValue* rest,
                                      std::uint32_t restCount, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::String* text = concatenate(frame, frame.text("["), frame.value(className));
    for (std::uint32_t i = 0; i < restCount; i++) {
        Nerith::String* prop = Nerith::aotCoerceToString(frame.rec(), Nerith::aotToPrimitive(rest[i]));
        const TaggedValue value = frame.toplevel()->getPublicProperty(self->toValue(), prop);
        text = concatenate(frame, concatenate(frame, text, " "), frame.value(prop));
        if (Nerith::isStringValue(value)) {
            text = concatenate(frame, concatenate(frame, text, "=\""), value);
            text = concatenate(frame, text, "\"");
        } else {
            text = concatenate(frame, concatenate(frame, text, "="), value);
        }
    }
    return concatenate(frame, text, "]");
}

// public function clone():Event { return new Event(type, bubbles, cancelable); }
ScriptInstance* Event::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::Event::Instance::Name;
    const TaggedValue type = frame.getProperty(Name::type, self);
    const TaggedValue bubbles = frame.getProperty(Name::bubbles, self);
    const TaggedValue cancelable = frame.getProperty(Name::cancelable, self);
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Abc::Event::kName), type, bubbles, cancelable));
}

// public function toString():String
//     { return formatToString("Event", "type", "bubbles", "cancelable", "eventPhase"); }
Nerith::String* Event::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotCoerceToString(
        frame.rec(), frame.callProperty(Abc::Event::Instance::Name::formatToString, self->toValue(),
                                        frame.text("Event"), frame.text("type"), frame.text("bubbles"),
                                        frame.text("cancelable"), frame.text("eventPhase")));
}

TaggedValue Script_Event::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Event::kClassId, Abc::Script_Event::Global::Name::Event,
                                       {Abc::Referenced::Object}, env);
}

// ---- EventPhase ----

ENUMERATION_CLASS_BODIES(EventPhase, NumberConstant, {Offset::CAPTURING_PHASE, EventObject::kCapturingPhase},
                         {Offset::AT_TARGET, EventObject::kAtTarget},
                         {Offset::BUBBLING_PHASE, EventObject::kBubblingPhase})

// ---- IEventDispatcher ----

TaggedValue IEventDispatcher::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_IEventDispatcher::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::IEventDispatcher::kClassId,
                                       Abc::Script_IEventDispatcher::Global::Name::IEventDispatcher, {}, env);
}

// ---- EventDispatcher ----

// public function EventDispatcher(target:IEventDispatcher = null) { super(); ctor(target); }
TaggedValue EventDispatcher::constructor(ScriptInstance* self, ScriptInstance* target, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    static_cast<EventDispatcherObject*>(self)->ctor(target);
    return kUndefinedValue;
}

TaggedValue EventDispatcher::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// public function toString():String { return Object.prototype.toString.call(this); }
Nerith::String* EventDispatcher::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::corelibrary::objectClass(frame)->_toString(self->toValue());
}

// public function dispatchEvent(event:Event):Boolean {
//     if (event.target)
//         event = event.clone();
//     return dispatchEventFunction(event);
// }
bool EventDispatcher::dispatchEvent(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    if (event == nullptr)
        Nerith::aotThrowNullReference(env);
    if (Nerith::aotToBoolean(frame.getProperty(Abc::Event::Instance::Name::target, event))) {
        const TaggedValue copy = frame.callProperty(Abc::Event::Instance::Name::clone, event->toValue());
        event = Nerith::isObjectValue(copy) ? Nerith::scriptObjectOf(copy) : nullptr;
    }
    return static_cast<EventDispatcherObject*>(self)->dispatchEventFunction(event);
}

TaggedValue Script_EventDispatcher::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::EventDispatcher::kClassId,
                                       Abc::Script_EventDispatcher::Global::Name::EventDispatcher,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
