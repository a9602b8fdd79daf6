// FrameRateRing: the times of a stream's last 16 presented frames and the
// frame rate they give (NetStream.currentFPS); the frame count is its
// decodedFrames. Stepped by the engine with or without a new frame. While
// asked to, it also sums the rates its new frames give, for the rendering
// rate of the codec statistics line.
#pragma once

#include <cstdint>

class FrameRateRing {
public:
    static constexpr int kFrames = 16;
    // A stream silent this long reads 0 again.
    static constexpr int32_t kSilenceMs = 4000;

    // `newFrame`: a frame was presented at `nowMs`; with `sampleRate` the
    // rate it gives is summed.
    void update(bool newFrame, int32_t nowMs, bool sampleRate = false);
    void reset();
    double currentFps() const { return m_currentFps; }
    uint32_t frameCount() const { return m_frameCount; }
    // The mean of the summed rates; 0 before one was summed.
    double meanSampledFps() const { return m_fpsSamples == 0 ? 0 : m_fpsSum / m_fpsSamples; }
    uint32_t sampledFpsCount() const { return m_fpsSamples; }

private:
    void findSpan(int32_t* oldest, int32_t* newest) const;

    int32_t m_times[kFrames] = {};
    uint32_t m_frameCount = 0;
    double m_currentFps = 0;
    double m_fpsSum = 0;
    uint32_t m_fpsSamples = 0;
};
