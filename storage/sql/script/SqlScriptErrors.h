// The errors the SQL script classes raise themselves (beside the SQLErrors
// of failed operations), and the one way they raise them.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "player/script/PlayerToplevel.h"

namespace PlayerScript::sqlerrors {

constexpr int32_t kApplicationSandboxOnly = 3205;
constexpr int32_t kNotOpen = 3104;

// Throws error `id` of the player's class `classId` on `self`'s toplevel.
[[noreturn]] inline void raise(Nerith::ScriptInstance* self, uint32_t classId, int32_t id,
                               std::initializer_list<Nerith::String*> args = {}) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(classId, id, args);
}

}  // namespace PlayerScript::sqlerrors
