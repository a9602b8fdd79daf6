// libFuzzer target: MPEG audio frames from outside (MP3 sounds of SWF files,
// sounds loaded from files and streams). The first byte chooses the size of
// the pieces the rest is fed in and the output capacity; every piece is a
// buffer of exactly its size, so a read past the input is caught. Every
// header position also goes through the static frame-info parse.
//
// Several hundred inputs a second: decoding, the synthesis filter bank above
// all, takes two thirds of an input; the seeds are whole files of up to 9 KB.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegAudioFrameInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const size_t piece = 64 + (data[0] & 0x0F) * 512;
    const int32_t capacity = 2 + ((data[0] >> 4) * 611 & ~1);
    ++data, --size;

    for (size_t at = 0; at + 4 <= size; ++at) {
        MpegAudioFrameInfo info;
        if (MpegAudioDecoder::parseFrameInfo(data + at, &info) &&
            (info.frameLengthBits <= 0 || info.sampleRate <= 0 || info.channels < 1 || info.channels > 2)) {
            std::abort();
        }
    }

    MpegAudioDecoder decoder;
    std::vector<int16_t> output(capacity / 2 + 1);
    for (size_t offset = 0; offset < size; offset += piece) {
        const size_t n = size - offset < piece ? size - offset : piece;
        std::vector<uint8_t> chunk(data + offset, data + offset + n);
        decoder.feed(static_cast<int32_t>(n), chunk.data());
        for (int calls = 0; calls < 100000; ++calls) {
            int32_t written = 0, rate = 0, channels = 0;
            const int32_t status = decoder.decode(output.data(), capacity, &written, &rate, &channels);
            if (written < 0 || written > capacity) std::abort();
            if (status == MpegAudioDecoder::kNeedInput || status == MpegAudioDecoder::kNoSamples) break;
        }
    }
    return 0;
}
