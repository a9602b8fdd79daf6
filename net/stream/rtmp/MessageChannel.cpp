#include "net/stream/rtmp/MessageChannel.h"

#include <cstring>

#include "net/stream/MediaMessage.h"
#include "net/stream/rtmp/ChunkStream.h"
#include "net/stream/rtmp/RtmpChunkWriter.h"

void MessageChannel::List::append(MediaMessage* message) {
    message->next = nullptr;
    if (tail == nullptr)
        head = message;
    else
        tail->next = message;
    tail = message;
    count++;
}

void MessageChannel::List::unlink(MediaMessage* previous, MediaMessage* message) {
    if (previous == nullptr)
        head = message->next;
    else
        previous->next = message->next;
    if (tail == message)
        tail = previous;
    message->next = nullptr;
    count--;
}

void MessageChannel::List::releaseAll() {
    while (head != nullptr) {
        MediaMessage* message = head;
        head = message->next;
        MediaMessage::release(message);
    }
    tail = nullptr;
    count = 0;
}

MessageChannel::MessageChannel() {
    renewChunkStream();
}

MessageChannel::~MessageChannel() {
    dropChunkStream();
    m_outgoing.releaseAll();
    m_incoming.releaseAll();
}

void MessageChannel::dropChunkStream() {
    if (m_chunkStream == nullptr)
        return;
    if (m_chunkStream->writer != nullptr)
        m_chunkStream->writer->retireStream(m_chunkStream);
    else
        delete m_chunkStream;
    m_chunkStream = nullptr;
}

void MessageChannel::renewChunkStream() {
    dropChunkStream();
    m_chunkStream = new ChunkStream();
    m_chunkStream->setSource(pullOutgoing, this);
}

void MessageChannel::setLimit(int32_t limit, int32_t dropCount) {
    CriticalSectionHolder hold(&m_lock);
    m_limit = limit;
    m_dropCount = dropCount;
}

void MessageChannel::appendBounded(List& list, MediaMessage* message) {
    if (m_limit != -1 && list.count >= m_limit && m_dropCount > 0) {
        for (int32_t i = 0; i < m_dropCount && list.head != nullptr; i++) {
            MediaMessage* dropped = list.head;
            list.unlink(nullptr, dropped);
            MediaMessage::release(dropped);
        }
    }
    list.append(message);
}

void MessageChannel::wake() {
    if (m_connection != nullptr)
        m_connection->wakeEngine();
}

void MessageChannel::sendMessage(uint8_t type, const uint8_t* bytes, int32_t length, uint32_t timestamp) {
    if (length < 0)
        return;
    MediaMessage* message = MediaMessage::create(uint32_t(length));
    if (message->data() == nullptr) {
        MediaMessage::release(message);
        return;
    }
    message->setType(type);
    message->setLength(uint32_t(length));
    if (length > 0)
        std::memcpy(message->data(), bytes, size_t(length));
    message->setTimestamp(timestamp);
    message->setStreamId(m_stream != nullptr ? m_stream->streamId() : 0);
    queueOutgoing(message);
}

void MessageChannel::queueOutgoing(MediaMessage* message) {
    const uint8_t type = message->type();
    // Media needs a stream id to go anywhere; types 40 and 41 are never
    // sent at all.
    if (((type == 8 || type == 9) && message->streamId() == 0) || type == 40 || type == 41) {
        MediaMessage::release(message);
    } else {
        if (m_stream != nullptr && type > 5)
            m_stream->countMessage(*message);
        CriticalSectionHolder hold(&m_lock);
        appendBounded(m_outgoing, message);
    }
    wake();
}

void MessageChannel::appendIncoming(MediaMessage* message) {
    CriticalSectionHolder hold(&m_lock);
    appendBounded(m_incoming, message);
}

MediaMessage* MessageChannel::takeIncoming(int type) {
    CriticalSectionHolder hold(&m_lock);
    MediaMessage* previous = nullptr;
    for (MediaMessage* message = m_incoming.head; message != nullptr; message = message->next) {
        const int found = message->type();
        // The AMF0 data, shared-object and command types take their AMF3 forms.
        const bool matches = type == -1 || found == type || (type == 18 && found == 15) ||
                             (type == 19 && found == 16) || (type == 20 && found == 17);
        if (matches) {
            m_incoming.unlink(previous, message);
            return message;
        }
        previous = message;
    }
    return nullptr;
}

void MessageChannel::clearOutgoing() {
    CriticalSectionHolder hold(&m_lock);
    m_outgoing.releaseAll();
}

void MessageChannel::restampAndAdopt() {
    {
        CriticalSectionHolder hold(&m_lock);
        const uint32_t id = m_stream != nullptr ? m_stream->streamId() : 0;
        for (MediaMessage* message = m_outgoing.head; message != nullptr; message = message->next)
            message->setStreamId(id);
        MediaMessage* pending = m_connection != nullptr ? m_connection->takePendingMessages(id) : nullptr;
        while (pending != nullptr) {
            MediaMessage* message = pending;
            pending = message->next;
            appendBounded(m_incoming, message);
        }
    }
    wake();
}

MediaMessage* MessageChannel::pullOutgoing(void* context, int32_t, int32_t* streamId, int32_t* timestamp) {
    return static_cast<MessageChannel*>(context)->nextOutgoing(streamId, timestamp);
}

MediaMessage* MessageChannel::nextOutgoing(int32_t* streamId, int32_t* timestamp) {
    MediaMessage* message = nullptr;
    {
        CriticalSectionHolder hold(&m_lock);
        if (m_connection != nullptr) {
            bool holdBack = false;
            message = m_connection->takeConnectCommand(&holdBack);
            if (message == nullptr && holdBack)
                return nullptr;
        }
        if (message == nullptr) {
            if (m_flow != nullptr && !m_flow->isReady())
                return nullptr;
            if (m_stream != nullptr && m_stream->isPeerToPeer()) {
                if (m_stream->isFirstChannel(this) && m_flow == nullptr && m_outgoing.head != nullptr) {
                    m_stream->openStreamDataFlow();
                    return nullptr;
                }
                message = m_outgoing.head;
                if (message != nullptr)
                    m_outgoing.unlink(nullptr, message);
            } else if (m_stream != nullptr) {
                // Messages made before the stream had its id wait for it.
                MediaMessage* previous = nullptr;
                for (message = m_outgoing.head; message != nullptr && message->streamId() == 0;
                     message = message->next)
                    previous = message;
                if (message != nullptr)
                    m_outgoing.unlink(previous, message);
            } else {
                message = m_outgoing.head;
                if (message != nullptr)
                    m_outgoing.unlink(nullptr, message);
            }
            if (message == nullptr)
                return nullptr;
            if (m_stream != nullptr && m_stream->peerFlowsClosed()) {
                MediaMessage::release(message);
                return nullptr;
            }
        }
    }
    *streamId = int32_t(message->streamId());
    *timestamp = int32_t(message->timestamp());
    return message;
}

int32_t MessageChannel::outgoingCount() {
    CriticalSectionHolder hold(&m_lock);
    return m_outgoing.count;
}

int32_t MessageChannel::incomingCount() {
    CriticalSectionHolder hold(&m_lock);
    return m_incoming.count;
}
