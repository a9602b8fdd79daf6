// The compiled bodies of the transfer events: ProgressEvent,
// OutputProgressEvent and HTTPStatusEvent. Each stores its values in
// private fields behind properties.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/events/EventBodySupport.h"
#include "player/script/events/EventObject.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;

namespace ProgressSlots = Abc::ProgressEvent::Instance;
constexpr auto kBytesLoaded =
    Nerith::slotField<double, EventObject>(ProgressSlots::kAnchor, ProgressSlots::Offset::m_bytesLoaded);
constexpr auto kBytesTotal =
    Nerith::slotField<double, EventObject>(ProgressSlots::kAnchor, ProgressSlots::Offset::m_bytesTotal);
namespace OutputProgressSlots = Abc::OutputProgressEvent::Instance;
constexpr auto kBytesPending = Nerith::slotField<double, EventObject>(
    OutputProgressSlots::kAnchor, OutputProgressSlots::Offset::m_bytesPending);
constexpr auto kOutputBytesTotal = Nerith::slotField<double, EventObject>(
    OutputProgressSlots::kAnchor, OutputProgressSlots::Offset::m_bytesTotal);
namespace HttpStatusSlots = Abc::HTTPStatusEvent::Instance;
constexpr auto kStatus =
    Nerith::slotField<int32_t, EventObject>(HttpStatusSlots::kAnchor, HttpStatusSlots::Offset::m_status);
constexpr auto kRedirected =
    Nerith::slotField<bool, EventObject>(HttpStatusSlots::kAnchor, HttpStatusSlots::Offset::m_redirected);
constexpr auto kResponseUrl = Nerith::slotField<Nerith::String*, EventObject>(
    HttpStatusSlots::kAnchor, HttpStatusSlots::Offset::m_responseUrl);
constexpr auto kResponseHeaders = Nerith::slotField<ScriptInstance*, EventObject>(
    HttpStatusSlots::kAnchor, HttpStatusSlots::Offset::m_responseHeaders);

}  // namespace

// ---- ProgressEvent ----

TaggedValue ProgressEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                       bool cancelable, double bytesLoaded, double bytesTotal,
                                       MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kBytesLoaded.set(self, bytesLoaded);
    kBytesTotal.set(self, bytesTotal);
    return kUndefinedValue;
}

TaggedValue ProgressEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::ProgressEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::PROGRESS, "progress"},
                                        {Static::Offset::SOCKET_DATA, "socketData"},
                                        {Static::Offset::STANDARD_OUTPUT_DATA, "standardOutputData"},
                                        {Static::Offset::STANDARD_ERROR_DATA, "standardErrorData"},
                                        {Static::Offset::STANDARD_INPUT_PROGRESS, "standardInputProgress"}});
}

ScriptInstance* ProgressEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::ProgressEvent::kName, kBytesLoaded, kBytesTotal);
}

Nerith::String* ProgressEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "ProgressEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "bytesLoaded", "bytesTotal"});
}

FIELD_PROPERTY(ProgressEvent, bytesLoaded, double, kBytesLoaded)

FIELD_PROPERTY(ProgressEvent, bytesTotal, double, kBytesTotal)

TaggedValue Script_ProgressEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::ProgressEvent::kClassId,
                                         Abc::Script_ProgressEvent::Global::Name::ProgressEvent, env);
}

// ---- OutputProgressEvent ----

TaggedValue OutputProgressEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                             bool cancelable, double bytesPending, double bytesTotal,
                                             MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kBytesPending.set(self, bytesPending);
    kOutputBytesTotal.set(self, bytesTotal);
    return kUndefinedValue;
}

TaggedValue OutputProgressEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::OutputProgressEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::OUTPUT_PROGRESS, "outputProgress"}});
}

ScriptInstance* OutputProgressEvent::clone(ScriptInstance* self, MethodEnv* env) {
    return eventbodies::cloneFields(self, env, Abc::OutputProgressEvent::kName, kBytesPending,
                                    kOutputBytesTotal);
}

Nerith::String* OutputProgressEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(frame, self, "OutputProgressEvent",
                       {"type", "bubbles", "cancelable", "eventPhase", "bytesPending", "bytesTotal"});
}

FIELD_PROPERTY(OutputProgressEvent, bytesPending, double, kBytesPending)

FIELD_PROPERTY(OutputProgressEvent, bytesTotal, double, kOutputBytesTotal)

TaggedValue Script_OutputProgressEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::OutputProgressEvent::kClassId,
                                         Abc::Script_OutputProgressEvent::Global::Name::OutputProgressEvent,
                                         env);
}

// ---- HTTPStatusEvent ----

// super(type, bubbles, cancelable); m_status = status;
// m_redirected = redirected; m_responseHeaders = [];
TaggedValue HTTPStatusEvent::constructor(ScriptInstance* self, Nerith::String* type, bool bubbles,
                                         bool cancelable, int32_t status, bool redirected, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, type, bubbles, cancelable);
    kStatus.set(self, status);
    kRedirected.set(self, redirected);
    kResponseHeaders.set(self, Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray());
    return kUndefinedValue;
}

TaggedValue HTTPStatusEvent::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Static = Abc::HTTPStatusEvent::Static;
    return eventbodies::storeConstants(self, env, Nerith::slotField<Nerith::String*>(Static::kAnchor, 0),
                                       {{Static::Offset::HTTP_STATUS, "httpStatus"},
                                        {Static::Offset::HTTP_RESPONSE_STATUS, "httpResponseStatus"}});
}

// The copy shares this event's header Array.
ScriptInstance* HTTPStatusEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::HTTPStatusEvent::Instance::Name;
    ScriptInstance* copy = eventbodies::cloneEvent(
        frame, self, Abc::HTTPStatusEvent::kName,
        {frame.getProperty(Name::status, self), frame.getProperty(Name::redirected, self)});
    frame.setProperty(Name::responseURL, copy, frame.getProperty(Name::responseURL, self));
    frame.setProperty(Name::responseHeaders, copy, frame.getProperty(Name::responseHeaders, self));
    return copy;
}

Nerith::String* HTTPStatusEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return formatEvent(
        frame, self, "HTTPStatusEvent",
        {"type", "bubbles", "cancelable", "eventPhase", "status", "redirected", "responseURL"});
}

FIELD_GETTER(HTTPStatusEvent, status, int32_t, kStatus)

FIELD_PROPERTY(HTTPStatusEvent, responseURL, Nerith::String*, kResponseUrl)

FIELD_PROPERTY(HTTPStatusEvent, responseHeaders, ScriptInstance*, kResponseHeaders)

FIELD_PROPERTY(HTTPStatusEvent, redirected, bool, kRedirected)

TaggedValue Script_HTTPStatusEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return eventbodies::defineEventClass(global, Abc::HTTPStatusEvent::kClassId,
                                         Abc::Script_HTTPStatusEvent::Global::Name::HTTPStatusEvent, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
