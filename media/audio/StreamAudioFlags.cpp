#include "media/audio/StreamAudioFlags.h"

#include <algorithm>
#include <climits>

#include "media/audio/SoundFormat.h"
#include "net/stream/MediaSample.h"

int32_t flvAudioFlagsCode(int32_t sampleRate, int32_t channels, int32_t bytesPerSample) {
    int32_t code = 12;
    if (sampleRate == 5512 || sampleRate == 5513)
        code = 0;
    else if (sampleRate == 11025)
        code = 4;
    else if (sampleRate == 22050)
        code = 8;
    if (channels != 1)
        code |= 1;
    if (bytesPerSample != 1)
        code |= 2;
    return code;
}

AudioStreamFormat flvAudioFormatFromFlags(uint8_t flvAudioByte) {
    static constexpr int32_t kRates[] = {5512, 11025, 22050, 44100};
    AudioStreamFormat format;
    format.sampleRate = kRates[(flvAudioByte >> 2) & 3];
    format.channels = (flvAudioByte & 1) != 0 ? 2 : 1;
    format.bytesPerSample = (flvAudioByte & 2) != 0 ? 2 : 1;
    return format;
}

namespace {

// Samples of SWF ADPCM data: a 2-bit code size (codes of 2 to 5 bits), then
// blocks of 4096 samples, each starting, per channel, with a 16-bit first
// sample and a 6-bit step index followed by 4095 codes; the last block may
// be short, and the data ends on a whole byte. Where codes are narrower
// than a byte, a short block's last byte may hold one more code or
// padding: the fewer codes are taken, which is exact for the one-block
// packets encoders write (4096 samples, or 512 times a power of two).
int32_t adpcmSamples(const uint8_t* data, int64_t dataBytes, int32_t channels) {
    constexpr int64_t kBlockSamples = 4096;
    constexpr int64_t kBlockHeaderBits = 22;
    if (data == nullptr || dataBytes <= 0 || channels <= 0)
        return 0;
    const int64_t codeBits = (data[0] >> 6) + 2;
    const int64_t headerBits = kBlockHeaderBits * channels;
    const int64_t frameBits = codeBits * channels;
    const int64_t blockBits = headerBits + (kBlockSamples - 1) * frameBits;
    const int64_t bits = dataBytes * 8 - 2;
    int64_t samples = bits / blockBits * kBlockSamples;
    if (const int64_t rest = bits % blockBits; rest >= headerBits) {
        // Fewer than 8 bits of padding follow the codes.
        constexpr int64_t kMostPaddingBits = 7;
        const int64_t codeRoom = rest - headerBits;
        samples += 1 + std::max<int64_t>(0, (codeRoom - kMostPaddingBits + frameBits - 1) / frameBits);
    }
    return int32_t(std::min<int64_t>(samples, INT32_MAX));
}

}  // namespace

int32_t audioSamplesPerPacket(int32_t soundFormat, const MediaSample& sample, const AudioStreamFormat& format) {
    const int64_t dataBytes = int64_t(sample.length) - sample.headerSize;
    switch (uint32_t(soundFormat) & soundformat::kCodecMask) {
        case soundformat::kPcmNative:
        case soundformat::kPcmLittleEndian:
            return format.frameBytes() > 0 && dataBytes > 0 ? int32_t(dataBytes / format.frameBytes()) : 0;
        case soundformat::kAdpcm:
            return dataBytes > 0 ? adpcmSamples(sample.data + sample.headerSize, dataBytes, format.channels)
                                 : 0;
        case soundformat::kNellymoser16k:
        case soundformat::kNellymoser8k:
        case soundformat::kNellymoser:
            return dataBytes > 0 ? int32_t(dataBytes * 4) : 0;
        case soundformat::kG711Alaw:
        case soundformat::kG711Ulaw:
            return 640;
        case soundformat::kSpeex:
            return 2560;
        default:
            return -1;
    }
}
