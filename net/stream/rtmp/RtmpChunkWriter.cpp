#include "net/stream/rtmp/RtmpChunkWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "net/stream/MediaMessage.h"
#include "net/stream/rtmp/RtmpChunkReader.h"
#include "net/stream/rtmp/RtmpClock.h"

namespace {

// Control message types the writer sends or applies.
constexpr uint8_t kSetChunkSize = 1;
constexpr uint8_t kAbortMessage = 2;
constexpr uint8_t kAcknowledgement = 3;
constexpr uint8_t kUserControl = 4;
constexpr uint8_t kWindowAcknowledgementSize = 5;

void writeU32(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value >> 24);
    p[1] = uint8_t(value >> 16);
    p[2] = uint8_t(value >> 8);
    p[3] = uint8_t(value);
}

uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

int32_t difference(int32_t later, int32_t earlier) {
    return int32_t(uint32_t(later) - uint32_t(earlier));
}

}  // namespace

RtmpChunkWriter::RtmpChunkWriter(const RtmpClock* clock)
    : m_startTime(clock->getTimeMs()),
      m_lastAckTime(m_startTime),
      m_clock(clock),
      m_controlStream(new ChunkStream(ChunkStream::kControlStreamId)) {
    m_controlStream->setSource(controlSource, this);
    m_controlStream->weight = kControlWeight;
    m_controlStream->kind = 0;
    m_controlStream->writer = this;
    m_streams = m_controlStream;
    m_totalWeight = int32_t(kControlWeight);
}

RtmpChunkWriter::~RtmpChunkWriter() {
    CriticalSectionHolder hold(&m_writerLock);
    m_byteSink = nullptr;
    while (m_streams != nullptr) {
        ChunkStream* stream = m_streams;
        m_streams = stream->nextStream;
        stream->nextStream = nullptr;
        stream->writer = nullptr;
        if (stream->closed || stream == m_controlStream)
            delete stream;
    }
    for (MediaMessage* message : m_controlQueue)
        MediaMessage::release(message);
    for (MediaMessage* message : m_userControlQueue)
        MediaMessage::release(message);
    std::free(m_c2Packet);
}

void RtmpChunkWriter::setByteSink(ByteSink sink, void* context) {
    CriticalSectionHolder hold(&m_writerLock);
    m_byteSink = sink;
    m_byteSinkContext = context;
}

void RtmpChunkWriter::clearShares() {
    for (ChunkStream* stream = m_streams; stream != nullptr; stream = stream->nextStream)
        stream->chunkCount = 0;
    std::fill(std::begin(m_history), std::end(m_history), 0);
    m_historyIndex = 0;
}

void RtmpChunkWriter::addStream(ChunkStream* stream, uint32_t weight, int32_t kind) {
    CriticalSectionHolder hold(&m_writerLock);
    stream->weight = weight;
    stream->kind = kind;
    stream->writer = this;
    // The list is in id order, so the first gap from 3 on is the free id.
    int32_t id = ChunkStream::kControlStreamId + 1;
    ChunkStream** link = &m_streams;
    while (*link != nullptr && (*link)->chunkStreamId <= id) {
        if ((*link)->chunkStreamId == id)
            id++;
        link = &(*link)->nextStream;
    }
    stream->chunkStreamId = id;
    stream->nextStream = *link;
    *link = stream;
    m_totalWeight += int32_t(weight);
    clearShares();
}

void RtmpChunkWriter::retireStream(ChunkStream* stream) {
    CriticalSectionHolder hold(&m_writerLock);
    stream->closed = true;
}

void RtmpChunkWriter::queueControl(MediaMessage* message) {
    CriticalSectionHolder hold(&m_writerLock);
    m_controlQueue.push_back(message);
}

void RtmpChunkWriter::queueUserControl(const uint8_t* bytes, int32_t n) {
    if (n < 0)
        return;
    MediaMessage* message = MediaMessage::create(uint32_t(n));
    message->setType(kUserControl);
    message->setLength(uint32_t(n));
    if (n > 0)
        std::memcpy(message->data(), bytes, size_t(n));
    CriticalSectionHolder hold(&m_writerLock);
    m_userControlQueue.push_back(message);
}

void RtmpChunkWriter::queueU32Control(uint8_t type, uint32_t value) {
    MediaMessage* message = MediaMessage::create(4);
    message->setType(type);
    message->setLength(4);
    writeU32(message->data(), value);
    queueControl(message);
}

