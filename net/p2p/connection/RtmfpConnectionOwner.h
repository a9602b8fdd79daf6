// RtmfpConnectionOwner: what the RTMFP connection engine asks of the
// NetConnection it serves. Events are raised on the network thread and
// must be queued for the main thread; the peer-info command is sent from
// the main thread.
#pragma once

#include <string>
#include <vector>

class RtmfpConnectionOwner {
public:
    // Kinds of connection events.
    enum EventKind : int { kEventStatus = 10, kEventSendPeerInfo = 11 };

    virtual ~RtmfpConnectionOwner() = default;
    // Network thread: a connection event for the main thread; a status
    // event carries its code and level, the others none.
    virtual void queueConnectionEvent(int kind, const char* code, const char* level) = 0;
    // Network thread: the addresses may have changed; the main thread
    // calls RtmfpConnection::sendPeerInfo at its next frame.
    virtual void requestPeerRefresh() = 0;
    // Main thread: send "setPeerInfo" with these address texts.
    virtual void sendPeerInfoCommand(const std::vector<std::string>& addresses) = 0;
};
