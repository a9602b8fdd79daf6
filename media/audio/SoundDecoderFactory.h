// The sound decoders by codec, the duration of a sound computed from its
// data, and which codecs can be played.
#pragma once

#include <cstdint>

class SoundDecoder;
struct SoundRecord;

// A new decoder for the codec bits of a format word (format & 0xFFF0); null
// for a codec without one.
SoundDecoder* createSoundDecoder(uint32_t codec);
// Sets the record's duration (in samples at its rate) from its data and
// lowers a declared sampleCount that overstates it.
void soundDuration(SoundRecord* sound);
// Codecs 0 to 8, 10 and 11.
bool isPlayableCodec(uint32_t format);
