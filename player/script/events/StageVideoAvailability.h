// The stage's "stageVideoAvailability" event, which a new display context
// raises: stage video shows only on a context's video planes.
#pragma once

namespace PlayerScript {

class PlayerAvmCore;

// "available" with the reason "noError", or "unavailable" with `reason`, to
// the main stage's script object (nothing without one). The reason reaches
// only content of SWF version 20 and later.
void dispatchStageVideoAvailability(PlayerAvmCore* core, bool available, const char* reason);

}  // namespace PlayerScript
