// The "Unhandled" reports: when an error-kind event is to be dispatched and
// nothing on its path listens for it, it is offered as an uncaught error
// (UncaughtErrorDispatch.h) and, when nobody handles it there, the player
// writes player message 2044 ("Unhandled %1:.") with the event's details to
// the script console, with the dispatcher's creation stack below it when
// it has one.
#pragma once

namespace Nerith {
class String;
}

namespace PlayerScript {

class EventDispatcherObject;
class EventObject;

// The text: message 2044 with %1 = `subject` (a type or class name), then
// `details`, then the creation stack.
Nerith::String* unhandledEventText(EventDispatcherObject* dispatcher, Nerith::String* subject,
                                   Nerith::String* details);
// Offers `event` (null when no event needed making) and writes `text` when
// nobody handled it.
void reportUnhandledEvent(EventDispatcherObject* dispatcher, Nerith::String* text, EventObject* event);
// The report of dispatchEvent for a script-made event nobody heard: an
// ErrorEvent with a text, a StatusEvent or NetStatusEvent of level "error";
// other events are not reported. An error while reading the event's
// properties ends the report.
void reportUnheardEvent(EventDispatcherObject* dispatcher, EventObject* event);

}  // namespace PlayerScript
