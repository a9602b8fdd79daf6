// The stage's orientation events, which the platform's rotations raise:
// "orientationChanging" before a turn (script may cancel it) and
// "orientationChange" after it, with the stage orientations' names.
#pragma once

namespace PlayerScript {

class PlayerAvmCore;

// Each answers whether a listener prevented the event's default (false
// when the player's stage has no script object).
bool dispatchOrientationChanging(PlayerAvmCore* core, const char* before, const char* after);
bool dispatchOrientationChange(PlayerAvmCore* core, const char* before, const char* after);

}  // namespace PlayerScript
