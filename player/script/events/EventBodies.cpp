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

namespace Static = Abc::Event::Static;
constexpr TypeConstant kEventTypes[] = {
    {kEventConstant(Static::Offset::ACTIVATE), "activate"},
    {kEventConstant(Static::Offset::ADDED), "added"},
    {kEventConstant(Static::Offset::ADDED_TO_STAGE), "addedToStage"},
    {kEventConstant(Static::Offset::CANCEL), "cancel"},
    {kEventConstant(Static::Offset::CHANGE), "change"},
    {kEventConstant(Static::Offset::CLEAR), "clear"},
    {kEventConstant(Static::Offset::CLOSE), "close"},
    {kEventConstant(Static::Offset::COMPLETE), "complete"},
    {kEventConstant(Static::Offset::CONNECT), "connect"},
    {kEventConstant(Static::Offset::COPY), "copy"},
    {kEventConstant(Static::Offset::CUT), "cut"},
    {kEventConstant(Static::Offset::DEACTIVATE), "deactivate"},
    {kEventConstant(Static::Offset::ENTER_FRAME), "enterFrame"},
    {kEventConstant(Static::Offset::FRAME_CONSTRUCTED), "frameConstructed"},
    {kEventConstant(Static::Offset::EXIT_FRAME), "exitFrame"},
    {kEventConstant(Static::Offset::FRAME_LABEL), "frameLabel"},
    {kEventConstant(Static::Offset::ID3), "id3"},
    {kEventConstant(Static::Offset::INIT), "init"},
    {kEventConstant(Static::Offset::MOUSE_LEAVE), "mouseLeave"},
    {kEventConstant(Static::Offset::OPEN), "open"},
    {kEventConstant(Static::Offset::PASTE), "paste"},
    {kEventConstant(Static::Offset::REMOVED), "removed"},
    {kEventConstant(Static::Offset::REMOVED_FROM_STAGE), "removedFromStage"},
    {kEventConstant(Static::Offset::RENDER), "render"},
    {kEventConstant(Static::Offset::RESIZE), "resize"},
    {kEventConstant(Static::Offset::SCROLL), "scroll"},
    {kEventConstant(Static::Offset::TEXT_INTERACTION_MODE_CHANGE), "textInteractionModeChange"},
    {kEventConstant(Static::Offset::SELECT), "select"},
    {kEventConstant(Static::Offset::SELECT_ALL), "selectAll"},
    {kEventConstant(Static::Offset::SOUND_COMPLETE), "soundComplete"},
    {kEventConstant(Static::Offset::TAB_CHILDREN_CHANGE), "tabChildrenChange"},
    {kEventConstant(Static::Offset::TAB_ENABLED_CHANGE), "tabEnabledChange"},
    {kEventConstant(Static::Offset::TAB_INDEX_CHANGE), "tabIndexChange"},
    {kEventConstant(Static::Offset::UNLOAD), "unload"},
    {kEventConstant(Static::Offset::FULLSCREEN), "fullScreen"},
    {kEventConstant(Static::Offset::CONTEXT3D_CREATE), "context3DCreate"},
    {kEventConstant(Static::Offset::TEXTURE_READY), "textureReady"},
    {kEventConstant(Static::Offset::VIDEO_FRAME), "videoFrame"},
    {kEventConstant(Static::Offset::SUSPEND), "suspend"},
    {kEventConstant(Static::Offset::CHANNEL_MESSAGE), "channelMessage"},
    {kEventConstant(Static::Offset::CHANNEL_STATE), "channelState"},
    {kEventConstant(Static::Offset::WORKER_STATE), "workerState"},
    {kEventConstant(Static::Offset::CLOSING), "closing"},
    {kEventConstant(Static::Offset::EXITING), "exiting"},
    {kEventConstant(Static::Offset::DISPLAYING), "displaying"},
    {kEventConstant(Static::Offset::PREPARING), "preparing"},
    {kEventConstant(Static::Offset::NETWORK_CHANGE), "networkChange"},
    {kEventConstant(Static::Offset::USER_IDLE), "userIdle"},
    {kEventConstant(Static::Offset::USER_PRESENT), "userPresent"},
    {kEventConstant(Static::Offset::STANDARD_OUTPUT_CLOSE), "standardOutputClose"},
    {kEventConstant(Static::Offset::STANDARD_ERROR_CLOSE), "standardErrorClose"},
    {kEventConstant(Static::Offset::STANDARD_INPUT_CLOSE), "standardInputClose"},
    {kEventConstant(Static::Offset::HTML_BOUNDS_CHANGE), "htmlBoundsChange"},
    {kEventConstant(Static::Offset::HTML_RENDER), "htmlRender"},
    {kEventConstant(Static::Offset::HTML_DOM_INITIALIZE), "htmlDOMInitialize"},
    {kEventConstant(Static::Offset::LOCATION_CHANGE), "locationChange"},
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
