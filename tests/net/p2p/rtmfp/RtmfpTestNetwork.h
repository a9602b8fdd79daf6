// A datagram network in memory on a virtual clock, for protocol instances
// under test: each endpoint is an instance with its own platform (event
// queue, one IPv4 interface) at 127.0.0.N. Delay, loss, duplication and
// reordering come from a seeded generator; the seed is printed so a
// failing run can be repeated. Every run is bounded in virtual time and in
// steps.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/RtmfpPlatform.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PFlowMetadata.h"

namespace rtmfptest {

class TestNetwork;

struct Message {
    std::string bytes;
    uint64_t firstSeq;
    uint32_t fragments;
};

// Accepts every incoming flow and keeps what arrives.
class RecordingDelegate : public FlowListener {
public:
    void onIncomingFlow(RecvFlow* flow) override;
    void onMessage(RecvFlow* flow, void*, const uint8_t* data, uint32_t length, uint64_t firstSeq,
                   uint32_t fragments) override;
    void onRecvFlowClosed(RecvFlow* flow, void*, int flag) override;
    void onSendFlowClosed(SendFlow*, void*, uint64_t code) override;
    bool onWritable(SendFlow* flow, void*) override;
    // A hello for another endpoint goes to `foreignHello` when set.
    void onForeignHello(const uint8_t* discriminator, uint32_t discriminatorLength, const uint8_t* tag,
                        uint32_t tagLength, const RtmfpAddress& address, int interfaceIndex) override {
        if (foreignHello)
            foreignHello(std::string(reinterpret_cast<const char*>(discriminator), discriminatorLength),
                         std::string(reinterpret_cast<const char*>(tag), tagLength), address, interfaceIndex);
    }

    uint32_t capacity = 131072;
    int mode = RecvFlow::kOrdered;
    std::vector<RecvFlow*> incoming;  // retained
    std::vector<Message> messages;
    std::vector<int> recvClosed;
    std::vector<uint64_t> sendClosed;
    std::function<bool(SendFlow*)> writable;
    std::function<void(const std::string& discriminator, const std::string& tag, const RtmfpAddress& from,
                       int interfaceIndex)>
        foreignHello;
    ~RecordingDelegate() override;
};

struct Datagram {
    uint32_t deliverAt;
    uint64_t order;
    int from;
    int to;
    std::string bytes;
    bool operator>(const Datagram& other) const {
        return deliverAt != other.deliverAt ? int32_t(deliverAt - other.deliverAt) > 0 : order > other.order;
    }
};

class Endpoint : public RtmfpPlatform {
public:
    Endpoint(TestNetwork* network, int index, int certificateKind);
    ~Endpoint() override;

    uint32_t currentTimeMs() override;
    bool postEvent(int type, P2PObject* object) override;
    void sendDatagram(const uint8_t* bytes, uint32_t length, const RtmfpAddress& address,
                      uint32_t interfaceKind) override;
    void setInterfaceBlocked(uint32_t) override { blocked = true; }
    void instanceClosed() override { closedNotices++; }

    // Events, timers and writable interfaces: true when anything ran.
    bool service();
    RtmfpAddress address() const;
    // The endpoint discriminator that names this endpoint (its peer ID).
    std::string discriminator() const;
    // A new flow toward the other endpoint's discriminator and address.
    SendFlow* openFlowTo(Endpoint* other, int32_t streamId = 1);

    TestNetwork* network;
    int index;
    // The last byte of the endpoint's 127.0.0.x address: changing it moves
    // the endpoint.
    uint8_t host;
    RecordingDelegate delegate;
    P2PCryptoAdapter crypto;
    P2PFlowMetadataCodec codec{true};
    RtmfpInstance* instance = nullptr;
    int interfaceIndex = 0;
    std::deque<std::pair<int, P2PObject*>> events;
    bool blocked = false;
    int closedNotices = 0;
    uint64_t datagramsSent = 0;
    // With logSends: when each datagram left, and its bytes.
    bool logSends = false;
    std::vector<std::pair<uint32_t, std::string>> sends;
};

class TestNetwork {
public:
    // The seed is printed unless quiet (the fuzz targets make many).
    explicit TestNetwork(uint32_t seed, bool quiet = false);

    Endpoint* add(int certificateKind = P2PCryptoAdapter::kStaticKey);
    // Runs until done() answers true or the virtual time limit passes;
    // false on the limit.
    bool runUntil(const std::function<bool()>& done, uint32_t limitMs);
    void runFor(uint32_t ms) {
        runUntil([] { return false; }, ms);
    }
    void send(int from, const RtmfpAddress& to, const uint8_t* bytes, uint32_t length);
    Endpoint* endpoint(int index) const { return m_endpoints[size_t(index)].get(); }

    uint32_t now = 1000000;
    uint32_t seed;
    // Per datagram.
    double loss = 0;
    double duplicate = 0;
    uint32_t delay = 10;
    uint32_t jitter = 0;
    // Sees each datagram first; false drops it.
    std::function<bool(int from, int to, const std::string& bytes)> filter;
    uint64_t delivered = 0;
    uint64_t dropped = 0;
    // What was delivered, when, between whom, with its bytes, folded into
    // one value: two runs of one seed give the same digest.
    uint64_t digest = 14695981039346656037ull;
    // When set, endpoints added later draw their keys and identities from
    // it (a seeded source makes a run replay whole); else the system's.
    P2PRandomSource* identityRandom = nullptr;

private:
    void addToDigest(const Datagram& datagram);

    std::mt19937 m_random;
    uint64_t m_order = 0;
    std::priority_queue<Datagram, std::vector<Datagram>, std::greater<Datagram>> m_inFlight;
    std::vector<std::unique_ptr<Endpoint>> m_endpoints;
};

// The chunk types of a datagram sent under the handshake key (session ID
// 0 or a startup-mode reply); empty when it is not one.
std::vector<uint8_t> handshakeChunkTypes(P2PCryptoAdapter* crypto, const std::string& datagram);

}  // namespace rtmfptest
