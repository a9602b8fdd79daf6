#include "storage/sql/script/SqlScriptReports.h"

#include <string>

#include "PlayerLibraryConstants.h"
#include "net/script/ResponderObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/DispatchErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/UnhandledEventReports.h"
#include "storage/sql/SqlReportTexts.h"
#include "storage/sql/script/HeldScriptObjects.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;
using Nerith::TaggedValue;

Nerith::String* textOf(PlayerAvmCore* core, const std::string& utf8) {
    return core->newStringUTF8(utf8.data(), int32_t(utf8.size()));
}

std::string utf8OfText(Nerith::String* text) {
    return text != nullptr ? std::string(Nerith::UTF8Text(text).c_str()) : std::string();
}

// The constant `name` of player class `classId` (SQLEvent.OPEN ...).
TaggedValue classConstant(PlayerToplevel* toplevel, uint32_t classId, const char* name) {
    Nerith::ClassClosure* cls = toplevel->playerClass(classId);
    return toplevel->getPublicProperty(cls->toValue(), toplevel->core()->internCString(name));
}

// new SQLError(operation, details, message, id, detailID, detailArgs).
Nerith::ScriptInstance* newSqlError(PlayerToplevel* toplevel, int32_t errorId, const char* operation,
                                    const storage::sql::SqlErrorDetail& detail) {
    PlayerAvmCore* core = toplevel->playerCore();
    Nerith::ArrayObject* arguments = Nerith::ArrayClass::ofToplevel(toplevel)->newArray();
    for (const std::string& argument : detail.arguments) {
        const TaggedValue value = Nerith::stringValue(textOf(core, argument));
        arguments->push(&value, 1);
    }
    Nerith::ClassClosure* errors = toplevel->playerClass(Abc::SQLError::kClassId);
    TaggedValue argv[] = {errors->toValue(),
                          classConstant(toplevel, Abc::SQLErrorOperation::kClassId, operation),
                          Nerith::stringValue(textOf(core, detail.text)),
                          Nerith::stringValue(core->getErrorMessage(errorId)),
                          core->intToValue(errorId),
                          core->intToValue(detail.detailId),
                          arguments->toValue()};
    return Nerith::scriptObjectOf(errors->construct(6, argv));
}

// What nobody heard: offered as an uncaught error, else printed.
void reportUnheardError(EventDispatcherObject* target, int32_t errorId, Nerith::ScriptInstance* error,
                        const storage::sql::SqlErrorDetail& detail, EventObject* event) {
    PlayerAvmCore* core = target->playerCore();
    PlayerToplevel* toplevel = PlayerToplevel::of(target);
    const TaggedValue errorValue = error->toValue();
    const std::string operation = utf8OfText(core->valueToString(toplevel->getPublicProperty(
        errorValue, core->internCString("operation"))));
    const std::string message =
        utf8OfText(core->valueToString(toplevel->getPublicProperty(errorValue, core->internCString("message"))));
    Nerith::String* details =
        textOf(core, storage::sql::unheardSqlErrorDetails(errorId, operation, message, detail.text));
    reportUnhandledEvent(target, unhandledEventText(target, core->internCString("SQLErrorEvent"), details),
                         event);
}

}  // namespace

void dispatchSqlEvent(EventDispatcherObject* connection, const char* operation,
                      storage::sql::SqlResponder* responder, Nerith::ScriptInstance* result) {
    ResponderObject* callee = scriptResponderOf(responder);
    reportingErrors(connection, [&] {
        if (result != nullptr && callee != nullptr) {
            callee->callFunction(callee->result(), result->toValue());
            return false;
        }
        PlayerToplevel* toplevel = PlayerToplevel::of(connection);
        Nerith::String* type =
            toplevel->playerCore()->valueToString(classConstant(toplevel, Abc::SQLEvent::kClassId, operation));
        if (callee == nullptr)
            return dispatchEventOfClass(connection, Abc::SQLEvent::kClassId, type, false, false);
        Nerith::ClassClosure* events = toplevel->playerClass(Abc::SQLEvent::kClassId);
        TaggedValue argv[] = {events->toValue(), Nerith::stringValue(type), Nerith::kFalseValue,
                              Nerith::kFalseValue};
        callee->callFunction(callee->result(), events->construct(3, argv));
        return false;
    });
}

void dispatchSqlError(EventDispatcherObject* target, int resultCode, const char* operation,
                      const storage::sql::SqlErrorDetail& detail, bool synchronous,
                      storage::sql::SqlResponder* responder) {
    PlayerToplevel* toplevel = PlayerToplevel::of(target);
    const int32_t errorId = storage::sql::sqlErrorIdForResultCode(resultCode);
    Nerith::ScriptInstance* error = nullptr;
    reportingErrors(target, [&] {
        error = newSqlError(toplevel, errorId, operation, detail);
        return false;
    });
    if (error == nullptr)
        return;
    if (ResponderObject* callee = scriptResponderOf(responder)) {
        callee->callFunction(callee->status(), error->toValue());
        return;
    }
    // Out of every frame of ours: the caller of the operation catches it.
    if (synchronous)
        toplevel->core()->throwValue(error->toValue());
    PlayerAvmCore* core = target->playerCore();
    reportingErrors(target, [&] {
        Nerith::ClassClosure* events = toplevel->playerClass(Abc::SQLErrorEvent::kClassId);
        Nerith::String* type = core->internCString("error");
        TaggedValue argv[] = {events->toValue(), Nerith::stringValue(type), Nerith::kFalseValue,
                              Nerith::kFalseValue, error->toValue()};
        auto* event = static_cast<EventObject*>(Nerith::scriptObjectOf(events->construct(4, argv)));
        if (target->hasEventListener(type))
            return target->dispatchEventFunction(event);
        reportUnheardError(target, errorId, error, detail, event);
        return false;
    });
}

}  // namespace PlayerScript
