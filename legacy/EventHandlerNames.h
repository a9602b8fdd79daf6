// Event-handler members: a member whose name is one of the player's
// clip-event handler names ("onPress", "onEnterFrame", ...) sets the
// object's event-mask bit of that event.
#pragma once

class LegacyHost;
class StringRep16;

// The clip-event bit (0..25) of a handler name under the root movie's case
// rule, or -1.
int eventHandlerIndex(LegacyHost* host, StringRep16* name);
