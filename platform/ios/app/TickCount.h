// The 60-per-second tick counter of legacy content: the time since boot in
// sixtieths of a second, wrapping at 32 bits.
#pragma once

#include <cstdint>

uint32_t tickCount();
