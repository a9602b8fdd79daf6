// libFuzzer target: a stream's audio packets from outside through the
// pipeline's stream audio decoder: the first byte is the stream's FLV
// audio byte (sound format and layout), the rest is split into packets by
// 16-bit lengths (the top bit of the length makes the packet a format
// change to its first byte); each packet is drained in reads whose sizes
// the packet's second byte picks, and the seventh packet of each round
// resets the decoder as a seek does. Every block produced then goes through
// the catch-up stages (the time scaling for 16-bit mono blocks) with a
// factor the packet's third byte picks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/audio/SampleDropStage.h"
#include "media/audio/SampleStretchStage.h"
#include "media/audio/SampleTimeScaleStage.h"
#include "media/audio/StreamAudioDecoder.h"
#include "net/stream/MediaSample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 18))
        return 0;
    StreamAudioDecoder decoder;
    MediaStreamInfo info;
    info.audioFormat = data[0] & 0xF0;
    AudioStreamFormat format = flvAudioFormatFromFlags(data[0]);
    if (!decoder.open(info, format))
        return 0;
    std::vector<uint8_t> out(16384);
    std::vector<uint8_t> block;
    SampleDropStage dropStage;
    SampleStretchStage stretchStage;
    SampleTimeScaleStage timeScaleStage;
    size_t at = 1;
    uint32_t time = 0;
    int packets = 0;
    while (at + 2 <= size) {
        const bool change = (data[at] & 0x80) != 0;
        const size_t length = std::min<size_t>(size_t((data[at] & 0x7F) << 8 | data[at + 1]), size - at - 2);
        std::vector<uint8_t> bytes(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        time += 20;
        if (change && !bytes.empty()) {
            info.audioFormat = bytes[0] & 0xF0;
            format = flvAudioFormatFromFlags(bytes[0]);
            if (!decoder.reopen(info, format))
                return 0;
            continue;
        }
        if (++packets % 7 == 0)
            decoder.reset();
        // The sample owns a buffer of exactly its bytes (freed with it), so
        // reads past it are caught while the decoder holds it.
        auto* own = static_cast<uint8_t*>(std::malloc(std::max<size_t>(length, 1)));
        std::copy(bytes.begin(), bytes.end(), own);
        MediaSample* sample = MediaSample::make(MediaSample::kAudio, time, own, uint32_t(length));
        sample->headerSize = 1;
        if (decoder.decode(sample) == 0) {
            sample->release();
            continue;
        }
        const int32_t step = length > 1 ? 1 + bytes[1] * 64 : int32_t(out.size());
        const int32_t factor = length > 2 ? bytes[2] % 40 : 0;
        const AudioStreamFormat& layout = decoder.format();
        const uint32_t word = uint32_t(info.audioFormat) |
                              uint32_t(flvAudioFlagsCode(layout.sampleRate, layout.channels, layout.bytesPerSample));
        for (int guard = 0; guard < 4096; guard++) {
            PcmRequest request{out.data(), std::min<int32_t>(step, int32_t(out.size())), 0, 0};
            const int produced = decoder.produce(request);
            const int32_t frames = request.produced / std::max(1, layout.frameBytes());
            if (frames > 0) {
                block.assign(out.begin(), out.begin() + request.produced);
                dropStage.process(block.data(), frames, factor, int32_t(block.size()), word);
                // The stretch reads 16-bit samples, as its streams give it;
                // a mixer channel time-scales only 16-bit mono ones.
                if (layout.bytesPerSample == 2) {
                    if (layout.channels == 1) {
                        block.assign(out.begin(), out.begin() + request.produced);
                        timeScaleStage.process(block.data(), frames, factor, int32_t(block.size()), word);
                        timeScaleStage.drain(reinterpret_cast<int16_t*>(block.data()), frames);
                    }
                    stretchStage.process(out.data(), frames, factor, request.produced, word);
                    stretchStage.drain(nullptr, 0);
                }
            }
            if (produced == 0 && !decoder.busy())
                break;
        }
    }
    return 0;
}
