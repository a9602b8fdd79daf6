// SoundRecord: one sound's encoded data and what is known of it. Sound
// characters, timelines' stream sounds, script Sound objects and media
// streams embed one; channels and decoders read it.
#pragma once

#include <cstdint>

struct SoundRecord {
    static constexpr int32_t kUnknownSampleCount = 2147483647;

    int32_t format = 0;  // the sound format word; 0 while unknown
    // The object that owns the data; channels playing data of an owner
    // that goes away are stopped by it.
    const void* dataOwner = nullptr;
    // Samples per channel at the sound's rate (per block for stream sounds).
    int32_t sampleCount = 0;
    const uint8_t* data = nullptr;
    int32_t dataLength = 0;
    int32_t seekLatency = 0;      // MP3 encoder delay in samples
    uint8_t complete = 1;         // all data is present
    uint8_t starved = 0;          // playback ran out of data while the sound was loading
    int32_t samplesPerFrame = 0;  // stream sounds: samples per timeline frame; event sounds 0
    uint8_t countOnSetup = 0;     // the decoder's set-up recounts sampleCount (MP3)
    double duration = 0;          // samples, computed from the data by soundDuration
    // The data may be reallocated while the sound arrives: decoders follow
    // the data pointer.
    int32_t dataMayMove = 0;

    // Every field 0 except complete.
    void reset() { *this = SoundRecord(); }
    // A media stream's format byte: the samples per packet of the codec
    // (with the payload's bytes when known), stored as sampleCount and
    // returned; with reset the record starts over with that format.
    static int32_t setStreamFormat(SoundRecord* record, uint8_t format, int32_t payloadBytes, bool reset,
                                   int32_t framesPerPacket, int32_t bitsHint);
    void setData(const uint8_t* bytes) { data = bytes; }
};
