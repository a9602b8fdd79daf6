#include "net/stream/FrameRateRing.h"

void FrameRateRing::findSpan(int32_t* oldest, int32_t* newest) const {
    *oldest = m_times[0];
    *newest = m_times[0];
    for (int32_t time : m_times) {
        if (time - *oldest < 0)
            *oldest = time;
        if (time - *newest > 0)
            *newest = time;
    }
}

void FrameRateRing::update(bool newFrame, int32_t nowMs, bool sampleRate) {
    if (newFrame) {
        m_times[m_frameCount % kFrames] = nowMs;
        m_frameCount++;
        if (m_frameCount < kFrames)
            return;
        int32_t oldest = 0;
        int32_t newest = 0;
        findSpan(&oldest, &newest);
        // Frames stamped within one millisecond keep the last rate.
        if (newest != oldest)
            m_currentFps = (kFrames - 1) * 1000.0 / double(newest - oldest);
        if (sampleRate) {
            m_fpsSum += m_currentFps;
            m_fpsSamples++;
        }
        return;
    }
    if (m_frameCount < kFrames)
        return;
    int32_t oldest = 0;
    int32_t newest = 0;
    findSpan(&oldest, &newest);
    if (nowMs - newest <= kSilenceMs) {
        if (nowMs != oldest)
            m_currentFps = kFrames * 1000.0 / double(nowMs - oldest);
        return;
    }
    m_currentFps = 0;
    m_frameCount = 0;
}

void FrameRateRing::reset() {
    m_frameCount = 0;
    m_currentFps = 0;
    m_fpsSum = 0;
    m_fpsSamples = 0;
}
