// RateMeter: a throughput figure over a sliding window. Amounts add up in
// the running window; when it runs out, its average carries over and fades
// out over one more window, so a reading never jumps to 0 the moment the
// window turns. Windows roll over lazily, on the next add or read.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PObject.h"

class RateMeter : public P2PObject {
public:
    explicit RateMeter(uint32_t now) : m_windowStart(now) {}

    void add(uint64_t amount, uint32_t now);
    // Units per second.
    double rate(uint32_t now) const;

    uint32_t window() const { return m_window; }
    // 0 is taken as 1 ms.
    void setWindow(uint32_t ms) { m_window = ms ? ms : 1; }
    uint32_t windowStart() const { return m_windowStart; }

private:
    uint32_t m_window = 5000;
    uint32_t m_windowStart;
    uint64_t m_count = 0;
    double m_previousRate = 0;
};
