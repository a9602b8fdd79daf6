// MediaSample: one timed piece of media handed to a decoder: a counted
// record over the message its payload lives in (or over a buffer of its
// own for converted audio), with its kind, decode time, sample class and
// codec header size. Every holder owns one count; release is the only
// way to drop one.
#pragma once

#include <atomic>
#include <cstdint>

class MediaMessage;

class MediaSample {
public:
    enum Kind : int32_t {
        kAudio = 8,
        kVideo = 9,
        kEndOfAudio = 10,
        kAudioFormatChange = 11,
        kVideoFormatChange = 12,
    };
    enum SampleClass : int32_t {
        kNone = 0,
        kKeyframe = 1,
        kInterFrame = 2,
        kDisposableFrame = 3,
        kConfiguration = 4,
    };

    // A sample over the message (owned from now on), count 1.
    static MediaSample* fromMessage(MediaMessage* message);
    // A sample of `kind` without a message; for kAudio `data` (from
    // std::malloc) is owned and freed with the sample.
    static MediaSample* make(int32_t kind, uint32_t timestamp, uint8_t* data, uint32_t length);
    // A format or codec change (kind 11 or 12): its one data byte names the
    // new format as a tag's first byte does, held in the sample itself.
    static MediaSample* makeFormatChange(int32_t kind, uint32_t timestamp, uint8_t firstByte);
    // The message goes back to its holder (the sample then holds none); a
    // refused sample gives its message back to the queue it came from.
    MediaMessage* takeSource();

    void addRef() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void release();
    int32_t refCount() const { return m_refCount.load(); }
    // The message's presentation time (AVC adds its composition time),
    // else the decode time.
    uint32_t presentationTime() const;

    int32_t kind = 0;
    uint32_t timestamp = 0;
    uint32_t length = 0;
    int32_t sampleClass = kNone;
    uint8_t* data = nullptr;
    int32_t headerSize = 0;
    int32_t formatWord2 = 0;
    int32_t converted = 0;
    MediaMessage* source = nullptr;

    // The class a video or audio message's sample takes.
    static int32_t classOf(const MediaMessage& message);
    // Codec header bytes at the payload's start.
    static int32_t headerSizeOf(const MediaMessage& message);
    // A message's timestamp plus, for AVC video, its signed composition time.
    static uint32_t presentationTimeOf(const MediaMessage& message);

private:
    MediaSample() = default;
    ~MediaSample();

    std::atomic<int32_t> m_refCount{1};
    uint8_t m_ownByte = 0;
};
