// The helpers through which engine code raises events on a dispatcher: a
// download progressed, a status arrived, an error happened. Each checks
// that the player may dispatch now and that something on the event's path
// listens for the type; only then is the script event made and sent
// through its phases, so an event nobody hears costs no allocation. The
// error helpers report the event as "Unhandled" when nobody listens
// (UnhandledEventReports.h).
//
// Types are interned strings. Each helper answers whether a listener
// prevented the event's default (false when nothing was dispatched). What a
// constructor or listener throws is reported, never raised to the caller.
//
// The helpers of event classes that do not exist yet (media and device
// events...) come with their classes.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "vm/values/TaggedValue.h"

class SObject;

namespace Nerith {
class Exception;
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

class EventDispatcherObject;
class EventObject;

// zarvo.events.Event.
bool dispatchSimpleEvent(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                         bool cancelable);
// An event of player class `classId`, made with (type, bubbles,
// cancelable, extra...).
bool dispatchEventOfClass(EventDispatcherObject* dispatcher, uint32_t classId, Nerith::String* type, bool bubbles,
                          bool cancelable, std::initializer_list<Nerith::TaggedValue> extra = {});
// The same, `prepare` run on the event once it is made: the fields that
// only the engine sets (a stage video availability's reason).
bool dispatchEventOfClass(EventDispatcherObject* dispatcher, uint32_t classId, Nerith::String* type, bool bubbles,
                          bool cancelable, std::initializer_list<Nerith::TaggedValue> extra,
                          const std::function<void(EventObject*)>& prepare);
// The same on the dispatcher, then on the script object of each node below
// `node` (depth first, parents before children).
bool dispatchSimpleEventToSubtree(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                                  bool cancelable, SObject* node);
// A frame or activation broadcast: an Event for the dispatcher's own
// listeners only, at the target phase, with `target` (else the effective
// target) as its target; no path.
void dispatchBroadcastEvent(EventDispatcherObject* dispatcher, Nerith::String* type,
                            Nerith::ScriptInstance* target);
// The same with an event of player class `classId`, made with (type, false,
// false, extra...) (a ThrottleEvent's state and rate).
void dispatchBroadcastEventOfClass(EventDispatcherObject* dispatcher, uint32_t classId, Nerith::String* type,
                                   Nerith::ScriptInstance* target,
                                   std::initializer_list<Nerith::TaggedValue> extra = {});

// A transfer's progress: zarvo.events.OutputProgressEvent for
// "outputProgress" (bytes pending, bytes total), zarvo.events.ProgressEvent
// for every other type (bytes loaded, bytes total).
bool dispatchProgressEvent(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                           bool cancelable, uint64_t bytes, uint64_t bytesTotal);
// An HTTP response arrived: the dispatcher's script method
// dispatchHttpStatusEvent makes the "httpResponseStatus" event from the
// header text ("Name: value" lines ended by "\r\n") and dispatches it.
// Called whether or not anyone listens: a subclass's dispatchEvent hears it.
void dispatchHttpResponseStatus(EventDispatcherObject* dispatcher, uint32_t status, bool redirected,
                                Nerith::String* responseUrl, Nerith::String* headers);

// zarvo.events.StatusEvent; unheard, a level of "error" is reported.
bool dispatchStatusEvent(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                         bool cancelable, Nerith::String* code, Nerith::String* level);
// zarvo.events.NetStatusEvent; unheard, an info whose level is "error" is
// reported.
bool dispatchNetStatusEvent(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                            bool cancelable, Nerith::ScriptInstance* info);
// zarvo.events.SyncEvent.
bool dispatchSyncEvent(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles, bool cancelable,
                       Nerith::ScriptInstance* changeList);

// zarvo.events.ErrorEvent; heard, nothing is sent for a null text;
// unheard, it is reported.
bool dispatchErrorEvent(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                        bool cancelable, Nerith::String* text, int32_t errorID);
// The same with the player's message of the id as its text.
bool dispatchErrorEventWithId(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                              bool cancelable, int32_t errorID);
// zarvo.events.IOErrorEvent with the message of the id (and, for a
// debugger, " URL: " and the URL).
bool dispatchIOErrorEvent(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                          bool cancelable, int32_t errorID, Nerith::String* url);
// The same for a file, with " file: " and its path; it needs only that the
// core and the player are alive and the content sound.
bool dispatchFileIOErrorEvent(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                              bool cancelable, int32_t errorID, Nerith::String* path);
// zarvo.events.SecurityErrorEvent ("securityError") with the message of the
// id and its arguments.
bool dispatchSecurityErrorEvent(EventDispatcherObject* dispatcher, int32_t errorID,
                                Nerith::String* arg1 = nullptr, Nerith::String* arg2 = nullptr,
                                Nerith::String* arg3 = nullptr);
// zarvo.events.AsyncErrorEvent for the error that a script callback threw
// (`error`; none sends nothing). The message of the id takes `argument`
// (for 2095 the dispatcher's type name, then `argument`). A thrown value
// that is no object stops the content instead.
bool dispatchAsyncErrorEvent(EventDispatcherObject* dispatcher, Nerith::String* type, bool bubbles,
                             bool cancelable, int32_t errorID, Nerith::String* argument,
                             Nerith::Exception* error);

}  // namespace PlayerScript
