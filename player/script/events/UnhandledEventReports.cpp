#include "player/script/events/UnhandledEventReports.h"

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerStrings.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/events/DispatchValues.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/PlayerClassCheck.h"
#include "player/script/events/UncaughtErrorDispatch.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/StackTrace.h"
#include "vm/exec/TryFrame.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

Nerith::TaggedValue publicProperty(PlayerAvmCore* core, Nerith::TaggedValue object, const char* name) {
    return Nerith::scriptObjectOf(object)->toplevel()->getPublicProperty(object, core->internCString(name));
}

// " level=error, code=" and the code when it is a string.
Nerith::String* levelErrorDetails(PlayerAvmCore* core, Nerith::TaggedValue code) {
    Nerith::String* details = core->internCString(" level=error, code=");
    return Nerith::isStringValue(code) ? concat(core, details, Nerith::stringOf(code)) : details;
}

bool isErrorLevel(PlayerAvmCore* core, Nerith::TaggedValue level) {
    return Nerith::isStringValue(level) &&
           Nerith::stringOf(level)->equals(core->playerString(kPlayerStringError));
}

}  // namespace

Nerith::String* unhandledEventText(EventDispatcherObject* dispatcher, Nerith::String* subject,
                                   Nerith::String* details) {
    PlayerAvmCore* core = dispatcher->playerCore();
    Nerith::String* text =
        concat(core, core->formatPlayerErrorMessage(kErrorUnhandledEvent, {subject}), details);
    if (Nerith::StackTrace* stack = dispatcher->creationStack())
        text = concat(core, concat(core, text, core->internCString("\n")), stack->format(core));
    return text;
}

void reportUnhandledEvent(EventDispatcherObject* dispatcher, Nerith::String* text, EventObject* event) {
    if (offerUnhandledErrorEvent(dispatcher, event))
        reportUnhandledErrorText(dispatcher->playerCore(), text);
}

void reportUnheardEvent(EventDispatcherObject* dispatcher, EventObject* event) {
    namespace Abc = PlayerLibraryAbc;
    PlayerAvmCore* core = dispatcher->playerCore();
    const Nerith::TaggedValue value = event->toValue();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::String* subject = nullptr;
            Nerith::String* details = nullptr;
            if (isPlayerClassInstance(core, value, Abc::ErrorEvent::kClassId)) {
                const Nerith::TaggedValue text = publicProperty(core, value, "text");
                if (!Nerith::isStringValue(text))
                    return;
                subject = event->type();
                details = concat(core, core->internCString(" text="), Nerith::stringOf(text));
            } else if (isPlayerClassInstance(core, value, Abc::StatusEvent::kClassId)) {
                if (!isErrorLevel(core, publicProperty(core, value, "level")))
                    return;
                subject = core->internCString("StatusEvent");
                details = levelErrorDetails(core, publicProperty(core, value, "code"));
            } else if (isPlayerClassInstance(core, value, Abc::NetStatusEvent::kClassId)) {
                const Nerith::TaggedValue info = publicProperty(core, value, "info");
                if (!Nerith::isObjectValue(info) || !isErrorLevel(core, publicProperty(core, info, "level")))
                    return;
                subject = core->internCString("NetStatusEvent");
                details = levelErrorDetails(core, publicProperty(core, info, "code"));
            } else {
                return;
            }
            reportUnhandledEvent(dispatcher, unhandledEventText(dispatcher, subject, details), event);
        },
        [](Nerith::Exception*) {});
}

}  // namespace PlayerScript
