// StreamSound: a timeline's stream sound, declared by its SoundStreamHead
// and fed to the mixer one SoundStreamBlock per frame. The first block the
// playing timeline reaches starts a streaming channel of the process's
// mixer; from then on the mixer's output thread pulls the blocks itself
// (feed), reading ahead in the timeline's tags from the block's tag, one
// frame of tags per call, so that the sound keeps its own time.
//
// A stream that outruns its content's loaded bytes waits (the channel
// plays silence and its time stands still) until the content has loaded
// the frames of the player's stream buffer time past the frames fed, or
// all of its data; a stream cut short in a content that has all its data
// ends there.
//
// The output thread reads the content's bytes only up to `available`, and
// what it knows of the loading through the other atomics, which the main
// thread refreshes as the timeline steps; every other field changes on the
// main thread before the channel is listed, or under the sound lock. The
// channel keeps its timeline alive while it is listed; the timeline stops
// it when it stops, seeks, reaches its end or is reset, and a stream whose
// tags ended stops on its own once it has been heard.
#pragma once

#include <atomic>
#include <cstdint>

#include "media/audio/SoundRecord.h"
#include "media/audio/SoundXform.h"

class CSoundChannel;
class RefCountedBuffer;

struct StreamSound {
    StreamSound() = default;
    StreamSound(const StreamSound&) = delete;
    StreamSound& operator=(const StreamSound&) = delete;
    // Releases the content's bytes.
    ~StreamSound();

    // SoundStreamHead: the playback format byte, the stream's format, the
    // samples of each block and the MP3 encoder's latency.
    void readHead(uint8_t playbackFormat, uint8_t streamFormat, uint16_t samplesPerBlock, int16_t latency);
    // The content's bytes the output thread reads, retained.
    void shareBytes(RefCountedBuffer* bytes);
    // Main thread: how far the content has loaded (bytes, frames, whether
    // all its data is there) and the frames a waiting stream lets load
    // ahead before it plays on.
    void noteLoading(int32_t loadedBytes, int32_t loadedFrames, bool allLoaded, int32_t bufferFrames);

    // The mixer's supplier (output thread, under the sound lock): installs
    // the next block of the channel's timeline into the record; 1 when the
    // tags went on (a frame or the end), 0 when there is nothing now.
    static int feed(CSoundChannel* channel);

    uint8_t playbackFormat = 0x0B;  // 22 kHz, 16-bit, stereo
    // A SoundStreamHead declared the stream (the state also exists for its
    // transform alone).
    uint8_t declared = 0;
    // The timeline's sound transform (its display object's soundTransform):
    // it applies to the stream and to the event sounds the timeline starts,
    // and to those of the timelines below it. Main thread only: the player
    // hands each channel its chain of transforms.
    SoundXform transform;
    // The stream source: its format, samples per block and the current
    // block's data.
    SoundRecord record;
    int32_t samplesPerBlock = 0;
    int16_t latencySeek = 0;
    // Where the feeder reads its next tag, and the frames it fed.
    int32_t nextPosition = 0;
    int32_t framesFed = 0;
    uint8_t ended = 0;
    // The first MP3 block after a start skips its seek samples.
    uint8_t skipPending = 0;
    // The feeder ran out of loaded tags and waits for the buffer to fill;
    // a root timeline's stream starts waiting.
    uint8_t waiting = 0;
    // Event sounds the feeder met on its way (DefineSound, StartSound and
    // StartSound2, in order): the main thread runs them on its next idle
    // pass, since starting a sound may run script. Under the sound lock.
    struct FeederTag {
        uint16_t code;
        int32_t body;  // where the tag's body starts and ends
        int32_t end;
    };
    static constexpr int32_t kMaxFeederTags = 32;
    FeederTag feederTags[kMaxFeederTags] = {};
    int32_t feederTagCount = 0;
    std::atomic<int32_t> available{0};
    std::atomic<int32_t> framesLoaded{0};
    std::atomic<bool> allLoaded{false};
    std::atomic<int32_t> bufferFrames{0};

private:
    int feedBlock(CSoundChannel* channel);
    // Whether a waiting stream still waits.
    bool stillWaiting() const;

    RefCountedBuffer* m_bytes = nullptr;
};
