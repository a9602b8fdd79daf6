// RtmfpPlatform: what a protocol instance asks of the connection engine
// that runs it. So far the clock and the wake-up notice its timers need;
// sending datagrams and posting events come with the sessions.
#pragma once

#include <cstdint>

class RtmfpPlatform {
public:
    virtual ~RtmfpPlatform() = default;
    // Milliseconds, unsigned 32-bit and wrapping.
    virtual uint32_t currentTimeMs() = 0;
    // The earliest timer moved: the engine's wait should end sooner.
    virtual void timersChanged() {}
};
