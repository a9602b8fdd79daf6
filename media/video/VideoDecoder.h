// VideoDecoder: what the drawing of a video node asks of the decoder that
// feeds it, in the order the drawing calls it. No codec is built yet: the
// interface has no implementation until the video decoders come, and a
// video node without a decoder shows the last frame its pixel source holds.
//
// VideoFrameSource: the pixels a video node shows (frames are rendered into
// them) and the decoder that fills them, the playback of the stream the
// node plays, and the frame a camera or image source holds on the GPU.
// Whoever attaches a source to a node owns all of it and keeps it alive
// while the node shows it.
#pragma once

#include <cstdint>

class SBitmapCore;
struct VideoDecoderState;
struct VideoFrameImage;

class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;

    // A decoded frame waits to be rendered into the pixel source.
    virtual bool newFramePending() const = 0;
    // Renders the current frame into the pixels (emptied first).
    virtual void renderInto(SBitmapCore& pixels) = 0;
    // Whether an embedded frame's data starts with a keyframe.
    virtual bool isKeyframe(const uint8_t* data, int32_t length) = 0;
    // One embedded frame: begin (false when the decoder refuses the frame),
    // then decode and end.
    virtual bool beginFrame(const uint8_t* data, int32_t length, uint16_t frame) = 0;
    virtual void decodeFrame() = 0;
    virtual void endFrame() = 0;
};

struct VideoFrameSource {
    SBitmapCore* pixels = nullptr;
    VideoDecoder* decoder = nullptr;  // null: the pixels are shown as they are
    // A frame is on its way into the pixels: nothing is drawn until it is.
    bool framePending = false;
    // The stream's playback when the node plays one (null: a camera or an
    // image source).
    VideoDecoderState* stream = nullptr;
    // A source's own frame on the GPU (null: none).
    const VideoFrameImage* frame = nullptr;
    // The stream's or source's frames also go to a target attached to it.
    bool attachedTarget = false;
    // A source's frames go to a second target as well.
    bool secondaryTarget = false;
    // The source keeps the canvas over its hardware layer: no hole is cut.
    bool staysVisible = false;
};
