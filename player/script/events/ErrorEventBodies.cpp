// The compiled bodies of TextEvent and the error events: ErrorEvent,
// IOErrorEvent, SecurityErrorEvent, AsyncErrorEvent, UncaughtErrorEvent,
// UncaughtErrorEvents and HTMLUncaughtScriptExceptionEvent.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/TextEventObject.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/types/BuiltinTraits.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

// A slot of TextEvent or a subclass: its areas follow the engine side.
template <class T, class Anchor>
consteval Nerith::SlotField<T> eventSlot(Anchor anchor, std::uint32_t offset) {
    return Nerith::slotField<T, TextEventObject>(anchor, offset);
}

namespace TextSlots = Abc::TextEvent::Instance;
constexpr auto kText = eventSlot<Nerith::String*>(TextSlots::kAnchor, TextSlots::Offset::m_text);
namespace ErrorSlots = Abc::ErrorEvent::Instance;
constexpr auto kErrorId = eventSlot<std::int32_t>(ErrorSlots::kAnchor, ErrorSlots::Offset::m_errorID);
namespace AsyncSlots = Abc::AsyncErrorEvent::Instance;
constexpr auto kAsyncError = eventSlot<ScriptInstance*>(AsyncSlots::kAnchor, AsyncSlots::Offset::error);
namespace UncaughtSlots = Abc::UncaughtErrorEvent::Instance;
constexpr auto kUncaughtError = eventSlot<TaggedValue>(UncaughtSlots::kAnchor, UncaughtSlots::Offset::_error);
namespace HtmlSlots = Abc::HTMLUncaughtScriptExceptionEvent::Instance;
constexpr auto kExceptionValue =
    Nerith::slotField<TaggedValue, EventObject>(HtmlSlots::kAnchor, HtmlSlots::Offset::exceptionValue);
constexpr auto kStackTrace =
    Nerith::slotField<ScriptInstance*, EventObject>(HtmlSlots::kAnchor, HtmlSlots::Offset::m_stackTrace);
constexpr auto kStackTraceToCopy = Nerith::slotField<ScriptInstance*, EventObject>(
    HtmlSlots::kAnchor, HtmlSlots::Offset::m_stackTraceToCopy);

// type, bubbles and cancelable, each read through its getter.
struct EventBasics {
    TaggedValue type;
    TaggedValue bubbles;
    TaggedValue cancelable;
};

EventBasics basicsOf(CompiledFrame& frame, ScriptInstance* self) {
    namespace Name = Abc::Event::Instance::Name;
    return {frame.getProperty(Name::type, self), frame.getProperty(Name::bubbles, self),
            frame.getProperty(Name::cancelable, self)};
}

// new C(type, bubbles, cancelable, more...) for the class `className` names.
template <class... More>
ScriptInstance* cloneAs(CompiledFrame& frame, std::uint32_t className, const EventBasics& basics,
                        More... more) {
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(className), basics.type, basics.bubbles,
                                                  basics.cancelable, more...));
}

// The constructors of IOErrorEvent and SecurityErrorEvent pass everything on.
TaggedValue constructErrorSubclass(ScriptInstance* self, Nerith::String* type, bool bubbles, bool cancelable,
                                   Nerith::String* text, std::int32_t id, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable, text, id);
    return kUndefinedValue;
}

// Their clone: the same class with type, bubbles, cancelable, text and
// errorID, all through the getters.
ScriptInstance* cloneErrorSubclass(ScriptInstance* self, std::uint32_t className, MethodEnv* env) {
    CompiledFrame frame(env);
    const EventBasics basics = basicsOf(frame, self);
    const TaggedValue text = frame.getProperty(Abc::TextEvent::Instance::Name::text, self);
    const TaggedValue id = frame.getProperty(Abc::ErrorEvent::Instance::Name::errorID, self);
    return cloneAs(frame, className, basics, text, id);
}

