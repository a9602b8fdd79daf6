// RateAdapter: lets a channel of a live media stream catch up by playing
// its decoded frames faster. A catch-up factor n speeds playback up by
// about one frame in n; 0 plays at the normal rate. Frames are processed in
// place: the adapter writes at most the capacity it is given and keeps any
// surplus for its next call.
#pragma once

#include <cstdint>

struct SoundRecord;

class RateAdapter {
public:
    virtual ~RateAdapter() = default;
    RateAdapter(const RateAdapter&) = delete;
    RateAdapter& operator=(const RateAdapter&) = delete;

    // `frames` holds `decoded` frames of the record's format; the result is
    // the frames now there (at most capacityBytes' worth).
    virtual int32_t process(uint8_t* frames, int32_t decoded, int32_t factor, int32_t capacityBytes,
                            const SoundRecord& sound) = 0;

    // The adapter for a format: frames are dropped from stereo sound, mono
    // sound is time-scaled (its pitch kept).
    static RateAdapter* createFor(uint32_t format);

protected:
    RateAdapter() = default;
};
