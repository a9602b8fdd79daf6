#include "net/stream/rtmp/RtmpChunkReader.h"

#include <algorithm>
#include <cstdlib>

#include "net/stream/MediaMessage.h"
#include "net/stream/rtmp/ChunkStream.h"
#include "net/stream/rtmp/RtmpClock.h"

namespace {

// A message this long or longer starts with this much buffer and grows as
// its chunks arrive, so a false length costs memory only for bytes that came.
constexpr uint32_t kFirstBufferLimit = 65536;

// The payload's first four bytes, big-endian. Every payload ends in four
// zero bytes, so a short one reads as if padded with zeros.
uint32_t readU32(const MediaMessage* message) {
    const uint8_t* p = message->data();
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The message types RTMP defines (the protocol controls, audio, video, the
// AMF0 and AMF3 data, shared-object and command messages, aggregates), and
// the audio, video and data types with 32 added. A header naming any other
// type (a fresh chunk stream's fmt 3 chunk names type 0) is not RTMP.
bool isRtmpMessageType(uint8_t type) {
    return (type >= 1 && type <= 6) || type == 8 || type == 9 || (type >= 15 && type <= 20) || type == 22 ||
           type == 40 || type == 41 || type == 50;
}

}  // namespace

RtmpChunkReader::RtmpChunkReader(const RtmpClock* clock)
    : m_handshakeBuffer(static_cast<uint8_t*>(std::malloc(kHandshakePacketBytes))), m_clock(clock) {
    startPiece(1);
}

RtmpChunkReader::~RtmpChunkReader() {
    m_byteSource = nullptr;
    m_eventSink = nullptr;
    resetStreams();
    std::free(m_handshakeBuffer);
}

void RtmpChunkReader::setByteSource(ByteSource source, void* context) {
    m_byteSource = source;
    m_byteSourceContext = context;
}

void RtmpChunkReader::setEventSink(EventSink sink, void* context) {
    m_eventSink = sink;
    m_eventContext = context;
}

int RtmpChunkReader::emit(int code, MediaMessage* message, const uint8_t* packet, uint32_t value) {
    if (m_eventSink == nullptr)
        return 0;
    RtmpReaderEvent event;
    event.code = code;
    event.message = message;
    event.packet = packet;
    event.value = value;
    return m_eventSink(m_eventContext, event);
}

void RtmpChunkReader::startPiece(int32_t bytes) {
    m_pieceOffset = 0;
    m_pieceRemaining = bytes;
}

bool RtmpChunkReader::readPiece(uint8_t* dst, bool* more) {
    if (m_pieceRemaining == 0)
        return true;
    if (m_byteSource == nullptr) {
        *more = false;
        return false;
    }
    const int32_t count = m_byteSource(m_byteSourceContext, dst + m_pieceOffset, m_pieceRemaining, more);
    // A source that answers more than it was asked for (or a negative
    // count) has written where it should not, or lost track of its bytes.
    if (count < 0 || count > m_pieceRemaining) {
        m_failed = true;
        return false;
    }
    m_pieceRemaining -= count;
    m_pieceOffset += count;
    m_bytesReceived += uint32_t(count);
    return m_pieceRemaining == 0;
}

bool RtmpChunkReader::readHandshake(bool* more) {
    if (!m_versionRead) {
        if (!readPiece(&m_serverVersion, more))
            return false;
        m_versionRead = true;
        if (m_serverVersion >= 4 && m_serverVersion <= 127) {
            m_failed = true;
            return false;
        }
        emit(kRtmpVersionReceived, nullptr, nullptr, m_serverVersion);
        if (int8_t(m_serverVersion) < 3) {
            m_acknowledgeEnabled = false;
            emit(kRtmpOldServerVersion, nullptr, nullptr, 0);
            // The owner ends the connection; the bytes that follow are not
            // ones this reader understands, so it reads none of them.
            m_failed = true;
            return false;
        }
        startPiece(kHandshakePacketBytes);
    }
    while (m_handshakeRemaining > 0) {
        const bool readingS1 = m_handshakeRemaining > kHandshakePacketBytes;
        if (readingS1 && !m_s1Started) {
            m_s1Started = true;
            m_s1Timer = m_clock->getTimeMs();
        }
        if (!readPiece(m_handshakeBuffer, more))
            return false;
        if (readingS1) {
            m_s1Timer = int32_t(uint32_t(m_clock->getTimeMs()) - uint32_t(m_s1Timer));
            m_handshakeRemaining = kHandshakePacketBytes;
            emit(kRtmpS1Received, nullptr, m_handshakeBuffer, uint32_t(m_s1Timer));
            startPiece(kHandshakePacketBytes);
        } else {
            m_handshakeRemaining = 0;
            emit(kRtmpS2Received, nullptr, m_handshakeBuffer, 0);
            std::free(m_handshakeBuffer);
            m_handshakeBuffer = nullptr;
            startPiece(1);
        }
    }
    return true;
}

ChunkStream* RtmpChunkReader::streamWithId(int32_t id) {
    for (ChunkStream* stream = m_streams; stream != nullptr; stream = stream->nextStream) {
        if (stream->chunkStreamId == id)
            return stream;
    }
    auto* stream = new ChunkStream(id);
    stream->nextStream = m_streams;
    m_streams = stream;
    return stream;
}

bool RtmpChunkReader::beginPayload() {
    ChunkStream* stream = m_current;
    const uint32_t length = stream->messageLength();
    if (stream->message == nullptr) {
        if (length > kLargestMessage || !isRtmpMessageType(stream->messageType())) {
            m_failed = true;
            return false;
        }
        // After fmt 0 the field is the absolute time (the running value was
        // reset); after fmt 1 and 2 a delta; an fmt 3 chunk that begins a
        // message adds the stored value once more.
        stream->runningTimestamp =
            int32_t(uint32_t(stream->runningTimestamp) + uint32_t(stream->timestampValue()));
        MediaMessage* message = MediaMessage::create(std::min(length, kFirstBufferLimit));
        if (message->data() == nullptr) {
            MediaMessage::release(message);
            m_failed = true;
            return false;
        }
        message->setType(stream->messageType());
        message->setLengthField(length);
        message->setTimestamp(uint32_t(stream->runningTimestamp));
        message->setStreamId(stream->messageStreamId());
        stream->message = message;
        stream->bytesDone = 0;
    }
    MediaMessage* message = stream->message;
    const uint32_t done = uint32_t(stream->bytesDone);
    if (done > length) {
        m_failed = true;
        return false;
    }
    const uint32_t slice = std::min(uint32_t(m_chunkSize), length - done);
    // Within the message's length, which is at most kLargestMessage.
    const uint32_t needed = done + slice;
    if (message->capacity() < needed) {
        const uint64_t doubled = uint64_t(message->capacity()) * 2;
        const uint32_t grown = uint32_t(std::min<uint64_t>(std::max<uint64_t>(doubled, needed), length));
        if (!message->resize(grown)) {
            m_failed = true;
            return false;
        }
    }
    startPiece(int32_t(slice));
    return true;
}

MediaMessage* RtmpChunkReader::readMessage(bool* more) {
    if (m_failed)
        return nullptr;
    if (!handshakeDone() && !readHandshake(more))
        return nullptr;
    for (;;) {
        switch (m_state) {
            case kBasicHeaderFirst: {
                if (!readPiece(m_basicHeader, more))
                    return nullptr;
                const int low = m_basicHeader[0] & 0x3F;
                startPiece(low == 0 ? 1 : low == 1 ? 2 : 0);
                m_state = kBasicHeaderRest;
                break;
            }
            case kBasicHeaderRest: {
                if (!readPiece(m_basicHeader + 1, more))
                    return nullptr;
                const int low = m_basicHeader[0] & 0x3F;
                int32_t id = low;
                if (low == 0)
                    id = m_basicHeader[1] + 64;
                else if (low == 1)
                    id = m_basicHeader[1] + 256 * m_basicHeader[2] + 64;
                m_current = streamWithId(id);
                const int format = m_basicHeader[0] >> 6;
                if (format == 0)
                    m_current->runningTimestamp = 0;
                m_headerBytes = ChunkStream::kMessageHeaderBytes[format];
                startPiece(m_headerBytes);
                m_state = kMessageHeader;
                break;
            }
            case kMessageHeader:
                if (!readPiece(m_current->header, more))
                    return nullptr;
                // A header may not change the length of a message still
                // being reassembled: its buffer was checked against the
                // length it began with.
                if (m_current->message != nullptr &&
                    m_current->messageLength() != m_current->message->length()) {
                    m_failed = true;
                    return nullptr;
                }
                startPiece(m_current->hasExtendedTimestamp() ? 4 : 0);
                m_state = kExtendedTimestamp;
                break;
            case kExtendedTimestamp:
                if (!readPiece(m_current->extendedTimestamp, more))
                    return nullptr;
                if (!beginPayload())
                    return nullptr;
                m_state = kPayload;
                break;
            case kPayload: {
                ChunkStream* stream = m_current;
                if (!readPiece(stream->message->data() + stream->bytesDone, more))
                    return nullptr;
                stream->bytesDone += m_pieceOffset;
                m_current = nullptr;
                m_state = kBasicHeaderFirst;
                startPiece(1);
                if (uint32_t(stream->bytesDone) < stream->message->length())
                    break;
                MediaMessage* message = stream->message;
                stream->message = nullptr;
                if (stream->chunkStreamId != ChunkStream::kControlStreamId)
                    return message;
                handleControlMessage(message);
                if (m_failed)
                    return nullptr;
                break;
            }
        }
    }
}

void RtmpChunkReader::handleControlMessage(MediaMessage* message) {
    const uint32_t value = readU32(message);
    switch (message->type()) {
        case 1:
            // The chunk size is 1..0x7FFFFFFF: a zero would leave every
            // chunk without payload, and a loop reading for ever.
            if (value == 0 || (value & 0x80000000u) != 0)
                m_failed = true;
            else
                m_chunkSize = int32_t(value);
            break;
        case 2:
            for (ChunkStream* stream = m_streams; stream != nullptr; stream = stream->nextStream) {
                if (uint32_t(stream->chunkStreamId) == value) {
                    MediaMessage::release(stream->message);
                    stream->message = nullptr;
                }
            }
            break;
        case 3:
            emit(kRtmpAcknowledgementReceived, message, nullptr, 0);
            break;
        case 4:
            emit(kRtmpUserControlReceived, message, nullptr, 0);
            break;
        case 5:
            // A window of 0 would ask for an acknowledgement of every read.
            if (value == 0) {
                m_failed = true;
                break;
            }
            m_windowSize = value;
            emit(kRtmpWindowSizeReceived, nullptr, nullptr, value);
            acknowledgeIfDue(1);
            break;
        case 6:
            emit(kRtmpPeerBandwidthReceived, message, nullptr, 0);
            break;
        default:
            m_failed = true;
            break;
    }
    MediaMessage::release(message);
}

void RtmpChunkReader::acknowledgeIfDue(int shift) {
    if (!m_acknowledgeEnabled)
        return;
    uint32_t unacked = m_bytesReceived - m_lastAcknowledged;
    const uint32_t threshold = shift >= 32 || shift < 0 ? 0 : m_windowSize >> shift;
    if (unacked <= threshold)
        return;
    // Restart the count before it wraps, keeping what is still unacknowledged.
    if (m_bytesReceived >= 0xF0000000u) {
        m_bytesReceived = unacked;
        m_lastAcknowledged = unacked;
    }
    m_lastAcknowledged = m_bytesReceived;
    MediaMessage* message = MediaMessage::create(4);
    message->setLength(4);
    uint8_t* p = message->data();
    p[0] = uint8_t(m_bytesReceived >> 24);
    p[1] = uint8_t(m_bytesReceived >> 16);
    p[2] = uint8_t(m_bytesReceived >> 8);
    p[3] = uint8_t(m_bytesReceived);
    if (emit(kRtmpSendAcknowledgement, message, nullptr, 0) == 0)
        MediaMessage::release(message);
}

void RtmpChunkReader::resetStreams() {
    while (m_streams != nullptr) {
        ChunkStream* stream = m_streams;
        m_streams = stream->nextStream;
        delete stream;
    }
    m_current = nullptr;
    if (handshakeDone()) {
        m_state = kBasicHeaderFirst;
        startPiece(1);
    }
}
