#include "media/audio/SoundDecoderFactory.h"

#include <cmath>

#include "media/audio/AdpcmDecoder.h"
#include "media/audio/G711Decoder.h"
#include "media/audio/Mp3Decompressor.h"
#include "media/audio/NellymoserDecoder.h"
#include "media/audio/PcmDecoder.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"
#include "media/audio/SpeexDecoder.h"
#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegAudioFrameInfo.h"

namespace {

double mp3Duration(const SoundRecord& sound) {
    double duration = 0;
    const double nominal = soundformat::rateHz(uint32_t(sound.format));
    MpegAudioFrameInfo info;
    for (int32_t at = 0; at + 4 <= sound.dataLength;) {
        if (MpegAudioDecoder::parseFrameInfo(sound.data + at, &info) != 1) {
            at++;
            continue;
        }
        duration += info.samplesPerFrame * nominal / info.sampleRate;
        at += info.frameLengthBits / 8 > 0 ? info.frameLengthBits / 8 : 1;
    }
    return duration;
}

}  // namespace

SoundDecoder* createSoundDecoder(uint32_t codec) {
    switch (codec) {
        case soundformat::kPcmNative:
        case soundformat::kPcmLittleEndian:
            return new PcmDecoder();
        case soundformat::kAdpcm:
            return new AdpcmDecoder();
        case soundformat::kMp3:
            return new Mp3Decompressor();
        case soundformat::kNellymoser16k:
        case soundformat::kNellymoser8k:
        case soundformat::kNellymoser:
            return new NellymoserDecoder();
        case soundformat::kG711Alaw:
        case soundformat::kG711Ulaw:
            return new G711Decoder();
        case soundformat::kSpeex:
            return new SpeexDecoder();
        case soundformat::kDynamicSamples:
            // The Sound's channel object brings its own source.
            return nullptr;
        default:
            return nullptr;
    }
}

void soundDuration(SoundRecord* sound) {
    sound->duration = 0;
    const uint32_t format = uint32_t(sound->format);
    switch (soundformat::codec(format)) {
        case soundformat::kPcmNative:
        case soundformat::kPcmLittleEndian:
            sound->duration = sound->dataLength / soundformat::bytesPerFrame(format);
            break;
        case soundformat::kAdpcm:
            if (sound->data != nullptr && sound->dataLength > 0)
                sound->duration = double(sound->dataLength) * 8 / (2 + (sound->data[0] >> 6)) /
                                  soundformat::channels(format);
            break;
        case soundformat::kMp3:
            if (sound->data != nullptr)
                sound->duration = mp3Duration(*sound);
            break;
        case soundformat::kNellymoser16k:
        case soundformat::kNellymoser8k:
        case soundformat::kNellymoser:
            sound->duration = double(sound->dataLength) * 4;
            break;
        default:
            // Nothing known: the declared count stays.
            return;
    }
    if (sound->sampleCount > sound->duration)
        sound->sampleCount = int32_t(std::lround(sound->duration));
}

bool isPlayableCodec(uint32_t format) {
    const uint32_t codec = soundformat::codec(format) >> 4;
    return codec <= 8 || codec == 10 || codec == 11;
}
