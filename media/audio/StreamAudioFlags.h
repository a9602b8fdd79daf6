// The FLV audio flags of a stream (rate code, sample size, channels) as the
// stream decoders and the decode pipeline read and rebuild them, and the
// samples one packet of a sound format yields.
#pragma once

#include <cstdint>

class MediaSample;

// A stream's PCM layout.
struct AudioStreamFormat {
    int32_t sampleRate = 0;
    uint8_t channels = 0;
    uint8_t bytesPerSample = 0;

    int32_t frameBytes() const { return int32_t(channels) * int32_t(bytesPerSample); }
};

// The low FLV audio bits for a layout: rate code 0 for 5512 or 5513 Hz, 1
// (value 4) for 11025, 2 (8) for 22050, 3 (12) for any other; bit 0 for more
// than one channel, bit 1 for more than one byte a sample.
int32_t flvAudioFlagsCode(int32_t sampleRate, int32_t channels, int32_t bytesPerSample);
// The layout the low bits of an FLV audio byte give.
AudioStreamFormat flvAudioFormatFromFlags(uint8_t flvAudioByte);
// Samples one packet of the sound format (high nibble) yields in the
// layout (ADPCM's follow from its code size, its channels and its bytes);
// -1 for formats whose packets say nothing of it (MP3, AAC).
int32_t audioSamplesPerPacket(int32_t soundFormat, const MediaSample& sample, const AudioStreamFormat& format);
