// The SecurityError each denial of the player's URL scheme check stands
// for, shared by the natives that check a URL before they use it.
#pragma once

#include <cstdint>

namespace PlayerScript {

class PlayerToplevel;

// Raises the error of a denial code (2 to 12) of CorePlayer::checkUrlScheme
// for `operation` (a script function's name) of code from `callerUrl`
// reaching `targetUrl`; any other code raises nothing and returns.
void throwUrlAccessError(PlayerToplevel* toplevel, int32_t code, const char* operation, const char* callerUrl,
                         const char* targetUrl);

}  // namespace PlayerScript
