#include "player/script/events/EventReports.h"

#include "player/script/PlayerAvmCore.h"
#include "vm/errors/Exception.h"
#include "vm/exec/StackTrace.h"
#include "vm/exec/TryFrame.h"
#include "vm/strings/TextWriter.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::eventreports {

// The value's text, then its stack when a debugger is attached; a failure
// while writing ends the report.
void reportDispatchException(PlayerAvmCore* core, Nerith::Exception* exception, EventDispatcherObject*) {
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::TextWriter& console = core->console();
            console.writeString(core->valueToString(exception->value()));
            console.writeChar('\n');
            if (core->debuggerAttached() && exception->stackTrace() != nullptr) {
                console.writeString(exception->stackTrace()->format(core));
                console.writeChar('\n');
            }
        },
        [](Nerith::Exception*) {});
}

void reportUnhandledErrorText(PlayerAvmCore* core, Nerith::String* text) {
    Nerith::TextWriter& console = core->console();
    console.writeString(text);
    console.writeChar('\n');
}

}  // namespace PlayerScript::eventreports
