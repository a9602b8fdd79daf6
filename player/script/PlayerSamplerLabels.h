// The player's sampler labels: the names of the player's own work (loading
// its class library, making a toplevel, ...) that its pseudo frames carry on
// the VM's call stack. The player's sampler learns them all when it is made
// (PlayerAvmCore::createSampler), in this order.
#pragma once

#include <cstddef>

#include "vm/exec/CallStackRecord.h"

namespace Nerith {
class AvmCore;
}

namespace PlayerScript {

constexpr size_t kPlayerSamplerLabelCount = 26;
extern const char* const kPlayerSamplerLabels[kPlayerSamplerLabelCount];

// The core's sampler's name for a pseudo frame labelled `label`; 0 (no
// frame) without a sampler.
Nerith::PseudoName playerSamplerLabel(Nerith::AvmCore* core, const char* label);

}  // namespace PlayerScript
