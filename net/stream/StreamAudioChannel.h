// StreamAudioChannel: what a stream's engine reads and sets of the mixer
// channel playing its audio. The mixer's thread writes the played count;
// the engine reads it for the play clock without a lock.
#pragma once

#include <cstdint>

class StreamAudioChannel {
public:
    // Samples played, in 44.1 kHz units.
    virtual int64_t playedSamples() = 0;
    virtual void subtractPlayedSamples(int64_t samples) = 0;
    // The FLV audio flag bits of what the channel plays.
    virtual int32_t formatFlags() = 0;
    // The stream ran dry while playing: the channel waits to be restarted.
    virtual void markStarved() = 0;
    // The decoder has nothing more: the channel ends once played out.
    virtual void markDrained() = 0;
    // The stream fell behind its bufferTimeMax: from now on the mixer plays
    // the channel at the stream's catch-up rate (main thread; more calls
    // change nothing).
    virtual void enableCatchUp() = 0;

protected:
    ~StreamAudioChannel() = default;
};
