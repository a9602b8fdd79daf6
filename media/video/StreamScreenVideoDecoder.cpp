#include "media/video/StreamScreenVideoDecoder.h"

#include "media/video/VideoFrameAllocator.h"
#include "net/stream/MediaSample.h"
#include "render/bitmap/SBitmapCore.h"

bool StreamScreenVideoDecoder::openCodec() {
    return info().videoCodec == 3 || info().videoCodec == 6;
}

bool StreamScreenVideoDecoder::decodePacket(const MediaSample& sample, DecodedVideoFrame& frame) {
    // The frame starts with the video-tag byte, whose codec the decoder reads.
    const uint8_t* data = sample.data;
    const size_t length = sample.length;
    ScreenVideoDecoder::Header header{};
    if (data == nullptr || length <= 6 || data[0] < 16 || !ScreenVideoDecoder::readHeader(data, length, header) ||
        header.width == 0 || header.height == 0)
        return false;
    if (!m_decoder.configure(header.width, header.height, header.blockWidth, header.blockHeight) ||
        m_decoder.decodeFrame(data, length, data[0] & 0x0F) < 0)
        return false;
    if (delivers(sample.timestamp)) {
        frame.bitmap = allocator()->makeBitmap(header.width, header.height);
        // A bitmap without pixels is left unpainted; the frame still counts.
        if (frame.bitmap != nullptr)
            m_decoder.drawIntoBitmap(*frame.bitmap, true);
        frame.width = header.width;
        frame.height = header.height;
        frame.time = int32_t(sample.timestamp);
    }
    countFrame();
    return true;
}
