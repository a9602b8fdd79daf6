#include "media/audio/StreamAudioFlags.h"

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

int32_t audioSamplesPerPacket(int32_t soundFormat, const MediaSample& sample, const AudioStreamFormat& format) {
    const int64_t dataBytes = int64_t(sample.length) - sample.headerSize;
    switch (uint32_t(soundFormat) & soundformat::kCodecMask) {
        case soundformat::kPcmNative:
        case soundformat::kPcmLittleEndian:
            return format.frameBytes() > 0 && dataBytes > 0 ? int32_t(dataBytes / format.frameBytes()) : 0;
        case soundformat::kAdpcm:
            return 256 * (format.sampleRate / 5512);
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
