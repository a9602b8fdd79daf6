// readLegacyNumberArray: the numbers of a legacy array (or any legacy object
// with an array length) as 32-bit floats: what the legacy constructors of
// the convolution and colour-matrix filters read their matrices with.
#pragma once

#include <cstdint>

#include "legacy/ScriptAtom.h"

class CorePlayer;

// False when the value (or the value it is bound to) is no legacy object.
// Otherwise out[i], for i below count, is element i converted to a number
// when i is below the object's array length, else 0; true.
bool readLegacyNumberArray(CorePlayer& player, ScriptAtom value, float* out, int32_t count);