TaggedValue defineErrorSubclass(ScriptInstance* global, std::uint32_t classId, std::uint32_t bindName,
                                MethodEnv* env) {
    return classbodies::defineOneClass(
        global, classId, bindName,
        {Abc::Referenced::Object, Abc::Event::kName, Abc::TextEvent::kName, Abc::ErrorEvent::kName}, env);
}

}  // namespace

// ---- TextEvent ----

TaggedValue TextEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles, bool cancelable,
                                   Nerith::String* text, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kText.set(self, text);
    return kUndefinedValue;
}

TaggedValue TextEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::TextEvent::Static;
    return eventbodies::storeConstants(
        self, env, Nerith::slotField<Nerith::String*, TextEventClass>(Static::kAnchor, 0),
        {{Static::Offset::LINK, "link"}, {Static::Offset::TEXT_INPUT, "textInput"}});
}

ScriptInstance* TextEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const EventBasics basics = basicsOf(frame, self);
    return cloneAs(frame, Abc::TextEvent::kName, basics,
                   frame.getProperty(Abc::TextEvent::Instance::Name::text, self));
}

Nerith::String* TextEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "TextEvent", {"type", "bubbles", "cancelable", "eventPhase", "text"});
}

FIELD_PROPERTY(TextEvent, text, Nerith::String*, kText)

TaggedValue Script_TextEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::TextEvent::kClassId,
                                         Abc::Script_TextEvent::Global::Name::TextEvent, env);
}

// ---- ErrorEvent ----

TaggedValue ErrorEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles, bool cancelable,
                                    Nerith::String* text, std::int32_t id, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable, text);
    kErrorId.set(self, id);
    return kUndefinedValue;
}

TaggedValue ErrorEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::ErrorEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::ERROR, "error"}});
}

// The id comes from the field, not the getter.
ScriptInstance* ErrorEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const EventBasics basics = basicsOf(frame, self);
    const TaggedValue text = frame.getProperty(Abc::TextEvent::Instance::Name::text, self);
    return cloneAs(frame, Abc::ErrorEvent::kName, basics, text, kErrorId.get(self));
}

Nerith::String* ErrorEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "ErrorEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "text", "errorID"});
}

FIELD_GETTER(ErrorEvent, errorID, std::int32_t, kErrorId)

TaggedValue Script_ErrorEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::ErrorEvent::kClassId, Abc::Script_ErrorEvent::Global::Name::ErrorEvent,
        {Abc::Referenced::Object, Abc::Event::kName, Abc::TextEvent::kName}, env);
}

// ---- IOErrorEvent ----

TaggedValue IOErrorEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                      bool cancelable, Nerith::String* text, std::int32_t id,
                                      MethodEnv* env) {
    return constructErrorSubclass(self, type, bubbles, cancelable, text, id, env);
}

TaggedValue IOErrorEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::IOErrorEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::IO_ERROR, "ioError"},
                                        {Static::Offset::NETWORK_ERROR, "networkError"},
                                        {Static::Offset::DISK_ERROR, "diskError"},
                                        {Static::Offset::VERIFY_ERROR, "verifyError"},
                                        {Static::Offset::STANDARD_INPUT_IO_ERROR, "standardInputIoError"},
                                        {Static::Offset::STANDARD_OUTPUT_IO_ERROR, "standardOutputIoError"},
                                        {Static::Offset::STANDARD_ERROR_IO_ERROR, "standardErrorIoError"}});
}

ScriptInstance* IOErrorEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return cloneErrorSubclass(self, Abc::IOErrorEvent::kName, env);
}

Nerith::String* IOErrorEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "IOErrorEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "text", "errorID"});
}

TaggedValue Script_IOErrorEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineErrorSubclass(global, Abc::IOErrorEvent::kClassId,
                               Abc::Script_IOErrorEvent::Global::Name::IOErrorEvent, env);
}

// ---- SecurityErrorEvent ----

TaggedValue SecurityErrorEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                            bool cancelable, Nerith::String* text, std::int32_t id,
                                            MethodEnv* env) {
    return constructErrorSubclass(self, type, bubbles, cancelable, text, id, env);
}

