// RtmfpConnectionOwner: what the RTMFP connection engine asks of the
// NetConnection it serves. Events are raised on the network thread and
// must be queued for the main thread; messages cross on the network
// thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/p2p/connection/RtmfpStreamChannel.h"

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
    // Whichever thread asked RtmfpConnection::sendPeerInfo: send
    // "setPeerInfo" with these address texts.
    virtual void sendPeerInfoCommand(const std::vector<std::string>& addresses) = 0;
    // Network thread: the next queued message of the connection (stream id
    // 0) or of one of its streams, its time stamp on the sender's clock;
    // false while none may go.
    virtual bool takeOutgoingMessage(uint32_t& streamId, uint8_t& type, uint32_t& timestamp,
                                     std::vector<uint8_t>& payload) = 0;
    // Network thread: whether a flow a peer opens toward one of our streams
    // waits for the main thread to take it (false refuses it at once).
    virtual bool holdsPeerFlows() = 0;
    // Network thread: what the stream `streamId` asks of its messages'
    // delivery; an owner without such a stream sends everything reliably.
    virtual rtmfpchannel::Reliability streamReliability(uint32_t streamId) {
        static_cast<void>(streamId);
        return {};
    }
    // Network thread: a message the server or a peer sent on a flow of
    // `streamId`.
    virtual void deliverIncomingMessage(uint32_t streamId, uint8_t type, uint32_t timestamp,
                                        const uint8_t* payload, uint32_t length) = 0;
    // Network thread, before such a message: the flow it came on has
    // delivered this share of its fragments (the stream's loss rate of
    // that message type is the rest).
    virtual void noteDeliveryRatio(uint32_t /*streamId*/, uint8_t /*type*/, double /*deliveryRatio*/) {}
};