MediaMessage* RtmpChunkWriter::controlSource(void* context, int32_t, int32_t* streamId, int32_t* timestamp) {
    auto* writer = static_cast<RtmpChunkWriter*>(context);
    std::deque<MediaMessage*>* queue = &writer->m_controlQueue;
    if (queue->empty())
        queue = &writer->m_userControlQueue;
    if (queue->empty())
        return nullptr;
    MediaMessage* message = queue->front();
    queue->pop_front();
    *streamId = int32_t(message->streamId());
    *timestamp = int32_t(message->timestamp());
    return message;
}

int RtmpChunkWriter::handleReaderEvent(const RtmpReaderEvent& event) {
    switch (event.code) {
        case kRtmpSendAcknowledgement: {
            event.message->setType(kAcknowledgement);
            CriticalSectionHolder hold(&m_writerLock);
            m_controlQueue.push_back(event.message);
            m_ackPending = true;
            return 1;
        }
        case kRtmpAcknowledgementReceived:
            acknowledgementReceived(readU32(event.message->data()));
            return 1;
        case kRtmpVersionReceived:
            return event.value > 2 ? 1 : 0;
        case kRtmpS1Received: {
            CriticalSectionHolder hold(&m_writerLock);
            std::free(m_c2Packet);
            m_c2Packet = static_cast<uint8_t*>(std::malloc(kHandshakePacketBytes));
            std::memcpy(m_c2Packet, event.packet, kHandshakePacketBytes);
            writeU32(m_c2Packet + 4, event.value);
            return 1;
        }
        case kRtmpS2Received:
        case kRtmpWindowSizeReceived:
            return 1;
        case kRtmpPeerBandwidthReceived: {
            // A short message reads as if padded with zeros, as the payload's
            // zero tail pads its first four bytes.
            const MediaMessage* message = event.message;
            peerBandwidthReceived(readU32(message->data()), message->length() > 4 ? message->data()[4] : 0);
            return 1;
        }
        default:
            return 0;
    }
}

void RtmpChunkWriter::peerBandwidthReceived(uint32_t requested, uint8_t limitType) {
    CriticalSectionHolder hold(&m_writerLock);
    const int32_t value =
        int32_t(std::max<uint32_t>(std::min<uint32_t>(requested, INT32_MAX), kSmallestWindow));
    const int32_t old = m_window;
    if (limitType == 0) {
        m_lastLimitWasHard = true;
        m_window = value;
    } else if (limitType == 1) {
        m_lastLimitWasHard = false;
        if (value < old)
            m_window = value;
    } else if (m_lastLimitWasHard && value != old) {
        m_window = value;
    }
    if (m_window == old)
        return;
    m_sendLimit += uint32_t(m_window);
    queueU32Control(kWindowAcknowledgementSize, uint32_t(m_window));
}

void RtmpChunkWriter::acknowledgementReceived(uint32_t sequence) {
    CriticalSectionHolder hold(&m_writerLock);
    const int32_t now = m_clock->getTimeMs();
    const uint32_t previousAck = m_lastAckSequence;
    m_lastAckSequence = sequence;
    const uint32_t previousSentAtAck = m_bytesSentAtAck;
    const uint32_t sentBefore = m_bytesSent;
    m_bytesSentAtAck = m_bytesSent;
    uint32_t base = m_bytesSent;
    // The peer's counter restarted: so does ours.
    if (sequence < previousAck) {
        m_bytesSent -= previousAck;
        base = m_bytesSent;
        m_sendLimit = 0;
    }
    const uint32_t elapsed = uint32_t(difference(now, m_lastAckTime));
    m_lastAckTime = now;
    // In 64 bits: a server's window times a long silence passes 32, and
    // so would what was sent over it.
    const int64_t allowance = int64_t(m_window) * int64_t(elapsed) / 1000;
    const int32_t ahead = int32_t(sequence - base + uint32_t(m_window));
    int64_t limit = 0;
    if (ahead >= 0) {
        const int64_t over = int64_t(sentBefore - previousSentAtAck) - allowance;
        const int64_t allowed = over > 0 ? int64_t(m_window) - over : int64_t(m_window);
        limit = std::max(allowed, int64_t(ahead) - int64_t(m_window / 2) + 1);
    }
    // A limit below the base stays one (the gate compares modulo 2^32).
    m_sendLimit = uint32_t(std::max<int64_t>(limit, INT32_MIN)) + base;
}

