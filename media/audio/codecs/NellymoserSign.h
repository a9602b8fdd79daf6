// The sign of a Nellymoser coefficient that was coded with no bits: noise of
// the player clock, as the decoder has always drawn it.
#pragma once

#include <cstdint>

// +1 when integerNoise of getMillisecondsSinceStart is at most 16384, else -1.
int32_t nellymoserZeroBitSign();
