// RtmpClock: the millisecond clock the chunk layers stamp and pace with.
// The connection hands in the player's clock; tests hand in one they move by
// hand. Its values are compared by difference, so they may wrap.
#pragma once

#include <cstdint>

class RtmpClock {
public:
    virtual ~RtmpClock() = default;
    virtual int32_t getTimeMs() const = 0;
};
