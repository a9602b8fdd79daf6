// What the event engine hands to the player's report of uncaught script
// errors: an exception that a listener threw, and the "Unhandled" text of
// an error event nobody listened for.
#pragma once

namespace Nerith {
class Exception;
class String;
}  // namespace Nerith

namespace PlayerScript {

class EventDispatcherObject;
class PlayerAvmCore;

namespace eventreports {

// Reported for the content of the code that made the dispatcher (none:
// the running content); the dispatch goes on.
void reportDispatchException(PlayerAvmCore* core, Nerith::Exception* exception,
                             EventDispatcherObject* dispatcher);
// Writes the text as one line to the script console.
void reportUnhandledErrorText(PlayerAvmCore* core, Nerith::String* text);

}  // namespace eventreports
}  // namespace PlayerScript
