// SampleDataSource: the decoder of a Sound whose samples script generates.
// Script writes stereo float frames (through "sampleData" events) into a
// ring of up to one second of 16-bit stereo frames at 44.1 kHz; the mixer's
// output thread reads them as the channel plays. The ring is sized from the
// largest block script delivers and the mixer's own buffering, so script
// only has to stay a little ahead of the output.
//
// Every operation takes the source's own lock: writes come from the main
// thread, reads from the output thread (which holds the sound lock first).
#pragma once

#include <cstdint>

#include "media/audio/SoundDecoder.h"
#include "platform/ios/system/PlatformCriticalSection.h"

namespace Nerith {
class ByteArray;
}

class SampleDataSource final : public SoundDecoder {
public:
    static constexpr int32_t kRingFrames = 44100;
    // The capacity before the first write sizes it.
    static constexpr int32_t kUnsizedCapacity = 88200;
    // Blocks shorter than this end the sound.
    static constexpr int32_t kMinBlockFrames = 2048;

    // `mixerFrames`: what the mixer keeps in flight (frames per output
    // buffer times its buffers); the ring never holds less.
    explicit SampleDataSource(int32_t mixerFrames);

    // Reads the frames before the array's position (8 bytes each: left and
    // right floats in the array's byte order) into the ring; the array's
    // position ends where they end. Answers the frames taken.
    int32_t write(Nerith::ByteArray& bytes);
    // Up to `samples` frames; none once ended and empty (the sound ends).
    // While script is behind, what is missing plays as silence.
    int32_t decompress(uint8_t* destination, int32_t samples) override;
    // Frames ready to play.
    int32_t available() override;

    // The sample position script is told with the next request.
    double position();
    // No more samples will come: the channel ends once the ring is empty.
    void setEnded();
    bool isEnded();
    // Room for another block of the largest size written so far.
    bool wantsMore();
    int32_t capacity();

private:
    // The sound restarts: its position counts from here.
    void init(SoundRecord* sound, bool reset) override;
    int32_t availableLocked() const;
    // Grows the ring to `frames`, keeping what it holds in order.
    void resize(int32_t frames);

    PlatformCriticalSection m_lock;
    const int32_t m_mixerFrames;
    int16_t m_ring[2 * kRingFrames] = {};
    int32_t m_writeIndex = 0;
    int32_t m_readIndex = 0;
    int32_t m_capacity = kUnsizedCapacity;
    int32_t m_largestBlock = 0;
    bool m_ended = false;
    int64_t m_framesRead = 0;
    int64_t m_resetBalance = 0;
};
