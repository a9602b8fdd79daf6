// The samples a media stream's packet holds, by codec.
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"

int32_t SoundRecord::setStreamFormat(SoundRecord* record, uint8_t format, int32_t payloadBytes, bool reset,
                                     int32_t framesPerPacket, int32_t bitsHint) {
    if (reset) {
        record->reset();
        record->format = format;
    }
    const uint32_t word = format;
    const int shift = soundformat::rateShift(word);
    int32_t samples;
    switch (soundformat::codec(word)) {
        case soundformat::kPcmNative:
        case soundformat::kPcmLittleEndian:
            samples = payloadBytes > 0 ? payloadBytes / soundformat::bytesPerFrame(word) : 1024 >> shift;
            break;
        case soundformat::kAdpcm:
            samples = 2048 >> shift;
            break;
        case soundformat::kMp3:
        case soundformat::kAac:
            return record->sampleCount;
        case soundformat::kNellymoser16k:
        case soundformat::kNellymoser8k:
        case soundformat::kNellymoser:
            if (payloadBytes > 0) {
                samples = payloadBytes * 4 / 256 * 256;
            } else if (soundformat::codec(word) == soundformat::kNellymoser16k) {
                samples = 768;
            } else if (soundformat::codec(word) == soundformat::kNellymoser8k) {
                samples = 256;
            } else {
                samples = 256 << soundformat::rateCode(word);
            }
            break;
        case soundformat::kG711Alaw:
        case soundformat::kG711Ulaw:
            samples = framesPerPacket * 80;
            break;
        case soundformat::kSpeex:
            samples = framesPerPacket * (bitsHint < 9 ? 160 : 320);
            break;
        default:
            samples = 1024;
            break;
    }
    record->sampleCount = samples;
    return samples;
}
