// RtmpChunkReader: turns the bytes an RTMP server sends into whole messages.
// It first takes the server's half of the handshake (the version byte, S1
// and S2), then parses chunks (basic header, one of the four message-header
// forms, extended timestamp, payload) and reassembles each message across
// chunks of the negotiated size. Messages on chunk stream 2 are protocol
// control messages: the reader applies them or hands them to its owner as
// events. It counts what it receives and asks for an acknowledgement when
// the server's window calls for one.
//
// It does no I/O: bytes come through the owner's byte source, on the
// connection's input thread only; it has no lock of its own. A protocol
// error (a header naming a type RTMP does not define, a chunk size or an
// acknowledgement window of 0 among them) sets the sticky `failed` flag
// and the owner ends the connection.
#pragma once

#include <cstdint>

class ChunkStream;
class MediaMessage;
class RtmpClock;

// What the reader tells its owner (which passes most of it to the writer).
enum RtmpReaderEventCode {
    kRtmpSendAcknowledgement = 1,      // message: the 4-byte count, big-endian
    kRtmpAcknowledgementReceived = 2,  // message: the Acknowledgement (lent)
    kRtmpOldServerVersion = 3,         // the server speaks a version below 3
    kRtmpUserControlReceived = 5,      // message: the User Control message (lent)
    kRtmpVersionReceived = 6,          // value: the S0 byte
    kRtmpS1Received = 7,               // packet: S1 (lent); value: milliseconds it took
    kRtmpS2Received = 8,               // packet: S2 (lent)
    kRtmpPeerBandwidthReceived = 9,    // message: the Set Peer Bandwidth (lent)
    kRtmpWindowSizeReceived = 10,      // value: the new window
};

struct RtmpReaderEvent {
    int code = 0;
    MediaMessage* message = nullptr;
    const uint8_t* packet = nullptr;
    uint32_t value = 0;
};

class RtmpChunkReader {
public:
    // Reads up to n bytes into dst and answers the count; clears *more when
    // it has no more bytes buffered.
    using ByteSource = int32_t (*)(void* context, uint8_t* dst, int32_t n, bool* more);
    // Answers 1 when the owner handled the event, 0 when not. The message
    // of a handled kRtmpSendAcknowledgement belongs to the owner from then
    // on (the reader releases an unhandled one); other messages and packets
    // are lent for the call.
    using EventSink = int (*)(void* context, const RtmpReaderEvent& event);

    static constexpr int32_t kHandshakePacketBytes = 1536;
    static constexpr uint32_t kLargestMessage = 10485760;
    static constexpr int32_t kInitialChunkSize = 128;
    static constexpr uint32_t kInitialWindow = 250000;

    explicit RtmpChunkReader(const RtmpClock* clock);
    ~RtmpChunkReader();
    RtmpChunkReader(const RtmpChunkReader&) = delete;
    RtmpChunkReader& operator=(const RtmpChunkReader&) = delete;

    void setByteSource(ByteSource source, void* context);
    void setEventSink(EventSink sink, void* context);

    // The next whole message (the caller owns it), or null when the bytes
    // ran out, the handshake or a control message took them, or the reader
    // failed. Called again while *more stays set and the reader has not failed.
    MediaMessage* readMessage(bool* more);
    // Applies one protocol control message and releases it.
    void handleControlMessage(MediaMessage* message);
    // Asks for an acknowledgement once more than windowSize >> shift bytes
    // arrived since the last one.
    void acknowledgeIfDue(int shift);
    // Frees every incoming stream with its partial message.
    void resetStreams();

    bool failed() const { return m_failed; }
    bool handshakeDone() const { return m_handshakeRemaining == 0; }
    int32_t chunkSize() const { return m_chunkSize; }
    uint32_t windowSize() const { return m_windowSize; }
    uint32_t bytesReceived() const { return m_bytesReceived; }
    uint8_t serverVersion() const { return m_serverVersion; }

private:
    enum State { kBasicHeaderFirst = 1, kBasicHeaderRest, kMessageHeader, kExtendedTimestamp, kPayload };

    // Reads into dst + m_pieceOffset until the piece is whole; false while
    // it is not (the bytes ran out) or when the source misbehaved.
    bool readPiece(uint8_t* dst, bool* more);
    void startPiece(int32_t bytes);
    // False until the handshake is done (or when it failed).
    bool readHandshake(bool* more);
    ChunkStream* streamWithId(int32_t id);
    // State 4's end: starts the message when none is in progress.
    bool beginPayload();
    int emit(int code, MediaMessage* message, const uint8_t* packet, uint32_t value);

    ChunkStream* m_streams = nullptr;
    ChunkStream* m_current = nullptr;
    ByteSource m_byteSource = nullptr;
    void* m_byteSourceContext = nullptr;
    int32_t m_state = kBasicHeaderFirst;
    uint8_t m_basicHeader[3] = {};
    int32_t m_headerBytes = 0;
    int32_t m_pieceOffset = 0;
    int32_t m_pieceRemaining = 0;
    int32_t m_chunkSize = kInitialChunkSize;
    uint8_t m_serverVersion = 0;
    bool m_versionRead = false;
    bool m_s1Started = false;
    int32_t m_s1Timer = 0;
    int32_t m_handshakeRemaining = 2 * kHandshakePacketBytes;
    uint8_t* m_handshakeBuffer;
    EventSink m_eventSink = nullptr;
    void* m_eventContext = nullptr;
    uint32_t m_windowSize = kInitialWindow;
    uint32_t m_lastAcknowledged = 0;
    uint32_t m_bytesReceived = 0;
    bool m_acknowledgeEnabled = true;
    bool m_failed = false;
    const RtmpClock* m_clock;
};
