// What the drawing of a video node reads of the video that feeds it: a
// stream's playback state (how its decoder shows frames: in software into
// the node's pixels, or on a hardware layer of the platform's beside the
// canvas), and the frame a decoder or a camera holds as a GPU texture.
#pragma once

#include <cstdint>

// A rectangle given to a hardware layer: where on screen (pixels) and which
// part of the video (video pixels).
struct VideoLayerRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const VideoLayerRect&, const VideoLayerRect&) = default;
};

// A platform surface that shows decoded frames itself, under or over the
// canvas; the drawing places it where the node stands.
class HardwareVideoLayer {
public:
    // A layer in this mode places itself: the drawing gives it nothing.
    static constexpr int32_t kModeSelfPlaced = 2048;

    HardwareVideoLayer() = default;
    virtual ~HardwareVideoLayer() = default;
    HardwareVideoLayer(const HardwareVideoLayer&) = delete;
    HardwareVideoLayer& operator=(const HardwareVideoLayer&) = delete;

    virtual int32_t mode() const = 0;
    // Shows the source part of the video in the destination.
    virtual void setRects(const VideoLayerRect& destination, const VideoLayerRect& source) = 0;
};

// A decoded frame as the GPU holds it; texture 0: the frame has none (it
// lives in software only).
struct VideoFrameImage {
    // Flag: sample the texture with filtering.
    static constexpr uint32_t kFiltered = 0x4;

    uint32_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t flags = 0;
};

// A stream's playback as its video node sees it.
struct VideoDecoderState {
    // Decoder states in which frames go to the hardware layer.
    static constexpr int32_t kStateHardware = 1;
    static constexpr int32_t kStateHardwareResumed = 4;
    // Status bit: what the decoder showed needs no drawing of the node's own.
    static constexpr uint32_t kStatusShown = 0x1;

    bool decodesToLayer() const {
        return (state == kStateHardware || state == kStateHardwareResumed) && layer != nullptr &&
               layer->mode() != HardwareVideoLayer::kModeSelfPlaced;
    }

    int32_t state = 0;
    HardwareVideoLayer* layer = nullptr;  // not owned; null: decoded in software
    // The rectangles last given to the layer.
    VideoLayerRect lastDestination;
    VideoLayerRect lastSource;
    int32_t videoWidth = 0;
    int32_t videoHeight = 0;
    uint32_t status = 0;
    // The layer lies under the canvas: the canvas needs a transparent hole
    // where the video shows.
    bool layerUnderCanvas = false;
    // The decoder's current frame on the GPU (null: none yet).
    const VideoFrameImage* currentFrame = nullptr;
};
