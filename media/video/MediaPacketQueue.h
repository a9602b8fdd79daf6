// MediaPacketQueue: the samples of one kind (audio or video) waiting between
// the NetStream engine, which pushes them, and a decode thread of the
// pipeline, which pops them: a list in arrival order with a running byte
// total. Besides first-in-first-out popping it skips ahead to the newest due
// key frame when decoding falls behind the play time, and it can be cleared
// keeping the newest format or codec change so a seek keeps the stream's
// format.
//
// Threads: every operation takes the queue's own lock except totalBytes,
// which reads an atomic. Samples leave the queue owned by the caller.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>

class MediaSample;

class MediaPacketQueue {
public:
    MediaPacketQueue() = default;
    ~MediaPacketQueue();
    MediaPacketQueue(const MediaPacketQueue&) = delete;
    MediaPacketQueue& operator=(const MediaPacketQueue&) = delete;

    // Takes over the caller's count.
    void push(MediaSample* sample);
    // The oldest sample, or null.
    MediaSample* popFront();
    // The sample to decode for play time `timeMs`: the newest key frame
    // (or configuration) at or before the newest due sample; every older
    // sample is released and counted in `dropped`. A sample is given even
    // when none is due yet.
    MediaSample* popDue(int32_t timeMs, int32_t& dropped);
    // Releases everything; with keepFormat the newest audio-format or
    // video-codec change stays as the only sample.
    void clear(bool keepFormat);

    int64_t totalBytes() const { return m_totalBytes.load(std::memory_order_relaxed); }
    // Newest time less oldest time; 0 with fewer than two samples.
    int32_t duration() const;
    size_t count() const;

private:
    void dropFront();

    mutable std::mutex m_lock;
    // std::list keeps its freed nodes with the allocator; splicing into the
    // spare list reuses them without allocating.
    std::list<MediaSample*> m_samples;
    std::list<MediaSample*> m_spare;
    std::atomic<int64_t> m_totalBytes{0};
};
