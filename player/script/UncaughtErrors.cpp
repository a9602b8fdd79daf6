#include "player/script/UncaughtErrors.h"

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/UncaughtErrorDispatch.h"
#include "vm/errors/Exception.h"
#include "vm/exec/StackTrace.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

// Holds the reporter's guard for the length of one report.
class UncaughtReportScope {
public:
    explicit UncaughtReportScope(PlayerAvmCore* core) : m_core(core) { m_core->enterUncaughtReport(); }
    ~UncaughtReportScope() { m_core->leaveUncaughtReport(); }
    UncaughtReportScope(const UncaughtReportScope&) = delete;
    UncaughtReportScope& operator=(const UncaughtReportScope&) = delete;

private:
    PlayerAvmCore* const m_core;
};

// Whether `value` is an object that is an instance of builtin class
// `classId` of its own toplevel.
bool isBuiltinInstance(Nerith::TaggedValue value, uint32_t classId) {
    if (!Nerith::isObjectValue(value) || Nerith::isNull(value))
        return false;
    Nerith::Toplevel* toplevel = Nerith::scriptObjectOf(value)->toplevel();
    return toplevel->builtinClass(classId)->isInstance(value);
}

// Whether `value` is an instance of player class `classId` of its own
// toplevel.
bool isPlayerInstance(Nerith::TaggedValue value, uint32_t classId) {
    if (!Nerith::isObjectValue(value) || Nerith::isNull(value))
        return false;
    return PlayerToplevel::of(Nerith::scriptObjectOf(value))->playerClass(classId)->isInstance(value);
}

// The value's text and a newline, then (when there is one and `withTrace`)
// the formatted stack trace and a newline.
Nerith::String* reportText(PlayerAvmCore* core, Nerith::Exception* exception, bool withTrace) {
    const Nerith::SharedStrings* shared = core->sharedStrings();
    Nerith::String* newline = core->internCString("\n");
    Nerith::String* text =
        Nerith::String::concatStrings(shared, core->valueToString(exception->value()), newline);
    if (withTrace && exception->stackTrace() != nullptr) {
        text = Nerith::String::concatStrings(shared, text, exception->stackTrace()->format(core));
        text = Nerith::String::concatStrings(shared, text, newline);
    }
    return text;
}

void writeToConsole(PlayerAvmCore* core, Nerith::String* text) {
    const Nerith::UTF8Text utf8(text);
    core->console().writeBytes(utf8.c_str(), size_t(utf8.length()));
}

void showOnErrorDisplay(PlayerAvmCore* core, Nerith::String* text) {
    const Nerith::UTF8Text utf8(text);
    core->player()->showScriptError(utf8.c_str());
}

// The console and the error display hear of an error nobody handled.
void writeReport(PlayerAvmCore* core, Nerith::Exception* exception) {
    const bool debugger = core->hasDebuggerObject();
    // Converting the value runs script, which may fail in turn: such a
    // failure ends the report quietly.
    const bool written = Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            // A debugger that was told of the throw has shown it already.
            if (!debugger || !exception->hasFlag(Nerith::Exception::kDebuggerTold))
                writeToConsole(core, reportText(core, exception, debugger));
            return true;
        },
        [](Nerith::Exception*) { return false; });
    if (debugger && written) {
        Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll,
            [&] { showOnErrorDisplay(core, reportText(core, exception, true)); }, [](Nerith::Exception*) {});
    }
}

}  // namespace

void reportUncaughtException(PlayerAvmCore* core, Nerith::Exception* exception, SecurityContext* context,
                             PlayerToplevel* toplevel) {
    ScriptPlayer* content = context != nullptr ? context->getScriptPlayer() : nullptr;
    reportException(core, exception, context, toplevel, content);
}

void reportDispatchException(PlayerAvmCore* core, Nerith::Exception* exception, PlayerToplevel* toplevel,
                             SecurityContext* creatorContext) {
    if (toplevel != nullptr && creatorContext != nullptr) {
        if (ScriptPlayer* content = creatorContext->getScriptPlayer()) {
            reportException(core, exception, creatorContext, toplevel, content);
            return;
        }
    }
    // The running content, when there is one: finding it may fail, which
    // only leaves it unknown.
    ScriptPlayer* content = nullptr;
    if (toplevel != nullptr) {
        content = Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll, [&] { return toplevel->getCurrentScriptPlayer(); },
            [](Nerith::Exception*) -> ScriptPlayer* { return nullptr; });
    }
    reportException(core, exception, creatorContext, toplevel, content);
}

void reportException(PlayerAvmCore* core, Nerith::Exception* exception, SecurityContext* context,
                     PlayerToplevel* toplevel, ScriptPlayer* content) {
    if (core->uncaughtReportDepth() > 0 || exception->hasFlag(Nerith::Exception::kNotCatchable))
        return;
    UncaughtReportScope scope(core);
    const Nerith::TaggedValue thrown = exception->value();
    // After a termination, the time-out errors of the ended script are not
    // news.
    if (core->isTerminated() && isPlayerInstance(thrown, PlayerLibraryAbc::ScriptTimeoutError::kClassId))
        return;
    // Script may handle it first, when something listens for uncaught
    // errors.
    if (toplevel != nullptr && context != nullptr && core->hasUncaughtErrorListeners() &&
        !dispatchUncaughtErrorEvent(core, toplevel, context, thrown, content)) {
        return;
    }
    if (isBuiltinInstance(thrown, Nerith::kBuiltinClassVerifyError)) {
        core->haltScripts();
        if (!core->nativeApplicationFlag())
            core->player()->setContentError(content != nullptr ? content->url() : nullptr,
                                            "its script code failed verification");
    }
    writeReport(core, exception);
}

void reportUnhandledErrorText(PlayerAvmCore* core, Nerith::String* text) {
    writeToConsole(core, text);
    writeToConsole(core, core->internCString("\n"));
    if (core->hasDebuggerObject())
        showOnErrorDisplay(core, text);
}

}  // namespace PlayerScript
