// MessageChannel: where script-side objects and a connection's threads meet
// for one flow of RTMP messages. The connection has one (commands and
// shared-object messages on stream id 0); each stream engine has several.
// Outgoing messages wait until the chunk writer pulls them (nextOutgoing,
// the source of the channel's chunk stream); incoming messages that nobody
// consumed at once wait until the main thread takes them by type. Either
// list may be bounded, so a slow consumer loses the oldest messages
// instead of growing without limit.
//
// The channel links no player code: what it needs of its connection, its
// stream and a peer-to-peer flow it reaches through the small interfaces
// below, which those objects implement.
#pragma once

#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"

class ChunkStream;
class MediaMessage;
class MessageChannel;

// What a channel needs of the connection it sends on.
class MessageChannelConnection {
public:
    // The connect command while it waits (the slot is then marked sent);
    // null otherwise, with *holdBack set while a sent one is unanswered:
    // nothing else may go before the answer.
    virtual MediaMessage* takeConnectCommand(bool* holdBack) = 0;
    // Wakes the connection's I/O engine: its send loop and, when there is
    // one, its peer-to-peer connection.
    virtual void wakeEngine() = 0;
    // The messages the engine held for a stream id no stream had, oldest
    // first, linked through `next`; taken under the engine's state lock.
    virtual MediaMessage* takePendingMessages(uint32_t streamId) = 0;

protected:
    ~MessageChannelConnection() = default;
};

// What a channel needs of the stream engine that owns it.
class MessageChannelStream {
public:
    // The stream id the server gave the stream; 0 until then.
    virtual uint32_t streamId() = 0;
    // The stream's byte meters count an outgoing message.
    virtual void countMessage(const MediaMessage& message) = 0;
    // Peer-to-peer streams send on flows of their own.
    virtual bool isPeerToPeer() = 0;
    virtual bool isFirstChannel(const MessageChannel* channel) = 0;
    // Asks the peer-to-peer connection, when there is one, to open the
    // stream's data flow.
    virtual void openStreamDataFlow() = 0;
    // The stream's peer-to-peer flows were closed: its messages go nowhere.
    virtual bool peerFlowsClosed() = 0;

protected:
    ~MessageChannelStream() = default;
};

// A peer-to-peer flow that carries a channel.
class MessageChannelFlow {
public:
    virtual bool isReady() = 0;

protected:
    ~MessageChannelFlow() = default;
};

class MessageChannel {
public:
    MessageChannel();
    // Releases both lists; its chunk stream is retired in the writer that
    // lists it, or deleted when none does. A channel may outlive that
    // writer (which lets go of the record), but its owner does not destroy
    // the two at the same time on different threads.
    ~MessageChannel();
    MessageChannel(const MessageChannel&) = delete;
    MessageChannel& operator=(const MessageChannel&) = delete;

    // The writer's record whose source is nextOutgoing; the owner adds it
    // to its writer (RtmpChunkWriter::addStream).
    ChunkStream* chunkStream() const { return m_chunkStream; }
    // A fresh record, the old one retired (a stream moving to another
    // connection).
    void renewChunkStream();

    void setConnection(MessageChannelConnection* connection) { m_connection = connection; }
    void setStream(MessageChannelStream* stream) { m_stream = stream; }
    void setFlow(MessageChannelFlow* flow) { m_flow = flow; }
    MessageChannelConnection* connection() const { return m_connection; }
    MessageChannelStream* stream() const { return m_stream; }
    MessageChannelFlow* flow() const { return m_flow; }

    // -1: unbounded. Otherwise a list holding `limit` messages drops its
    // first `dropCount` before taking another.
    void setLimit(int32_t limit, int32_t dropCount);

    // A message of those bytes with the stream's id (0 without a stream),
    // queued; nothing when it cannot be made.
    void sendMessage(uint8_t type, const uint8_t* bytes, int32_t length, uint32_t timestamp);
    // Takes the message over. Audio and video without a stream id and the
    // types 40 and 41 are dropped; either way the engine is woken.
    void queueOutgoing(MediaMessage* message);
    void appendIncoming(MediaMessage* message);
    // The first incoming message of `type` (-1: any), taken out; 18, 19 and
    // 20 also take their AMF3 forms 15, 16 and 17.
    MediaMessage* takeIncoming(int type);
    void clearOutgoing();
    // The stream learnt its id: every outgoing message gets it, and what
    // the engine held for that id comes in.
    void restampAndAdopt();
    // The writer's pull: the next message that may go, with its stream id
    // and timestamp.
    MediaMessage* nextOutgoing(int32_t* streamId, int32_t* timestamp);

    int32_t outgoingCount();
    int32_t incomingCount();

private:
    // A singly linked list through MediaMessage::next, oldest first.
    struct List {
        MediaMessage* head = nullptr;
        MediaMessage* tail = nullptr;
        int32_t count = 0;
        void append(MediaMessage* message);
        // Unlinks `message`, which follows `previous` (null: the head).
        void unlink(MediaMessage* previous, MediaMessage* message);
        void releaseAll();
    };

    static MediaMessage* pullOutgoing(void* context, int32_t kind, int32_t* streamId, int32_t* timestamp);
    void appendBounded(List& list, MediaMessage* message);
    void wake();
    void dropChunkStream();

    ChunkStream* m_chunkStream = nullptr;
    MessageChannelConnection* m_connection = nullptr;
    MessageChannelStream* m_stream = nullptr;
    MessageChannelFlow* m_flow = nullptr;
    List m_outgoing;
    List m_incoming;
    PlatformCriticalSection m_lock;
    int32_t m_limit = -1;
    int32_t m_dropCount = 1;
};
