// StreamVp6Decoder: VP6 (codec 4) and VP6 with alpha (codec 5) of a stream
// through the codec kit: a colour instance and, with alpha, an alpha
// instance whose picture becomes the colour picture's alpha plane. The
// display size is the key frame's coded size less the sample's size
// adjustment.
#pragma once

#include "media/video/StreamVideoDecoder.h"

class Vp6Decoder;

class StreamVp6Decoder final : public StreamVideoDecoder {
public:
    static StreamVideoDecoder* make() { return new StreamVp6Decoder(); }
    int describeCodec(std::string& out) override;

    int32_t displayWidth() const { return m_displayWidth; }
    int32_t displayHeight() const { return m_displayHeight; }

private:
    StreamVp6Decoder() = default;
    ~StreamVp6Decoder() override;
    bool openCodec() override;
    bool decodePacket(const MediaSample& sample, DecodedVideoFrame& frame) override;
    // The display size from a key frame's header; false when unreadable.
    bool takeDisplaySize(Vp6Decoder* instance, const uint8_t* frame, size_t length);

    Vp6Decoder* m_colour = nullptr;
    Vp6Decoder* m_alpha = nullptr;
    int32_t m_displayWidth = 0;
    int32_t m_displayHeight = 0;
    int32_t m_horizontalAdjustment = 0;
    int32_t m_verticalAdjustment = 0;
    bool m_hasAlpha = false;
};
