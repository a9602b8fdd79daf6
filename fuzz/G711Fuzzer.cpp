// libFuzzer target: G.711 bytes from outside (stream and SWF sound) through
// the expansions and the loss concealer, as the G.711 decoder drives them:
// the first byte picks A-law or mu-law, and each following length byte
// either delivers that many (times 8) coded bytes or, when 0, loses a frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/audio/codecs/G711.h"
#include "media/audio/codecs/G711Concealer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 18)) return 0;
    const bool alaw = data[0] & 1;
    G711Concealer concealer;
    concealer.reset(160);
    std::vector<int16_t> frame;
    size_t at = 1;
    while (at < size) {
        const size_t count = static_cast<size_t>(data[at++]) * 8;
        if (count == 0) {
            frame.assign(concealer.frameSize(), 0);
            concealer.concealFrame(frame.data());
            continue;
        }
        frame.clear();
        for (size_t i = 0; i < count && at < size; ++i, ++at) {
            const int16_t sample = alaw ? alawToLinear(data[at]) : ulawToLinear(data[at]);
            if ((alaw ? linearToAlaw(sample) : linearToUlaw(sample)) != data[at] && !(!alaw && data[at] == 0x7F)) {
                std::abort();
            }
            frame.push_back(sample);
        }
        concealer.addGoodSamples(frame.data(), static_cast<int32_t>(frame.size()));
    }
    return 0;
}