TaggedValue SecurityErrorEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::SecurityErrorEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::SECURITY_ERROR, "securityError"}});
}

ScriptInstance* SecurityErrorEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return cloneErrorSubclass(self, Abc::SecurityErrorEvent::kName, env);
}

Nerith::String* SecurityErrorEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "SecurityErrorEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "text", "errorID"});
}

TaggedValue Script_SecurityErrorEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineErrorSubclass(global, Abc::SecurityErrorEvent::kClassId,
                               Abc::Script_SecurityErrorEvent::Global::Name::SecurityErrorEvent, env);
}

// ---- AsyncErrorEvent ----

// public function AsyncErrorEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
//                                 text:String = "", error:Error = null) {
//     this.error = error;
//     super(type, bubbles, cancelable, text, error ? error.errorID : 0);
// }
TaggedValue AsyncErrorEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                         bool cancelable, Nerith::String* text, ScriptInstance* error,
                                         MethodEnv* env) {
    CompiledFrame frame(env);
    kAsyncError.set(self, error);
    TaggedValue id = frame.value(std::int32_t(0));
    if (error != nullptr)
        id = frame.toplevel()->getPublicProperty(error->toValue(), frame.text("errorID"));
    frame.constructSuper(self, type, bubbles, cancelable, text, id);
    return kUndefinedValue;
}

TaggedValue AsyncErrorEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::AsyncErrorEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::ASYNC_ERROR, "asyncError"}});
}

ScriptInstance* AsyncErrorEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const EventBasics basics = basicsOf(frame, self);
    const TaggedValue text = frame.getProperty(Abc::TextEvent::Instance::Name::text, self);
    return cloneAs(frame, Abc::AsyncErrorEvent::kName, basics, text, kAsyncError.get(self));
}

Nerith::String* AsyncErrorEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "AsyncErrorEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "text", "error", "errorID"});
}

TaggedValue Script_AsyncErrorEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineErrorSubclass(global, Abc::AsyncErrorEvent::kClassId,
                               Abc::Script_AsyncErrorEvent::Global::Name::AsyncErrorEvent, env);
}

// ---- UncaughtErrorEvent ----

// public function UncaughtErrorEvent(type:String = "uncaughtError", bubbles:Boolean = true,
//                                    cancelable:Boolean = true, error:* = null)
//     { super(type, bubbles, cancelable, "", 0); _error = error; }
TaggedValue UncaughtErrorEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                            bool cancelable, TaggedValue error, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable, frame.text(""), std::int32_t(0));
    kUncaughtError.set(self, error);
    return kUndefinedValue;
}

TaggedValue UncaughtErrorEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::UncaughtErrorEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::UNCAUGHT_ERROR, "uncaughtError"}});
}

ScriptInstance* UncaughtErrorEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const EventBasics basics = basicsOf(frame, self);
    return cloneAs(frame, Abc::UncaughtErrorEvent::kName, basics, kUncaughtError.get(self));
}

Nerith::String* UncaughtErrorEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "UncaughtErrorEvent", {"type", "bubbles", "cancelable", "eventPhase"});
}

FIELD_GETTER(UncaughtErrorEvent, error, TaggedValue, kUncaughtError)

TaggedValue Script_UncaughtErrorEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return defineErrorSubclass(global, Abc::UncaughtErrorEvent::kClassId,
                               Abc::Script_UncaughtErrorEvent::Global::Name::UncaughtErrorEvent, env);
}

// ---- UncaughtErrorEvents ----

TaggedValue UncaughtErrorEvents::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    return kUndefinedValue;
}

TaggedValue UncaughtErrorEvents::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_UncaughtErrorEvents::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::UncaughtErrorEvents::kClassId,
                                       Abc::Script_UncaughtErrorEvents::Global::Name::UncaughtErrorEvents,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// ---- HTMLUncaughtScriptExceptionEvent ----

