// The blend modes by the names and numbers legacy script uses. The display
// node stores the number: 0 "opaque", 1 "normal" ... 14 "hardlight", and 15,
// which has no name here.
#pragma once

#include <cstdint>

class CorePlayer;
class ScriptAtom;

// The name of 0..14; null for 15 and any other number.
const char* blendModeName(int32_t code);
// null and undefined give 1; a number is truncated and taken when 1..15; a
// name (exact case) gives its number. False, leaving `code` alone, for
// anything else.
bool blendModeFromValue(CorePlayer* player, ScriptAtom value, uint8_t& code);
