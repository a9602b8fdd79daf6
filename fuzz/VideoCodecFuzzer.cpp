// libFuzzer target: video messages from outside (streamed and embedded
// Sorenson H.263, VP6 and VP6 with alpha) through the codecs and their kits
// as a stream feeds them: the first byte picks the codec (2, 4 or 5), the
// rest is split into messages by 16-bit lengths, each decoded in turn by the
// same codec, so picture sizes change between messages.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "media/video/SorensonVideoCodec.h"
#include "media/video/Vp6VideoCodec.h"
#include "media/video/kit/SorensonDecoder.h"

namespace {

// Pictures are kept small: the picture's size is not what is tested.
constexpr int32_t kLargestPicture = 720;

bool smallEnough(uint8_t codec, const uint8_t* message, size_t length) {
    if (codec != 2 || length < 1)
        return true;
    SorensonHeader header;
    if (readSorensonHeader(message + 1, length - 1, header) != 0)
        return true;
    return header.width <= kLargestPicture && header.height <= kLargestPicture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 18))
        return 0;
    const uint8_t codecByte = data[0];
    std::unique_ptr<VideoCodec> codec;
    if (codecByte == 2)
        codec = std::make_unique<SorensonVideoCodec>(nullptr, 0);
    else if (codecByte == 4 || codecByte == 5)
        codec = std::make_unique<Vp6VideoCodec>(nullptr, 0);
    else
        return 0;
    size_t at = 1;
    std::vector<uint8_t> message;
    while (at + 2 <= size) {
        const size_t length =
            std::min<size_t>(static_cast<size_t>(data[at] << 8 | data[at + 1]), size - at - 2);
        // Each message is a buffer of its own, so reads past it are caught.
        message.assign(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        if (!smallEnough(codecByte, message.data(), message.size()))
            continue;
        codec->decodeTag(nullptr, message.data(), message.size(), false, false);
        codec->softwareDecoder();
    }
    return 0;
}
