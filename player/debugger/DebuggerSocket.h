// DebuggerSocket: the debugger's connection on the wire. Every message in
// either direction is a frame of little-endian 32-bit words {payload length
// L, type} followed by L payload bytes. Inbound bytes are framed here and
// each whole frame becomes a message event on the socket's event queue;
// without a queue events are dropped. A frame longer than kMaxFrameBytes
// closes the connection, and the receive buffer never holds more than the
// frame being read.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "net/socket/PlatformTcpSocket.h"
#include "player/util/PlatformSocket.h"

class DebuggerSocket;
class DebuggerSocketEventQueue;

// What a socket tells the connection that owns it.
class DebuggerSocketOwner {
public:
    // The socket closed: the owner forgets it.
    virtual void socketGone(DebuggerSocket* socket) = 0;
    // A player-select message arrived: the socket's events from now on go to
    // that player's queue when the player is known.
    virtual void selectPlayer(uint32_t playerId) = 0;

protected:
    ~DebuggerSocketOwner() = default;
};

class DebuggerSocket : public PlatformSocket {
public:
    static constexpr uint32_t kFrameHeaderBytes = 8;
    static constexpr uint64_t kMaxFrameBytes = 16u << 20;
    // Inbound: the player that later messages are for (payload: its id).
    static constexpr uint32_t kSelectPlayerType = 54;
    // Outbound: the player the following messages come from.
    static constexpr uint32_t kPlayerSelectedType = 62;

    // Over a connected descriptor (taken over, made non-blocking, small
    // frames sent at once), or not connected yet (descriptor -1).
    DebuggerSocket(MessageQueue& player, DebuggerSocketOwner* owner, int descriptor);

    void setQueue(DebuggerSocketEventQueue* queue);
    // Frames inbound bytes.
    void onData(const uint8_t* bytes, int32_t count);
    void onConnect(int failed);
    void onPeerClosed();
    // Reads what the connection holds now and frames it; a peer that closed
    // closes the socket. On the connection's thread.
    void pollInput();
    // The bytes of the frame being read.
    size_t bufferedBytes() const { return m_received.size(); }

    // NetworkASync
    void onClose() override;

protected:
    ~DebuggerSocket() override;
    int32_t sendRaw(const uint8_t* bytes, int32_t count) override;
    void notifyConnect(int failed) override { onConnect(failed); }
    void notifyClose() override { onPeerClosed(); }
    int notifyOutputProgress(int32_t, int32_t) override { return 0; }
    void closeDescriptor() override;

private:
    void push(struct DebuggerMessage* event);
    void deliverFrame();

    // Cleared by the close, which any thread may run.
    std::atomic<DebuggerSocketOwner*> m_owner;
    PlatformTcpSocket m_socket;
    // Recursive: a select message re-aims the queue from inside a push.
    pthread_mutex_t m_queueMutex;
    DebuggerSocketEventQueue* m_queue = nullptr;
    std::vector<uint8_t> m_received;
    bool m_refusing = false;
};