// public function HTMLUncaughtScriptExceptionEvent(exceptionValue:*) {
//     super(String(UNCAUGHT_SCRIPT_EXCEPTION), false, true);
//     this.exceptionValue = exceptionValue;
//     if ("stackTrace" in exceptionValue) {
//         m_stackTraceToCopy = exceptionValue.stackTrace as-coerced Array;
//         m_stackTrace = null;
//     } else {
//         stackTrace = null;
//     }
// }
TaggedValue HTMLUncaughtScriptExceptionEvent::constructor(ScriptInstance* self, TaggedValue exceptionValue,
                                                          MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Html = Abc::HTMLUncaughtScriptExceptionEvent;
    const TaggedValue type =
        frame.getProperty(Html::Static::Name::UNCAUGHT_SCRIPT_EXCEPTION, frame.capturedScope(0));
    frame.constructSuper(self, Nerith::aotCoerceToString(frame.rec(), type), false, true);
    kExceptionValue.set(self, exceptionValue);
    if (Nerith::isNullOrUndefined(exceptionValue))
        Nerith::aotThrowNullOrUndefined(env, exceptionValue);
    Nerith::Toplevel* toplevel = frame.toplevel();
    Nerith::String* name = frame.text("stackTrace");
    if (toplevel->hasPropertyIn(Nerith::stringValue(name), exceptionValue)) {
        const TaggedValue trace = toplevel->getPublicProperty(exceptionValue, name);
        toplevel->coerceToClassType(trace, frame.core()->builtinTraits().arrayType);
        kStackTraceToCopy.set(self, Nerith::isObjectValue(trace) ? Nerith::scriptObjectOf(trace) : nullptr);
        kStackTrace.set(self, nullptr);
    } else {
        frame.setProperty(Html::Instance::Name::stackTrace, self, Nerith::kNullObjectValue);
    }
    return kUndefinedValue;
}

TaggedValue HTMLUncaughtScriptExceptionEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::HTMLUncaughtScriptExceptionEvent::Static;
    constexpr auto kType =
        Nerith::slotField<TaggedValue>(Static::kAnchor, Static::Offset::UNCAUGHT_SCRIPT_EXCEPTION);
    kType.set(self, Nerith::stringValue(frame.text("uncaughtScriptException")));
    return kUndefinedValue;
}

ScriptInstance* HTMLUncaughtScriptExceptionEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(
        frame.getDefinition(Abc::HTMLUncaughtScriptExceptionEvent::kName), kExceptionValue.get(self)));
}

// The exception's own trace is copied on the first read (a new Array of
// the same frame objects), and that copy is kept.
ScriptInstance* HTMLUncaughtScriptExceptionEvent::get_stackTrace(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (ScriptInstance* source = kStackTraceToCopy.get(self)) {
        kStackTraceToCopy.set(self, nullptr);
        ScriptInstance* copy = Nerith::aotNewArrayForEnv(env, nullptr, 0);
        kStackTrace.set(self, copy);
        Nerith::ArrayObject* array = copy->asArrayObject();
        frame.forEachValue(source->toValue(), [&](TaggedValue value) { array->push(&value, 1); });
    }
    return kStackTrace.get(self);
}

TaggedValue HTMLUncaughtScriptExceptionEvent::set_stackTrace(ScriptInstance* self, ScriptInstance* value,
                                                             MethodEnv* env) {
    CompiledFrame frame(env);
    kStackTrace.set(self, value);
    kStackTraceToCopy.set(self, nullptr);
    return kUndefinedValue;
}

TaggedValue Script_HTMLUncaughtScriptExceptionEvent::scriptInitializer(ScriptInstance* global,
                                                                       MethodEnv* env) {
    return eventbodies::defineEventClass(
        global, Abc::HTMLUncaughtScriptExceptionEvent::kClassId,
        Abc::Script_HTMLUncaughtScriptExceptionEvent::Global::Name::HTMLUncaughtScriptExceptionEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
