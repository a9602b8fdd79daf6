// The compiled bodies of EventDispatcher's dispatchHttpStatusEvent and
// trimHeaderValue: an HTTP response's status, final URL and header text
// become one "httpResponseStatus" HTTPStatusEvent, each "Name: value" line
// a URLRequestHeader in the order the server sent them. The header text
// comes from a server, so nothing it holds may surface as a script error:
// what the parse or the dispatch throws ends the method quietly.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventBodySupport.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodyScopes.h"
#include "vm/exec/CompiledBodyTry.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/StringClass.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace eventnames;
using Nerith::String;

namespace ResponseActivation = Abc::EventDispatcher::Activation::dispatchHttpStatusEvent;
constexpr auto kResponseEvent =
    Nerith::slotField<ScriptInstance*>(ResponseActivation::kAnchor, ResponseActivation::Offset::event);

// split's "no limit".
constexpr uint32_t kNoSplitLimit = 4294967295u;

bool isHeaderBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}

}  // namespace

// var event = new HTTPStatusEvent(HTTPStatusEvent.HTTP_RESPONSE_STATUS, false, false, status, redirected);
// event.responseURL = responseLocation;
// var lines = headers.split("\r\n", 4294967295);
// try { lines.forEach(function (line, index, array) {...}, null); dispatchEvent(event); } catch (e:*) {}
TaggedValue EventDispatcher::dispatchHttpStatusEvent(ScriptInstance* self, uint32_t status, bool redirected,
                                                     String* responseLocation, String* headers,
                                                     MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::aotNewActivation(env);
    const TaggedValue statusClass = frame.getDefinition(Abc::HTTPStatusEvent::kName);
    const TaggedValue type =
        frame.getProperty(Abc::HTTPStatusEvent::Static::Name::HTTP_RESPONSE_STATUS, statusClass);
    ScriptInstance* event =
        Nerith::scriptObjectOf(frame.construct(statusClass, type, false, false, status, redirected));
    kResponseEvent.set(activation, event);
    frame.setProperty(Abc::HTTPStatusEvent::Instance::Name::responseURL, event, responseLocation);
    if (headers == nullptr)
        Nerith::aotThrowNullReference(env);
    auto* strings =
        static_cast<Nerith::StringClass*>(frame.toplevel()->builtinClass(Nerith::kBuiltinClassString));
    ScriptInstance* lines = strings->_split(headers, frame.value(frame.text("\r\n")), kNoSplitLimit);

    Nerith::ScopeStack<2> scopes;
    scopes.push(self);
    scopes.push(activation);
    ScriptInstance* parseLine =
        Nerith::newFunction(frame, Abc::EventDispatcher::Method::dispatchHttpStatusEvent_function1, scopes);
    Nerith::tryCatch(
        frame, {{0, 0}},
        [&] {
            Nerith::ArrayClass::ofToplevel(frame.toplevel())
                ->_forEach(lines->toValue(), parseLine, Nerith::kNullObjectValue);
            frame.callProperty(Abc::EventDispatcher::Instance::Name::dispatchEvent, self->toValue(), event);
        },
        [](const Nerith::Caught&) {});
    return kUndefinedValue;
}

// function (line, index, array) {
//     var colon = line.indexOf(":");
//     if (colon == -1) return;
//     event.responseHeaders.push(new URLRequestHeader(line.slice(0, colon),
//                                                     String(trimHeaderValue(line.slice(colon + 1)))));
// }
TaggedValue EventDispatcher::dispatchHttpStatusEvent_function1(TaggedValue, TaggedValue line, TaggedValue,
                                                               TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    if (Nerith::isNull(line) || line == Nerith::kUndefinedValue)
        Nerith::aotThrowNullOrUndefined(env, line);
    // The lines are split's, always Strings.
    String* text = frame.core()->valueToString(line);
    const int32_t colon = text->indexOf(frame.text(":"));
    if (colon < 0)
        return kUndefinedValue;
    String* name = text->_slice(0, colon);
    ScriptInstance* dispatcherClass =
        static_cast<PlayerToplevel*>(frame.toplevel())->playerClass(Abc::EventDispatcher::kClassId);
    const TaggedValue trimmed =
        frame.callProperty(Abc::EventDispatcher::Static::Name::trimHeaderValue, dispatcherClass->toValue(),
                           text->_slice(colon + 1, text->length()));
    String* value = Nerith::aotValueToString(frame.rec(), trimmed);
    TaggedValue header = frame.construct(frame.getDefinition(Abc::URLRequestHeader::kName), name, value);
    ScriptInstance* event = kResponseEvent.get(Nerith::scriptObjectOf(frame.capturedScope(0)));
    const TaggedValue headerList =
        frame.getProperty(Abc::HTTPStatusEvent::Instance::Name::responseHeaders, event);
    if (!Nerith::isObjectValue(headerList))
        Nerith::aotThrowNullOrUndefined(env, headerList);
    static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(headerList))->push(&header, 1);
    return kUndefinedValue;
}

String* EventDispatcher::static_trimHeaderValue(ScriptInstance*, String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (value == nullptr)
        Nerith::aotThrowNullReference(env);
    int32_t start = 0;
    int32_t end = value->length();
    while (start < end && isHeaderBlank(value->charAt(start)))
        start++;
    while (end > start && isHeaderBlank(value->charAt(end - 1)))
        end--;
    return value->_slice(start, end);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
