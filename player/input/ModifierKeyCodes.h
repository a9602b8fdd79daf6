// The script key codes of the modifier keys whose state the player asks
// about (CorePlayer::isKeyDown).
#pragma once

#include <cstdint>

inline constexpr int32_t kShiftKeyCode = 16;
