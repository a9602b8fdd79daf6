// MediaMessage: one timed piece of a stream (an RTMP message, an FLV tag,
// an encoded frame of the camera or microphone). Its header is the 11-byte
// FLV tag header kept verbatim, so a message copies, compares and writes
// to FLV-shaped consumers without conversion; the payload lives in a
// buffer of its own followed by four zero bytes. A message belongs to one
// owner at a time and has no lock of its own.
#pragma once

#include <atomic>
#include <cstdint>

class MediaMessage {
public:
    // Message types (RTMP and FLV share the numbering); 32 may be added to
    // audio and video.
    static constexpr uint8_t kTypeAudio = 8;
    static constexpr uint8_t kTypeVideo = 9;
    static constexpr uint8_t kHeaderBytes = 11;
    // The most a payload holds: its length field has 24 bits.
    static constexpr uint32_t kMostLength = 0xFFFFFF;
    // mediaKind values.
    static constexpr int kKindAudio = 0;
    static constexpr int kKindVideo = 1;
    static constexpr int kKindOther = 2;
    static constexpr int kKindType23 = 3;

    static MediaMessage* create(uint32_t capacity) { return new MediaMessage(capacity); }
    static void release(MediaMessage* message) { delete message; }

    explicit MediaMessage(uint32_t capacity);
    virtual ~MediaMessage();
    MediaMessage(const MediaMessage&) = delete;
    MediaMessage& operator=(const MediaMessage&) = delete;

    // Copies the payload (capacity bytes) and header into `target`, made
    // or grown as needed; links, overrides and markers are not copied.
    virtual MediaMessage* clone(MediaMessage* target) const;

    // A buffer of exactly `capacity` bytes holding the old bytes that fit;
    // false (nothing changed) without memory. The length is not touched.
    bool resize(uint32_t capacity);
    // Grows the buffer when needed (never shrinks it), then sets the length;
    // false past kMostLength or without memory.
    bool setLength(uint32_t length);
    void setLengthField(uint32_t length);
    // False, and nothing added, when the payload would pass kMostLength.
    bool append(const uint8_t* bytes, uint32_t count);
    void setTimestamp(uint32_t time);
    void setStreamId(uint32_t id);

    uint32_t length() const { return read24(m_header + 1); }
    uint32_t timestamp() const { return read24(m_header + 4) | uint32_t(m_header[7]) << 24; }
    uint32_t streamId() const { return read24(m_header + 8); }
    uint8_t type() const { return m_header[0]; }
    void setType(uint8_t type) { m_header[0] = type; }
    int mediaKind() const;
    // The FLV sound format of an audio message, the codec id of a video
    // message, -1 for other types.
    int codecId() const;
    // The FLV sound formats the mixer's decoders take.
    static bool isSupportedSoundFormat(int format) {
        return (format >= 0 && format <= 8) || format == 10 || format == 11;
    }

    uint32_t capacity() const { return m_capacity; }
    uint8_t* data() const { return m_data; }
    const uint8_t* header() const { return m_header; }

    // The payload capacity of every live message of the process (a
    // statistic: relaxed, no lock).
    static uint64_t bytesHeld() { return s_bytesHeld.load(std::memory_order_relaxed); }

    MediaMessage* next = nullptr;
    MediaMessage* prev = nullptr;
    int32_t timestampOverride = -1;
    int32_t compositionOverride = -1;
    uint8_t markers = 0;

private:
    static uint32_t read24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
    static void write24(uint8_t* p, uint32_t v) {
        p[0] = uint8_t(v >> 16);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v);
    }

    uint32_t m_capacity = 0;
    // type, length, timestamp (24 + 8 bits), stream id: an FLV tag header.
    uint8_t m_header[kHeaderBytes] = {};
    uint8_t* m_data = nullptr;

    static std::atomic<uint64_t> s_bytesHeld;
};

// A queue of messages linked through `next`, held as its head and tail:
// `message` goes last; the head comes off (null when empty).
inline void appendToQueue(MediaMessage*& head, MediaMessage*& tail, MediaMessage* message) {
    message->next = nullptr;
    if (tail != nullptr)
        tail->next = message;
    else
        head = message;
    tail = message;
}

inline MediaMessage* takeQueueHead(MediaMessage*& head, MediaMessage*& tail) {
    MediaMessage* taken = head;
    if (taken == nullptr)
        return nullptr;
    head = taken->next;
    if (head == nullptr)
        tail = nullptr;
    taken->next = nullptr;
    return taken;
}