bool RtmpChunkWriter::isWindowOpen() {
    CriticalSectionHolder hold(&m_writerLock);
    return !m_flowControlEnabled || m_ackPending || m_bytesSent <= m_sendLimit + 10u * uint32_t(m_window);
}

void RtmpChunkWriter::startPiece(int32_t bytes) {
    m_pieceOffset = 0;
    m_pieceRemaining = bytes;
}

int32_t RtmpChunkWriter::sinkBytes(const uint8_t* src, int32_t n) {
    if (m_gatherSink != nullptr)
        return m_gatherSink(m_gatherSinkContext, src, n, nullptr, 0, false) ? n : 0;
    return m_byteSink(m_byteSinkContext, src, n);
}

bool RtmpChunkWriter::writePiece(const uint8_t* buffer, bool* wrote) {
    if (m_pieceRemaining == 0)
        return true;
    if (m_byteSink == nullptr && m_gatherSink == nullptr)
        return false;
    const int32_t count = sinkBytes(buffer + m_pieceOffset, m_pieceRemaining);
    *wrote = true;
    if (count <= 0)
        return false;
    const int32_t taken = std::min(count, m_pieceRemaining);
    m_pieceOffset += taken;
    m_pieceRemaining -= taken;
    m_bytesSent += uint32_t(taken);
    return m_pieceRemaining == 0;
}

bool RtmpChunkWriter::writeHandshake(bool* wrote) {
    if (m_handshakeState == 1) {
        if (!m_c0c1Sent && (m_byteSink != nullptr || m_gatherSink != nullptr)) {
            uint8_t c1[kHandshakePacketBytes] = {};
            const uint32_t time = uint32_t(m_clock->getTimeMs());
            writeU32(c1, time);
            uint8_t e = uint8_t(time);
            for (int offset = 8; offset < kHandshakePacketBytes; offset += 2) {
                e = uint8_t(e * 117 + 1);
                c1[offset] = e;
            }
            const uint8_t version = kClientVersion;
            const int32_t first = sinkBytes(&version, 1);
            const int32_t second = sinkBytes(c1, kHandshakePacketBytes);
            *wrote = true;
            m_bytesSent += uint32_t(std::max(first, 0)) + uint32_t(std::max(second, 0));
            m_c0c1Sent = first == 1 && second == kHandshakePacketBytes;
        }
        // The sink must take C0 and C1 whole: there is no second try.
        m_handshakeState = 2;
        return false;
    }
    if (m_handshakeState == 2) {
        if (m_c2Packet == nullptr || (m_byteSink == nullptr && m_gatherSink == nullptr))
            return false;
        m_pieceOffset = kHandshakePacketBytes - m_c2Remaining;
        m_pieceRemaining = m_c2Remaining;
        writePiece(m_c2Packet, wrote);
        m_c2Remaining = m_pieceRemaining;
        if (m_c2Remaining == 0) {
            std::free(m_c2Packet);
            m_c2Packet = nullptr;
            m_handshakeState = 3;
            startPiece(0);
        }
        return false;
    }
    return true;
}

void RtmpChunkWriter::removeClosedStreams() {
    bool removed = false;
    ChunkStream** link = &m_streams;
    while (*link != nullptr) {
        ChunkStream* stream = *link;
        if (!stream->closed || stream == m_controlStream) {
            link = &stream->nextStream;
            continue;
        }
        if (stream->message != nullptr)
            queueU32Control(kAbortMessage, uint32_t(stream->chunkStreamId));
        m_totalWeight -= int32_t(stream->weight);
        *link = stream->nextStream;
        delete stream;
        removed = true;
    }
    if (removed)
        clearShares();
}

ChunkStream* RtmpChunkWriter::schedule() {
    // While a lent slice waits to be written a retired stream only stops
    // sending: deleting it would free the payload under the slice.
    if (!m_slicesLent)
        removeClosedStreams();
    for (ChunkStream* stream = m_streams; stream != nullptr; stream = stream->nextStream)
        stream->exhausted = stream->closed && stream != m_controlStream;
    for (;;) {
        ChunkStream* chosen = nullptr;
        float best = 0;
        for (ChunkStream* stream = m_streams; stream != nullptr; stream = stream->nextStream) {
            if (stream->exhausted)
                continue;
            // Chunks among the last 100 against the stream's share of the
            // weight: the stream furthest below its share goes next.
            const float score = float(stream->chunkCount) / (float(stream->weight) / float(m_totalWeight));
            if (chosen == nullptr || score < best) {
                chosen = stream;
                best = score;
            }
        }
        if (chosen == nullptr)
            return nullptr;
        if (chosen->message == nullptr) {
            if (!chosen->closed)
                chosen->message = chosen->pullMessage();
            if (chosen->message == nullptr) {
                chosen->exhausted = true;
                continue;
            }
            chosen->sourceTimestamp = difference(chosen->sourceTimestamp, m_startTime);
            chosen->bytesDone = 0;
        }
        chosen->chunkCount++;
        const int32_t oldest = m_history[m_historyIndex];
        for (ChunkStream* stream = m_streams; stream != nullptr; stream = stream->nextStream) {
            if (stream->chunkStreamId == oldest) {
                stream->chunkCount--;
                break;
            }
        }
        m_history[m_historyIndex] = chosen->chunkStreamId;
        m_historyIndex = (m_historyIndex + 1) % kHistoryLength;
        return chosen;
    }
}

