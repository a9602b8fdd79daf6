// ScreenVideoCodec: the decoder of a video node playing embedded screen
// video (codec 3). SWF frames carry the screen-video packet without the
// video-tag byte a streamed frame starts with: the codec supplies it (every
// embedded frame stands as a key frame) and decodes straight into the
// node's bitmap, sized to the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "media/video/ScreenVideoDecoder.h"
#include "media/video/VideoDecoder.h"

class ScreenVideoCodec final : public VideoDecoder {
public:
    // The node's pixels, kept by whoever attaches the codec to the node.
    explicit ScreenVideoCodec(SBitmapCore& pixels) : m_pixels(pixels) {}

    // The decoding paints the bitmap itself: no frame ever waits.
    bool newFramePending() const override { return false; }
    void renderInto(SBitmapCore& pixels) override;
    bool isKeyframe(const uint8_t* data, int32_t length) override;
    bool beginFrame(const uint8_t* data, int32_t length, uint16_t frame) override;
    void decodeFrame() override;
    void endFrame() override;

    // A frame as a stream delivers it (its video-tag byte first): decodes and,
    // unless skipDraw, paints. False for a frame refused or undecodable.
    bool decodeData(const uint8_t* data, size_t length, bool skipDraw);
    int32_t framesDecoded() const { return m_framesDecoded; }

private:
    SBitmapCore& m_pixels;
    ZlibScreenVideoDecoder m_decoder;
    std::vector<uint8_t> m_frame;
    int32_t m_framesDecoded = 0;
};
