// The blend modes by the names and codes legacy script uses: codes 1
// ("normal") to 15 ("shader"), as the display node stores them.
#pragma once

#include <cstdint>

class CorePlayer;
class ScriptAtom;

// The name of code 1..15; null for any other code.
const char* blendModeName(int32_t code);
// A name (case as written) or a number 1..15; false when the value is
// neither.
bool parseBlendMode(CorePlayer* player, ScriptAtom value, uint8_t& code);
