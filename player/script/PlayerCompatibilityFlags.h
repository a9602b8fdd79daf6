// The player's part of a compatibility record: 48 flags, a 32-bit word and
// a 16-bit word, switched on cumulatively by the content's compatibility
// level. What each flag changes is decided by the code that tests it.
#pragma once

#include <cstdint>

namespace PlayerScript {

struct PlayerCompatibilityFlags {
    uint32_t word = 0;
    uint16_t extraWord = 0;

    // The flags of compatibility level `level`: none at 1 or below.
    static PlayerCompatibilityFlags forLevel(int32_t level);

    bool operator==(const PlayerCompatibilityFlags&) const = default;
};

}  // namespace PlayerScript
