// A hardware video layer that shows nothing and keeps every pair of
// rectangles given to it: the layer of a device without video hardware, on
// which the placing of video layers can still be followed.
#pragma once

#include <vector>

#include "media/video/VideoDecoderState.h"

class RecordingVideoLayer final : public HardwareVideoLayer {
public:
    struct Placement {
        VideoLayerRect destination;
        VideoLayerRect source;
    };

    explicit RecordingVideoLayer(int32_t mode = 0) : m_mode(mode) {}

    int32_t mode() const override { return m_mode; }
    void setRects(const VideoLayerRect& destination, const VideoLayerRect& source) override {
        m_placements.push_back({destination, source});
    }

    const std::vector<Placement>& placements() const { return m_placements; }

private:
    int32_t m_mode;
    std::vector<Placement> m_placements;
};
