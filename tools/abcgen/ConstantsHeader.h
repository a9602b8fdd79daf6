// Writes the C++ header of named constants for a block: its counts and
// identifier, and per class and per script the class id, method indices,
// multiname indices of every declared name, slot indices and slot byte
// offsets (relative to the area's anchor, see SlotAnchor in Model.h). Compiled
// bodies and the glue refer to ids, slots and names only through it.
#pragma once

#include <string>

#include "tools/abcgen/AbcBuilder.h"
#include "tools/abcgen/Diagnostics.h"
#include "tools/abcgen/Model.h"

namespace AbcGen {

// The header's text. Two declarations that would get the same C++ name are
// reported (with the second one's location) instead of being renamed.
std::string writeConstantsHeader(const BlockModel& model, const AbcNameIndexes& names,
                                 Diagnostics& diagnostics);

}  // namespace AbcGen