int RtmpChunkWriter::prepareHeader(ChunkStream* stream) {
    const MediaMessage* message = stream->message;
    const int32_t delta = difference(stream->sourceTimestamp, stream->runningTimestamp);
    if (stream->messageStreamId() != uint32_t(stream->sourceStreamId) || stream->runningTimestamp == 0 ||
        delta < 0) {
        stream->storeTimestamp(stream->sourceTimestamp);
        stream->setMessageLength(message->length());
        stream->header[6] = message->type();
        stream->setMessageStreamId(uint32_t(stream->sourceStreamId));
        return 0;
    }
    if (message->length() == stream->messageLength() && message->type() == stream->messageType()) {
        if (stream->timestampValue() == delta)
            return 3;
        stream->storeTimestamp(delta);
        return 2;
    }
    stream->storeTimestamp(delta);
    stream->setMessageLength(message->length());
    stream->header[6] = message->type();
    return 1;
}

MediaMessage* RtmpChunkWriter::finishChunk(ChunkStream* stream) {
    stream->bytesDone += m_pieceOffset;
    m_current = nullptr;
    m_state = kBasicHeader;
    MediaMessage* message = stream->message;
    const uint32_t length = message->length();
    if (uint32_t(stream->bytesDone) < length) {
        // Audio wants its chunks whole enough to play: ask for a larger
        // chunk size; it applies once the Set Chunk Size has gone out.
        const int32_t wanted = int32_t(std::min<uint32_t>(length, kAudioChunkSize));
        if (message->mediaKind() == MediaMessage::kKindAudio && m_chunkSize < wanted)
            queueU32Control(kSetChunkSize, uint32_t(wanted));
        return nullptr;
    }
    stream->runningTimestamp = stream->sourceTimestamp;
    stream->message = nullptr;
    stream->bytesDone = 0;
    if (stream != m_controlStream)
        return message;
    if (message->type() == kAcknowledgement) {
        m_ackPending = false;
    } else if (message->type() == kSetChunkSize) {
        const uint32_t size = readU32(message->data());
        if (size != 0 && size <= uint32_t(INT32_MAX))
            m_chunkSize = int32_t(size);
    }
    MediaMessage::release(message);
    return nullptr;
}

MediaMessage* RtmpChunkWriter::pump(bool* wrote) {
    CriticalSectionHolder hold(&m_writerLock);
    *wrote = false;
    if (!writeHandshake(wrote))
        return nullptr;
    if (!isWindowOpen())
        return nullptr;
    if (m_current == nullptr) {
        ChunkStream* stream = schedule();
        if (stream == nullptr)
            return nullptr;
        m_current = stream;
        m_format = stream->bytesDone == 0 ? prepareHeader(stream) : 3;
        const int32_t id = stream->chunkStreamId;
        const uint8_t format = uint8_t(m_format << 6);
        if (id < 64) {
            m_basicHeader[0] = uint8_t(format | id);
            m_basicHeaderBytes = 1;
        } else if (id < 320) {
            m_basicHeader[0] = format;
            m_basicHeader[1] = uint8_t(id - 64);
            m_basicHeaderBytes = 2;
        } else {
            m_basicHeader[0] = uint8_t(format | 1);
            m_basicHeader[1] = uint8_t((id - 64) % 256);
            m_basicHeader[2] = uint8_t((id - 64) / 256);
            m_basicHeaderBytes = 3;
        }
        m_state = kBasicHeader;
        startPiece(m_basicHeaderBytes);
    }
    ChunkStream* stream = m_current;
    if (m_gatherSink != nullptr)
        return gatherChunk(stream, wrote);
    for (;;) {
        switch (m_state) {
            case kBasicHeader:
                if (!writePiece(m_basicHeader, wrote))
                    return nullptr;
                m_state = kMessageHeader;
                startPiece(ChunkStream::kMessageHeaderBytes[m_format]);
                break;
            case kMessageHeader:
                if (!writePiece(stream->header, wrote))
                    return nullptr;
                m_state = kExtendedTimestamp;
                startPiece(stream->hasExtendedTimestamp() ? 4 : 0);
                break;
            case kExtendedTimestamp:
                if (!writePiece(stream->extendedTimestamp, wrote))
                    return nullptr;
                m_state = kPayload;
                startPiece(int32_t(std::min<uint32_t>(
                    uint32_t(m_chunkSize), stream->message->length() - uint32_t(stream->bytesDone))));
                break;
            default:
                if (!writePiece(stream->message->data() + stream->bytesDone, wrote))
                    return nullptr;
                return finishChunk(stream);
        }
    }
}

