// The stage's "stageVideoAvailability" event: stage video shows only on a
// display context's video planes. A new display context raises it, and so
// does the next frame after script first listens for it.
#pragma once

class DisplayContext;

namespace PlayerScript {

class EventDispatcherObject;
class PlayerAvmCore;

// "available" with the reason "noError", or "unavailable" with `reason`, to
// the stage's script object. The reason reaches only content of SWF version
// 20 and later.
void dispatchStageVideoAvailability(EventDispatcherObject* stage, bool available, const char* reason);
// The event for the context to the main stage (nothing without one), as
// StageObject::dispatchStageVideoAvailabilityFor.
void dispatchStageVideoAvailabilityFor(PlayerAvmCore* core, const DisplayContext& context);

}  // namespace PlayerScript
