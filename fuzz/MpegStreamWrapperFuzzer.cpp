// libFuzzer target: a streamed MP3 from outside through the wrapper that
// turns it into SWF stream frames. The first byte sets the chunk size the
// bytes arrive in (1 to 8192); every frame the wrapper writes must come out
// as a whole tag.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "content/MpegStreamWrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    const size_t chunk = size_t(data[0]) * 32 + 1;
    MpegStreamWrapper wrapper;
    std::vector<uint8_t> swf;
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = std::min(chunk, size - at);
        const std::vector<uint8_t> made = wrapper.wrap(data + at, n, 8, [](const uint8_t*) {});
        swf.insert(swf.end(), made.begin(), made.end());
    }
    if (swf.empty())
        return 0;
    // The tags after the header end exactly where the bytes do.
    size_t at = MpegStreamWrapper::kFrameRateOffset + 4;
    while (at + 2 <= swf.size()) {
        const uint32_t word = uint32_t(swf[at] | swf[at + 1] << 8);
        at += 2;
        size_t length = word & 0x3F;
        if (length == 0x3F) {
            if (at + 4 > swf.size())
                std::abort();
            length = size_t(swf[at]) | size_t(swf[at + 1]) << 8 | size_t(swf[at + 2]) << 16 |
                     size_t(swf[at + 3]) << 24;
            at += 4;
        }
        at += length;
    }
    if (at != swf.size())
        std::abort();
    return 0;
}
