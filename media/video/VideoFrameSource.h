// VideoFrameSource: the pixels a video node shows (frames are decoded or
// rendered into them) and the codec that fills them, the playback of the
// stream the node plays, and the frame a camera or image source holds on
// the GPU. An embedded video's codec owns its node's source; any other
// attacher owns the source and keeps it alive while the node shows it.
#pragma once

class SBitmapCore;
class VideoCodec;
struct VideoDecoderState;
struct VideoFrameImage;

// A source whose frames come from a decoder elsewhere says before each draw
// whether there is anything to show yet.
class VideoReadiness {
public:
    virtual bool isVideoReady() const = 0;

protected:
    ~VideoReadiness() = default;
};

struct VideoFrameSource {
    SBitmapCore* pixels = nullptr;
    VideoCodec* codec = nullptr;  // null: the pixels are shown as they are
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
    // Asked before the pixels are drawn (null: they are shown as they are).
    const VideoReadiness* readiness = nullptr;
};
