// ChunkStream: the state of one RTMP chunk stream. The same record serves
// the chunk reader (an incoming stream: the message being reassembled and
// the last header received) and the chunk writer (an outgoing stream: its
// producer's message source, its scheduling share and the last header
// written).
//
// A message header is kept exactly as on the wire: timestamp or delta (3
// bytes), message length (3 bytes), type (1 byte), message stream id (4
// bytes, little-endian). A timestamp field of 0xFFFFFF means the value sits
// in the extended timestamp.
#pragma once

#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"

class MediaMessage;
class RtmpChunkWriter;

class ChunkStream {
public:
    // A producer's message source: the next message (ownership passes to
    // the writer) with its message stream id and timestamp, or null.
    using Source = MediaMessage* (*)(void* context, int32_t kind, int32_t* streamId, int32_t* timestamp);

    static constexpr int kHeaderBytes = 11;
    static constexpr int kControlStreamId = 2;
    // Message-header bytes by chunk type (fmt 0 to 3).
    static constexpr int32_t kMessageHeaderBytes[4] = {11, 7, 3, 0};
    // The largest timestamp value the 3-byte field holds itself.
    static constexpr int32_t kLargestShortTimestamp = 0xFFFFFE;

    explicit ChunkStream(int32_t chunkStreamId = 0) : chunkStreamId(chunkStreamId) {}
    // Releases the message in progress.
    ~ChunkStream();
    ChunkStream(const ChunkStream&) = delete;
    ChunkStream& operator=(const ChunkStream&) = delete;

    // ---- The producer's side (outgoing streams) ----
    void setSource(Source source, void* context);
    // Calls the source; when it has nothing the stream is marked idle.
    MediaMessage* pullMessage();
    void markSourceReady();
    void markSourceIdle();
    bool isSourceIdle();

    // ---- The message header ----
    // The timestamp field's value: its 3 bytes, or the extended timestamp.
    int32_t timestampValue() const;
    // Values up to 0xFFFFFE (compared signed: a negative one keeps its low
    // 24 bits) go in the field itself; larger ones in the extended timestamp.
    void storeTimestamp(int32_t value);
    bool hasExtendedTimestamp() const;
    uint32_t messageLength() const;
    void setMessageLength(uint32_t length);
    uint8_t messageType() const { return header[6]; }
    uint32_t messageStreamId() const;
    void setMessageStreamId(uint32_t id);

    ChunkStream* nextStream = nullptr;
    Source source = nullptr;
    void* sourceContext = nullptr;
    int32_t kind = 0;
    uint32_t weight = 1;
    int32_t chunkCount = 0;
    bool exhausted = false;
    bool closed = false;
    MediaMessage* message = nullptr;
    int32_t sourceStreamId = 0;
    int32_t sourceTimestamp = 0;
    int32_t bytesDone = 0;
    int32_t chunkStreamId;
    int32_t runningTimestamp = 0;
    uint8_t header[kHeaderBytes] = {};
    uint8_t extendedTimestamp[4] = {};
    // The writer whose list holds this outgoing stream (set by addStream,
    // cleared when that writer goes), so that its producer knows whether to
    // retire it there or delete it itself.
    RtmpChunkWriter* writer = nullptr;

private:
    bool m_sourceIdle = false;
    PlatformCriticalSection m_streamLock;
};
