// Script errors that nobody catches. Whenever the player calls into script
// on its own behalf (a frame script, a listener, a constructor, a script
// initializer, a bridge callback), it does so under an exception frame of
// its own; what reaches that frame is reported here: offered to script as
// an "uncaughtError" event while something listens for one, and otherwise
// written to the console (the player's trace output) with its stack trace,
// and shown on the platform's error display when a debugger object exists.
// A VerifyError that nobody handles halts the player's script work.
//
// Exceptions of a terminated script (Exception::kNotCatchable) are never
// reported, nor is an error raised while one is being reported.
#pragma once

class ScriptPlayer;
class SecurityContext;

namespace Nerith {
class Exception;
class String;
}  // namespace Nerith

namespace PlayerScript {

class PlayerAvmCore;
class PlayerToplevel;

// An exception of code that ran in `context` (none when unknown) on
// `toplevel` (none when unknown); the content is the context's.
void reportUncaughtException(PlayerAvmCore* core, Nerith::Exception* exception, SecurityContext* context,
                             PlayerToplevel* toplevel);
// An exception that a listener threw during event dispatch: `toplevel` is
// the dispatcher's and `creatorContext` the security context of the code
// that made it (none when unknown). Without a content of that context, the
// content is the toplevel's running one, when it can be found.
void reportDispatchException(PlayerAvmCore* core, Nerith::Exception* exception, PlayerToplevel* toplevel,
                             SecurityContext* creatorContext);
// The common reporter.
void reportException(PlayerAvmCore* core, Nerith::Exception* exception, SecurityContext* context,
                     PlayerToplevel* toplevel, ScriptPlayer* content);
// A report the player makes itself ("Unhandled ..." of events nobody
// heard): the text and a newline to the console, and to the error display
// when a debugger object exists.
void reportUnhandledErrorText(PlayerAvmCore* core, Nerith::String* text);

}  // namespace PlayerScript
