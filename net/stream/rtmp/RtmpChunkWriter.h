// RtmpChunkWriter: produces the bytes that go to an RTMP server: the
// client's half of the handshake (C0 and C1, then C2 once S1 arrived), then
// chunks of the messages of every outgoing chunk stream, interleaved by a
// weighted scheduler, each message header compressed against the previous
// message of its chunk stream. It keeps the control messages the client
// sends in queues of its own, applies the server's Set Peer Bandwidth and
// Acknowledgements to a send window, and stops sending when the window is
// used up.
//
// It does no I/O: the owner's byte sink takes the bytes, and the owner calls
// pump on its output thread whenever the sink can take more. An owner that
// writes with scatter-gather takes each chunk whole through a gather sink
// instead: its header bytes and a slice of the message's own payload,
// which it hands to the socket uncopied. Outgoing chunk
// streams belong to their producers until retireStream hands them over;
// producers supply messages through their stream's source. writerLock
// serialises every operation; sources are called with it held and must not
// call back into the writer.
#pragma once

#include <cstdint>
#include <deque>

#include "net/stream/rtmp/ChunkStream.h"
#include "platform/ios/system/PlatformCriticalSection.h"

class MediaMessage;
class RtmpClock;
struct RtmpReaderEvent;

class RtmpChunkWriter {
public:
    // Writes up to n bytes and answers the count written.
    using ByteSink = int32_t (*)(void* context, const uint8_t* src, int32_t n);

    static constexpr int32_t kHandshakePacketBytes = 1536;
    static constexpr uint8_t kClientVersion = 3;
    static constexpr int32_t kInitialChunkSize = 128;
    static constexpr int32_t kInitialWindow = 250000;
    static constexpr int32_t kSmallestWindow = 1000;
    static constexpr int kHistoryLength = 100;
    static constexpr uint32_t kControlWeight = 1000;
    // Audio asks for chunks this large (or the message's length, if less).
    static constexpr int32_t kAudioChunkSize = 1024;

    explicit RtmpChunkWriter(const RtmpClock* clock);
    // Deletes the retired streams and the control stream, drains the queues;
    // the producers' streams still listed are let go (their `writer` cleared).
    ~RtmpChunkWriter();
    RtmpChunkWriter(const RtmpChunkWriter&) = delete;
    RtmpChunkWriter& operator=(const RtmpChunkWriter&) = delete;

    void setByteSink(ByteSink sink, void* context);
    // Takes one whole chunk (the handshake as header bytes alone) or
    // nothing (false: no room). A `lent` payload is a producer's message:
    // it stays readable while the owner holds the message pump answered
    // when it completed, and, for a message a retired stream aborted,
    // until the owner calls lentSlicesWritten. Any other payload (the
    // writer's control messages) must be copied at once.
    using GatherSink = bool (*)(void* context, const uint8_t* header, int32_t headerBytes, const uint8_t* payload,
                                int32_t payloadBytes, bool lent);
    // With a gather sink set, every byte goes through it.
    void setGatherSink(GatherSink sink, void* context);
    // The owner wrote every lent slice it took: retired streams may go.
    void lentSlicesWritten();

    // Lists a producer's stream: the control stream (id 2) first, any other
    // under the smallest free id from 3, in id order. Every share count and
    // the history restart.
    void addStream(ChunkStream* stream, uint32_t weight, int32_t kind);
    // The writer takes the stream over and drops it at its next scheduling
    // pass (aborting a half-sent message on the wire).
    void retireStream(ChunkStream* stream);

    // Control messages the client sends (the writer owns them from here).
    void queueControl(MediaMessage* message);
    // A User Control message of those n bytes.
    void queueUserControl(const uint8_t* bytes, int32_t n);

    // A reader event (RtmpChunkReader): 1 handled, 0 not (the owner then
    // ends the connection). A handled Acknowledgement request's message
    // belongs to the writer.
    int handleReaderEvent(const RtmpReaderEvent& event);

