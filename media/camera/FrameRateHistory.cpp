#include "media/camera/FrameRateHistory.h"

#include "platform/ios/system/PlatformClock.h"

namespace {

uint32_t frameHistoryNow() { return uint32_t(getMillisecondsSinceStart()); }

}  // namespace

void FrameRateHistory::clear() {
    m_entries.clear();
    m_lastTime = 0;
}

void FrameRateHistory::add(uint32_t value, double window) { addAt(frameHistoryNow(), value, window); }

void FrameRateHistory::addAt(uint32_t now, uint32_t value, double window) {
    if (m_lastTime != 0)
        m_entries.push_front({now - m_lastTime, value});
    m_lastTime = now;
    size_t counted = 0;
    for (size_t i = 0; i < m_entries.size(); i++) {
        if (m_entries[i].value != 0)
            counted++;
        if (double(i + 1) >= window && counted > 0) {
            m_entries.resize(i + 1);
            break;
        }
    }
}

FrameRateHistory::Rates FrameRateHistory::rates() const {
    uint64_t frames = 0;
    uint64_t time = 0;
    uint64_t value = 0;
    for (const Entry& entry : m_entries) {
        if (entry.value != 0)
            frames++;
        time += entry.interval;
        value += entry.value;
    }
    Rates rates{0, 0};
    if (time > 0) {
        rates.framesPerSecond = double(frames) * 1000.0 / double(time);
        if (frames > 0)
            rates.valuePerSecond = double(value) * 1000.0 / double(time);
    }
    return rates;
}

bool FrameRateHistory::acceptFrame(double targetFps, uint32_t& time) {
    const double interval = 1000.0 / targetFps;
    const uint32_t now = frameHistoryNow();
    const uint32_t gap = now - m_lastTime;
    if (double(gap) < interval) {
        uint64_t sum = gap;
        for (const Entry& entry : m_entries)
            sum += entry.interval;
        if (double(sum) / double(1 + m_entries.size()) < interval)
            return false;
    }
    time = now;
    addAt(now, 1, targetFps);
    return true;
}
