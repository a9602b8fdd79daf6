// StreamFrameCodec: the pixel source of the Videos attached to a stream
// whose pictures its decoder already decoded. It decodes no message of its
// own: each frame the engine shows has its picture kept here (a copy of its
// planes, or of its 32-bit pixels) and goes out as an embedded codec's
// frame does: into the node's bitmap, the texture cache of a GPU display
// context, or the plane of the stage video the node hosts. The stream's
// frame goes back to its decoder when the next one replaces it, while the
// nodes go on showing the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "media/video/VideoCodec.h"
#include "media/video/VideoFrameStorage.h"

struct DecodedVideoFrame;

class StreamFrameCodec final : public VideoCodec {
public:
    explicit StreamFrameCodec(std::shared_ptr<ActiveVideos> videos);

    // Takes the frame's picture and shows it through `node` (the first
    // attached Video's, null for none); false when the frame holds no
    // picture this codec can show (a GPU frame surface alone: no allocator
    // of this program makes one) or its pixels cannot be made.
    bool showDecodedFrame(SObject* node, const DecodedVideoFrame& frame);

    // It takes frames, not messages: every message is refused.
    int32_t codecId(int32_t) const override { return -1; }
    bool decodeTag(SObject*, const uint8_t*, size_t, bool, bool) override { return false; }
    bool decodeFrame(SObject*, const uint8_t*, size_t) override { return false; }
    bool checkFrame(SObject*, const uint8_t*, size_t) override { return false; }
    YuvPicture softwareDecoder() const override;
    int32_t frameWidth() const override { return m_width; }
    int32_t frameHeight() const override { return m_height; }

private:
    bool showPlanes(SObject* node, VideoFrameStorage& storage, int32_t width, int32_t height);
    bool showPixels(SObject* node, SBitmapCore& pixels, int32_t width, int32_t height);

    // The planes of the frame shown last (none after a 32-bit frame).
    VideoFrameStorage m_planes;
    bool m_hasPlanes = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
