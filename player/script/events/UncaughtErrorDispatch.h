// Uncaught-error events: a script error nobody caught, or an error-kind
// event nobody listened for, offered to script as a
// zarvo.events.UncaughtErrorEvent. The event travels the chain of loaded
// contents from the one where the error arose to the root, through the
// uncaughtErrorEvents dispatchers of their LoaderInfo and Loader objects, in
// capture, target and bubbling phases of its own. A listener that prevents
// its default keeps the player from reporting the error.
//
// No event is built while no "uncaughtError" listener is registered
// anywhere.
#pragma once

#include "vm/values/TaggedValue.h"

class ScriptPlayer;
class SecurityContext;

namespace PlayerScript {

class EventDispatcherObject;
class EventObject;
class PlayerAvmCore;
class PlayerToplevel;

// The error `error` (a thrown value) arose in code of `context` and
// `content`; true when it counts as not handled.
bool dispatchUncaughtErrorEvent(PlayerAvmCore* core, PlayerToplevel* toplevel, SecurityContext* context,
                                Nerith::TaggedValue error, ScriptPlayer* content);
// `event` was to be dispatched by `dispatcher` and nobody listened; true
// when it counts as not handled.
bool offerUnhandledErrorEvent(EventDispatcherObject* dispatcher, EventObject* event);
// Sends an UncaughtErrorEvent along the loader chain of `content`.
void dispatchAlongLoaderChain(PlayerAvmCore* core, SecurityContext* context, EventObject* event,
                              ScriptPlayer* content);

}  // namespace PlayerScript