    // Writes one handshake step or at most one chunk (as far as the sink
    // takes it; the rest on the next call). Answers a completed message of
    // a producer's stream (the caller releases it) or null; *wrote tells
    // whether the sink was called.
    MediaMessage* pump(bool* wrote);
    // For transports that carry whole messages: the scheduler's next
    // message, detached from its stream, with its stream's producer
    // (sourceContext), message stream id and timestamp.
    MediaMessage* takeNextMessage(void** owner, int32_t* streamId, int32_t* timestamp);
    // Ends an attempt: no chunk in progress, both queues drained, counts and
    // history cleared.
    void reset();

    // ---- State, for the send loop and tests ----
    int32_t window();
    int32_t chunkSize();
    uint32_t bytesSent();
    uint32_t sendLimit();
    int handshakeState();
    bool isWindowOpen();

private:
    // The chunk being written.
    enum ChunkState { kBasicHeader = 2, kMessageHeader, kExtendedTimestamp, kPayload };

    static MediaMessage* controlSource(void* context, int32_t kind, int32_t* streamId, int32_t* timestamp);
    void clearShares();
    ChunkStream* schedule();
    void removeClosedStreams();
    // The header of a chunk's first message chunk; answers its fmt.
    int prepareHeader(ChunkStream* stream);
    // Writes from buffer + m_pieceOffset until the piece is out.
    bool writePiece(const uint8_t* buffer, bool* wrote);
    void startPiece(int32_t bytes);
    // Bytes through whichever sink is set: the count taken.
    int32_t sinkBytes(const uint8_t* src, int32_t n);
    // The current chunk, whole, through the gather sink.
    MediaMessage* gatherChunk(ChunkStream* stream, bool* wrote);
    bool writeHandshake(bool* wrote);
    MediaMessage* finishChunk(ChunkStream* stream);
    void queueU32Control(uint8_t type, uint32_t value);
    void acknowledgementReceived(uint32_t sequence);
    void peerBandwidthReceived(uint32_t window, uint8_t limitType);

    ChunkStream* m_streams = nullptr;
    ChunkStream* m_current = nullptr;
    ByteSink m_byteSink = nullptr;
    void* m_byteSinkContext = nullptr;
    GatherSink m_gatherSink = nullptr;
    void* m_gatherSinkContext = nullptr;
    // A lent slice is not written yet: no stream may be deleted.
    bool m_slicesLent = false;
    // Whole chunk stream ids (a byte would mistake 300 for 44).
    int32_t m_history[kHistoryLength] = {};
    int32_t m_historyIndex = 0;
    int32_t m_totalWeight = 0;
    int32_t m_state = kBasicHeader;
    uint8_t m_basicHeader[3] = {};
    int32_t m_basicHeaderBytes = 0;
    int32_t m_format = 0;
    int32_t m_pieceOffset = 0;
    int32_t m_pieceRemaining = 0;
    int32_t m_chunkSize = kInitialChunkSize;
    std::deque<MediaMessage*> m_controlQueue;
    std::deque<MediaMessage*> m_userControlQueue;
    bool m_c0c1Sent = false;
    int32_t m_startTime;
    bool m_flowControlEnabled = true;
    int32_t m_window = kInitialWindow;
    uint32_t m_lastAckSequence = 0;
    uint32_t m_bytesSent = 0;
    bool m_ackPending = false;
    uint32_t m_bytesSentAtAck = 0;
    uint32_t m_sendLimit = kInitialWindow;
    int32_t m_lastAckTime;
    int m_handshakeState = 1;
    uint8_t* m_c2Packet = nullptr;
    int32_t m_c2Remaining = kHandshakePacketBytes;
    bool m_lastLimitWasHard = true;
    PlatformCriticalSection m_writerLock;
    const RtmpClock* m_clock;
    ChunkStream* m_controlStream;
};
