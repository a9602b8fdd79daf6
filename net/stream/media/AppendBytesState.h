// The FLV reader of NetStream.appendBytes: script feeds FLV bytes in pieces
// of any size; they collect in a two-part byte FIFO (the unread rest of
// earlier calls, then the caller's current bytes), are recognised as an FLV
// file, cut into tags, rebased in time after a reset, and handed to the
// engine as media messages. Seekable positions raise the client's
// onSeekPoint. Runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class MediaMessage;
class AppendBytesState;

// What the reader needs of its engine: the playback buffer's push and end
// of stream, the client's onSeekPoint and the stream id of the play.
class AppendBytesSink {
public:
    // Takes the message (a push that is not forced).
    virtual void pushMessage(MediaMessage* message) = 0;
    virtual void markEndOfStream() = 0;
    // Calls the client's "onSeekPoint" (time / 1000, position) when it has
    // one.
    virtual void seekPoint(uint32_t timeMs, uint64_t position) = 0;
    virtual uint32_t streamId() const = 0;

protected:
    ~AppendBytesSink() = default;
};

class AppendByteFifo {
public:
    size_t available() const { return (m_storage.size() - m_leftoverPos) + (m_chunkLength - m_chunkPos); }
    // Copies count bytes without consuming them; false when fewer are there.
    bool peek(uint8_t* destination, size_t count) const;
    // Consumes up to count bytes (into destination unless null); the count
    // consumed.
    size_t read(uint8_t* destination, size_t count);
    void setChunk(const uint8_t* bytes, size_t length);
    // Keeps the unread bytes in storage of its own; the chunk is let go.
    void compact();
    void clear();
    uint64_t totalRead = 0;

private:
    std::vector<uint8_t> m_storage;
    size_t m_leftoverPos = 0;
    const uint8_t* m_chunk = nullptr;
    size_t m_chunkLength = 0;
    size_t m_chunkPos = 0;
};

class FlvTagReader {
public:
    explicit FlvTagReader(AppendBytesState* state) : m_state(state) {}
    virtual ~FlvTagReader();
    FlvTagReader(const FlvTagReader&) = delete;
    FlvTagReader& operator=(const FlvTagReader&) = delete;

    // Whether the FIFO held enough bytes to tell, and whether they start
    // an FLV file (the header is then consumed).
    virtual bool readHeader(AppendByteFifo& fifo, bool* enough);
    // A whole tag, or null while more bytes are needed.
    virtual MediaMessage* readTag(AppendByteFifo& fifo);
    virtual void reset();

private:
    AppendBytesState* m_state;
    uint64_t m_skipPending = 0;
    bool m_videoSeen = false;
    MediaMessage* m_partial = nullptr;
    uint64_t m_tagPosition = 0;
    uint32_t m_partialFilled = 0;
};

class AppendBytesState {
public:
    explicit AppendBytesState(AppendBytesSink* engine);
    ~AppendBytesState();
    AppendBytesState(const AppendBytesState&) = delete;
    AppendBytesState& operator=(const AppendBytesState&) = delete;

    // Reads every whole tag the bytes complete; the rest waits for the next
    // call. Answers formatError; nothing happens while a call is running
    // (an onSeekPoint handler that appends).
    int append(const uint8_t* bytes, size_t length);
    // "resetBegin": the next bytes start with an FLV header.
    void resetBegin();
    // The reset under "resetBegin" and "resetSeek": the next tag is rebased
    // to the last delivered time.
    void resetAppendState();
    // "resetSeek": tags follow, without a file header.
    void resetSeek();
    // A new play or a seek: a file header comes next, nothing read, times
    // from 0.
    void reset();
    // The next bytes start with a file header (a seek of any target).
    void expectHeader() { m_detectHeader = true; }
    // "endSequence": an AVC end of sequence when the video was AVC, an
    // empty audio message, and the buffer ends.
    void endSequence();

    AppendBytesSink* engine() const { return m_engine; }
    bool formatError() const { return m_formatError; }
    uint32_t lastTimestamp() const { return m_lastTimestamp; }

private:
    int readOneTag();
    void pushEmptyAudio();

    std::vector<std::unique_ptr<FlvTagReader>> m_readers;
    AppendByteFifo m_fifo;
    FlvTagReader* m_reader = nullptr;
    bool m_detectHeader = true;
    int32_t m_timeOffset = 0;
    int32_t m_rebaseTime = 0;
    bool m_rebaseNext = false;
    uint32_t m_lastTimestamp = 0;
    AppendBytesSink* m_engine;
    bool m_busy = false;
    bool m_formatError = false;
    uint8_t m_lastVideoCodec = 0;
    uint32_t m_lastStreamId = 0;
};
