// SoundDecoder: what a channel decodes its sound through. A decoder delivers
// samples in its sound's own rate, sample size and channel count; the mixer
// converts them. The base binds the record and keeps a read pointer at the
// start of its data; each codec adds its own state in init.
#pragma once

#include <cstdint>

struct SoundRecord;

class SoundDecoder {
public:
    // Statuses of state() that mean no more samples will come.
    static constexpr int32_t kStateError = 3;
    static constexpr int32_t kStateEnded = 4;
    // available() when the decoder sets no limit.
    static constexpr int32_t kUnlimited = 1073741824;

    SoundDecoder() = default;
    virtual ~SoundDecoder() = default;
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // Binds the decoder to the record and its data; reset restarts decoding
    // from the beginning. countSamples lets a decoder recount sampleCount.
    virtual void setup(SoundRecord* sound, bool reset, bool countSamples);
    // The bound data goes away after this call: the decoder no longer reads
    // it. One that reads on across set-ups (MP3, whose frames may span two
    // messages) first copies what it has yet to read.
    virtual void detachData() { m_data = nullptr; }
    // A streaming read came up short.
    virtual void resync(SoundRecord*) {}
    // Delivers up to `samples` samples into `destination` (null: skips them)
    // and answers how many it delivered.
    virtual int32_t decompress(uint8_t* destination, int32_t samples) = 0;
    virtual int32_t state() { return 0; }
    // Samples standing in for a lost packet.
    virtual int32_t concealLoss(uint8_t*, int32_t) { return 0; }
    virtual int32_t available() { return kUnlimited; }
    // Speech activity of the last frame, 0..100.
    virtual int32_t activity() { return 100; }
    // True when the decoder's pending input lies inside [begin, end).
    virtual bool refersToData(const uint8_t*, const uint8_t*) { return false; }

    SoundRecord* sound() const { return m_sound; }

protected:
    // The codec's own part of setup.
    virtual void init(SoundRecord*, bool) {}

    const uint8_t* m_data = nullptr;
    SoundRecord* m_sound = nullptr;
};
