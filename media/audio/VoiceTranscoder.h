// VoiceTranscoder: turns a media stream's voice messages (Nellymoser at 16
// and 8 kHz, G.711, Speex) into 16-bit mono PCM messages at a rate the
// output plays everywhere: 22050 Hz for the 16 kHz codecs, 11025 Hz for
// the 8 kHz ones, stretched by linear interpolation (352 samples for every
// 256).
#pragma once

#include <cstdint>

#include "media/audio/SoundRecord.h"

class CorePlayer;
class MediaMessage;
class SoundDecoder;

class VoiceTranscoder {
public:
    VoiceTranscoder() = default;
    ~VoiceTranscoder() { destroy(); }
    VoiceTranscoder(const VoiceTranscoder&) = delete;
    VoiceTranscoder& operator=(const VoiceTranscoder&) = delete;

    void init(CorePlayer* player) { m_player = player; }
    // Deletes the decoder.
    void destroy();

    // Whether messages of the format byte are transcoded.
    static bool transcodes(uint8_t format);
    // The PCM message standing in for `message` (which the caller still
    // releases), or null for a message it does not transcode.
    MediaMessage* transcode(const MediaMessage& message);

    // Stretches `count` samples to `outCount` in place (the buffer holds
    // outCount): output i is read at input position i x count / outCount,
    // interpolated; the last output is the last input.
    static void upsample(int16_t* samples, int32_t count, int32_t outCount);

private:
    CorePlayer* m_player = nullptr;
    SoundDecoder* m_decoder = nullptr;
    uint32_t m_codec = 0xFFFFFFFF;
    SoundRecord m_sound;
};
