// SorensonVideoEncoder: camera frames into Sorenson H.263 video messages
// through the codec kit's encoder. It sets the kit up for each frame size,
// codes in quality mode when the camera asks for a quality, else towards
// the bandwidth's bytes per frame, asks for a key frame every key-frame
// interval, and drops a frame when the bytes sent over the last second
// passed the bandwidth (the next frame is then a key frame).
//
// Main thread only (the camera's frame pump).
#pragma once

#include <cstdint>
#include <memory>

#include "media/camera/FrameRateHistory.h"
#include "media/video/VideoEncoder.h"
#include "media/video/kit/SorensonEncoder.h"

class CorePlayer;

class SorensonVideoEncoder final : public VideoEncoder {
public:
    static constexpr int32_t kCodecId = 2;

    explicit SorensonVideoEncoder(CorePlayer* player);
    ~SorensonVideoEncoder() override;
    SorensonVideoEncoder(const SorensonVideoEncoder&) = delete;
    SorensonVideoEncoder& operator=(const SorensonVideoEncoder&) = delete;

    int32_t codecId() override { return kCodecId; }
    MediaMessage* encode(const EncoderFrame& frame, int32_t* statistic) override;

    // Bytes per frame in bandwidth mode (0 in quality mode) and the quality.
    int32_t targetBytes() const { return m_targetBytes; }
    int32_t quality() const { return m_quality; }
    const FrameRateHistory& history() const { return m_history; }

private:
    void setup(int32_t width, int32_t height, int32_t pixelFormat);

    CorePlayer* m_player;
    int32_t m_width = -1;
    int32_t m_height = -1;
    int32_t m_pixelFormat = -1;
    bool m_tablesTaken = false;
    SorensonEncoder* m_encoder = nullptr;
    EncoderImage m_image;
    std::unique_ptr<uint8_t[]> m_output;
    size_t m_outputBytes = 0;
    int32_t m_frameCounter = 0;
    int32_t m_lastBandwidth = -1;
    int32_t m_lastQuality = -1;
    int32_t m_targetBytes = 0;
    int32_t m_quality = 0;
    int32_t m_lastStatistic = 0;
    FrameRateHistory m_history;
};
