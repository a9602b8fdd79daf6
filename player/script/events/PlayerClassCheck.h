// Whether a value is an instance of a class of the player class library
// (by the generated class id), its subclasses included. The types of the
// player library are one set per core, whichever toplevel made the object.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {
class ScriptInstance;
}

namespace PlayerScript {

class PlayerAvmCore;

bool isPlayerClassInstance(PlayerAvmCore* core, Nerith::TaggedValue value, uint32_t classId);
bool isPlayerClassInstance(PlayerAvmCore* core, const Nerith::ScriptInstance* object, uint32_t classId);

}  // namespace PlayerScript
