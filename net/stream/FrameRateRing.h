// FrameRateRing: the times of a stream's last 16 presented frames and the
// frame rate they give (NetStream.currentFPS); the frame count is its
// decodedFrames. Stepped by the engine with or without a new frame.
#pragma once

#include <cstdint>

class FrameRateRing {
public:
    static constexpr int kFrames = 16;
    // A stream silent this long reads 0 again.
    static constexpr int32_t kSilenceMs = 4000;

    // `newFrame`: a frame was presented at `nowMs`.
    void update(bool newFrame, int32_t nowMs);
    void reset();
    double currentFps() const { return m_currentFps; }
    uint32_t frameCount() const { return m_frameCount; }

private:
    void findSpan(int32_t* oldest, int32_t* newest) const;

    int32_t m_times[kFrames] = {};
    uint32_t m_frameCount = 0;
    double m_currentFps = 0;
};
