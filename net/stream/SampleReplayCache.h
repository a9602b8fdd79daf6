// SampleReplayCache: the samples a stream's decoder was handed, from the
// last keyframe at or before the play position on, so that a decoder that
// asks for it (or one built anew) seeks to the earliest of them and gets
// them again without going back to the network. Bounded near 3 MB: over it
// disposable frames go first, then everything before the second keyframe.
// Holds one count on every sample in it. No lock of its own: the engine
// uses it under its state lock (its data feeder adds what it hands over).
#pragma once

#include <cstdint>
#include <vector>

class MediaSample;

class SampleReplayCache {
public:
    static constexpr int64_t kSoftLimitBytes = 0x300000;
    static constexpr int64_t kHardLimitBytes = 0x400000;

    SampleReplayCache() = default;
    ~SampleReplayCache() { clear(); }
    SampleReplayCache(const SampleReplayCache&) = delete;
    SampleReplayCache& operator=(const SampleReplayCache&) = delete;

    // A sample the decoder took (a count is taken when it is kept).
    void add(MediaSample* sample);
    // Drops what lies before the play position `time` (audio before the
    // last at or before it, video before the second keyframe once it is
    // reached, disposable frames shown before it).
    void trim(uint32_t time);
    // The first audio sample's time, else the first video sample's; -1
    // when empty.
    int64_t earliestTime() const;
    // Appends, each with a new count: the held configuration, the video,
    // then the audio.
    void requeue(std::vector<MediaSample*>& pending) const;
    void clear();

    int64_t totalBytes() const { return m_totalBytes; }
    size_t videoCount() const { return m_video.size(); }
    size_t audioCount() const { return m_audio.size(); }

private:
    // Disposable frames shown before `time` go.
    void dropDisposable(int64_t time);
    // Everything before the second indexed keyframe goes; a configuration
    // among it becomes the held one.
    void dropBeforeSecondKeyframe();
    void dropVideoFront(size_t count);
    void clearVideo();

    std::vector<MediaSample*> m_audio;
    std::vector<MediaSample*> m_video;
    MediaSample* m_heldConfig = nullptr;
    std::vector<size_t> m_keyframes;
    int64_t m_totalBytes = 0;
};
