#include "net/p2p/rtmfp/RateMeter.h"

void RateMeter::add(uint64_t amount, uint32_t now) {
    const uint32_t elapsed = now - m_windowStart;
    if (elapsed <= m_window) {
        m_count += amount;
    } else if (elapsed <= 2 * uint64_t(m_window)) {
        m_previousRate = rate(now);
        m_windowStart += m_window;
        m_count = amount;
    } else {
        m_previousRate = 0;
        m_windowStart = now;
        m_count = amount;
    }
}

double RateMeter::rate(uint32_t now) const {
    uint32_t elapsed = now - m_windowStart;
    if (elapsed == 0)
        elapsed = 1;
    const double window = m_window;
    if (elapsed > 2 * uint64_t(m_window))
        return 0;
    if (elapsed > m_window)
        return ((2 * window - elapsed) / window) * (double(m_count) / window * 1000);
    const double part = elapsed / window;
    return part * (double(m_count) / elapsed * 1000) + (1 - part) * m_previousRate;
}