MediaMessage* RtmpChunkWriter::gatherChunk(ChunkStream* stream, bool* wrote) {
    uint8_t header[3 + 11 + 4];
    int32_t headerBytes = m_basicHeaderBytes;
    std::memcpy(header, m_basicHeader, size_t(headerBytes));
    const int32_t messageHeaderBytes = ChunkStream::kMessageHeaderBytes[m_format];
    std::memcpy(header + headerBytes, stream->header, size_t(messageHeaderBytes));
    headerBytes += messageHeaderBytes;
    if (stream->hasExtendedTimestamp()) {
        std::memcpy(header + headerBytes, stream->extendedTimestamp, 4);
        headerBytes += 4;
    }
    const int32_t payloadBytes = int32_t(
        std::min<uint32_t>(uint32_t(m_chunkSize), stream->message->length() - uint32_t(stream->bytesDone)));
    const bool lent = stream != m_controlStream;
    if (!m_gatherSink(m_gatherSinkContext, header, headerBytes, stream->message->data() + stream->bytesDone,
                      payloadBytes, lent))
        return nullptr;
    *wrote = true;
    m_slicesLent = m_slicesLent || lent;
    m_bytesSent += uint32_t(headerBytes + payloadBytes);
    m_pieceOffset = payloadBytes;
    m_pieceRemaining = 0;
    return finishChunk(stream);
}

void RtmpChunkWriter::setGatherSink(GatherSink sink, void* context) {
    CriticalSectionHolder hold(&m_writerLock);
    m_gatherSink = sink;
    m_gatherSinkContext = context;
}

void RtmpChunkWriter::lentSlicesWritten() {
    CriticalSectionHolder hold(&m_writerLock);
    m_slicesLent = false;
}

MediaMessage* RtmpChunkWriter::takeNextMessage(void** owner, int32_t* streamId, int32_t* timestamp) {
    CriticalSectionHolder hold(&m_writerLock);
    ChunkStream* stream = schedule();
    if (stream == nullptr)
        return nullptr;
    MediaMessage* message = stream->message;
    stream->message = nullptr;
    stream->runningTimestamp = stream->sourceTimestamp;
    if (stream == m_controlStream && message->type() == kAcknowledgement)
        m_ackPending = false;
    *owner = stream->sourceContext;
    *streamId = stream->sourceStreamId;
    *timestamp = stream->sourceTimestamp;
    return message;
}

void RtmpChunkWriter::reset() {
    CriticalSectionHolder hold(&m_writerLock);
    m_current = nullptr;
    m_state = kBasicHeader;
    for (MediaMessage* message : m_controlQueue)
        MediaMessage::release(message);
    m_controlQueue.clear();
    for (MediaMessage* message : m_userControlQueue)
        MediaMessage::release(message);
    m_userControlQueue.clear();
    clearShares();
}

int32_t RtmpChunkWriter::window() {
    CriticalSectionHolder hold(&m_writerLock);
    return m_window;
}

int32_t RtmpChunkWriter::chunkSize() {
    CriticalSectionHolder hold(&m_writerLock);
    return m_chunkSize;
}

uint32_t RtmpChunkWriter::bytesSent() {
    CriticalSectionHolder hold(&m_writerLock);
    return m_bytesSent;
}

uint32_t RtmpChunkWriter::sendLimit() {
    CriticalSectionHolder hold(&m_writerLock);
    return m_sendLimit;
}

int RtmpChunkWriter::handshakeState() {
    CriticalSectionHolder hold(&m_writerLock);
    return m_handshakeState;
}
