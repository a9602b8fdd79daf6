// The implementation-limit abort of player code: sizes that would overflow
// the player's 32-bit counts end the work through the heap's abort, as the
// collector's own lists do.
#pragma once

[[noreturn]] void abortImplementationLimit();
