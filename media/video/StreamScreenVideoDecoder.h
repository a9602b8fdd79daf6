// StreamScreenVideoDecoder: screen video (codecs 3 and 6) of a stream, each
// picture painted whole into a 32-bit bitmap from the allocator.
#pragma once

#include "media/video/ScreenVideoDecoder.h"
#include "media/video/StreamVideoDecoder.h"

class StreamScreenVideoDecoder final : public StreamVideoDecoder {
public:
    static StreamVideoDecoder* make() { return new StreamScreenVideoDecoder(); }

private:
    StreamScreenVideoDecoder() = default;
    ~StreamScreenVideoDecoder() override = default;
    bool openCodec() override;
    bool decodePacket(const MediaSample& sample, DecodedVideoFrame& frame) override;

    ZlibScreenVideoDecoder m_decoder;
};
