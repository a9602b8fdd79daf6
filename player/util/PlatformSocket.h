// PlatformSocket: the base of the player's sockets, an asynchronous endpoint
// that queues outgoing bytes in a buffer stream and writes them out when the
// connection can take them. Subclasses give the connection itself.
#pragma once

#include <cstdint>

#include "player/util/ChunkedBufferStream.h"
#include "player/util/NetworkASync.h"

class SocketConnection;

class PlatformSocket : public NetworkASync {
public:
    enum State : int32_t {
        kClosed = 0,
        kConnected = 3,  // 1 and 2 are the subclasses' own steps towards it
    };

    explicit PlatformSocket(MessageQueue& player, int32_t state = kClosed);

    PlatformSocket* asSocket() override { return this; }
    // The polled TCP connection this socket is, or null.
    virtual SocketConnection* asConnection() { return nullptr; }

    // Queue bytes while the socket is not closed; a closed socket drops them.
    void sendString(const char* text);
    void sendBytes(const void* bytes, int32_t count);
    void sendByte(uint8_t byte);
    // While connected, hands the queued bytes to the connection until it
    // takes fewer than offered; reports the progress when any were taken.
    // Not connected: answers the state and sends nothing.
    int flushOutput();
    // Moves to a new state: closing reports a failed connection (from a state
    // before connected) or the close (unless quiet), then closes the
    // descriptor and the endpoint; connecting reports the connection.
    void setState(int32_t state, bool quietly);

    int32_t state() const { return m_state; }
    int32_t totalSent() const { return m_totalSent; }
    ChunkedBufferStream& pendingOutput() { return m_output; }

protected:
    // Writes up to count bytes to the connection; the number written, 0 or
    // negative when nothing was.
    virtual int32_t sendRaw(const uint8_t* bytes, int32_t count) = 0;
    // 1: the connection failed; 0: it is open.
    virtual void notifyConnect(int failed) = 0;
    virtual void notifyClose() = 0;
    virtual int notifyOutputProgress(int32_t pendingBytes, int32_t sentBytes) = 0;
    virtual void closeDescriptor() = 0;

private:
    int32_t m_state;
    ChunkedBufferStream m_output;
    int32_t m_totalSent = 0;
};
