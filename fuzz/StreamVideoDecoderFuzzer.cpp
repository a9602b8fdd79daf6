// libFuzzer target: a stream's video samples from outside through the
// pipeline's stream video decoders: the first byte picks the codec (2
// Sorenson, 3 and 6 screen video, 4 VP6, 5 VP6 with alpha), the rest is
// split into samples by 16-bit lengths; each sample's frame is taken and
// given back, and a sample whose length's top bit is set resets the decoder
// to its time first (later samples then decode without a frame).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/video/ScreenVideoDecoder.h"
#include "media/video/StreamScreenVideoDecoder.h"
#include "media/video/StreamSorensonDecoder.h"
#include "media/video/StreamVp6Decoder.h"
#include "media/video/VideoFrameAllocator.h"
#include "media/video/kit/SorensonDecoder.h"
#include "net/stream/MediaSample.h"

namespace {

// Pictures are kept small: the picture's size is not what is tested.
constexpr int32_t kLargestStreamPicture = 720;

bool smallStreamPicture(uint8_t codec, const std::vector<uint8_t>& sample) {
    if (codec == 2 && sample.size() > 1) {
        SorensonHeader header;
        if (readSorensonHeader(sample.data() + 1, sample.size() - 1, header) == 0)
            return header.width <= kLargestStreamPicture && header.height <= kLargestStreamPicture;
    }
    if (codec == 3 || codec == 6) {
        ScreenVideoDecoder::Header header{};
        if (ScreenVideoDecoder::readHeader(sample.data(), sample.size(), header))
            return header.width <= kLargestStreamPicture && header.height <= kLargestStreamPicture;
    }
    return true;
}

StreamVideoDecoder* makeStreamDecoder(uint8_t codec) {
    switch (codec) {
        case 2:
            return StreamSorensonDecoder::make();
        case 3:
        case 6:
            return StreamScreenVideoDecoder::make();
        case 4:
        case 5:
            return StreamVp6Decoder::make();
        default:
            return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 18))
        return 0;
    StreamVideoDecoder* decoder = makeStreamDecoder(data[0]);
    if (decoder == nullptr)
        return 0;
    VideoFrameAllocator allocator;
    MediaStreamInfo info;
    info.videoCodec = data[0];
    info.allocator = &allocator;
    info.value = size > 1 ? data[1] : 0;
    VideoDecoderOpenRecord record;
    if (!decoder->open(info, record)) {
        decoder->release();
        return 0;
    }
    size_t at = 1;
    uint32_t time = 0;
    while (at + 2 <= size) {
        const bool reset = (data[at] & 0x80) != 0;
        const size_t length = std::min<size_t>(size_t((data[at] & 0x7F) << 8 | data[at + 1]), size - at - 2);
        // Each sample is a buffer of its own, so reads past it are caught.
        std::vector<uint8_t> bytes(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        if (!smallStreamPicture(info.videoCodec == 6 ? 3 : uint8_t(info.videoCodec), bytes))
            continue;
        time += 40;
        if (reset)
            decoder->reset(int32_t(time + 40));
        MediaSample* sample = MediaSample::make(MediaSample::kVideo, time, bytes.data(), uint32_t(length));
        sample->headerSize = length > 0 ? 1 : 0;
        if (decoder->decode(sample) == 0)
            sample->release();
        DecodedVideoFrame frame;
        if (decoder->takeFrame(frame))
            decoder->releaseFrame(frame);
    }
    decoder->release();
    return 0;
}
