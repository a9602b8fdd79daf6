#include "RtmfpTestNetwork.h"

#include <algorithm>
#include <cstdio>

#include "net/p2p/support/P2PAlloc.h"

namespace rtmfptest {

RecordingDelegate::~RecordingDelegate() {
    for (RecvFlow* flow : incoming)
        release(flow);
}

void RecordingDelegate::onIncomingFlow(RecvFlow* flow) {
    retain(flow);
    incoming.push_back(flow);
    flow->accept(capacity, nullptr, mode);
}

void RecordingDelegate::onMessage(RecvFlow*, void*, const uint8_t* data, uint32_t length, uint64_t firstSeq,
                                  uint32_t fragments) {
    messages.push_back({std::string(reinterpret_cast<const char*>(data), length), firstSeq, fragments});
}

void RecordingDelegate::onRecvFlowClosed(RecvFlow*, void*, int flag) {
    recvClosed.push_back(flag);
}

void RecordingDelegate::onSendFlowClosed(SendFlow*, void*, uint64_t code) {
    sendClosed.push_back(code);
}

bool RecordingDelegate::onWritable(SendFlow* flow, void*) {
    return writable ? writable(flow) : false;
}

Endpoint::Endpoint(TestNetwork* network, int index, int certificateKind)
    : network(network), index(index), host(uint8_t(index + 1)), crypto(certificateKind, nullptr, network->identityRandom) {
    instance = new RtmfpInstance(this, &delegate, &crypto, &codec);
    interfaceIndex = instance->addInterface(1);
}

Endpoint::~Endpoint() {
    for (RecvFlow* flow : delegate.incoming)
        release(flow);
    delegate.incoming.clear();
    release(instance);
}

uint32_t Endpoint::currentTimeMs() {
    return network->now;
}

bool Endpoint::postEvent(int type, P2PObject* object) {
    events.emplace_back(type, object);
    return true;
}

void Endpoint::sendDatagram(const uint8_t* bytes, uint32_t length, const RtmfpAddress& address, uint32_t) {
    datagramsSent++;
    if (logSends)
        sends.emplace_back(network->now, std::string(reinterpret_cast<const char*>(bytes), length));
    network->send(index, address, bytes, length);
}

bool Endpoint::service() {
    bool any = false;
    for (int i = 0; i < 100000 && !events.empty(); ++i) {
        const auto event = events.front();
        events.pop_front();
        instance->dispatchEvent(event.first, event.second);
        any = true;
    }
    if (instance->runTimers() > 0)
        any = true;
    for (int i = 0; i < 100000 && blocked; ++i) {
        blocked = false;
        const uint64_t before = datagramsSent;
        while (instance->retryInterface(interfaceIndex) == 2) {
        }
        if (datagramsSent != before)
            any = true;
    }
    return any;
}

RtmfpAddress Endpoint::address() const {
    const uint8_t bytes[4] = {127, 0, 0, host};
    return RtmfpAddress::fromBytes(bytes, 4, uint16_t(1935 + index));
}

std::string Endpoint::discriminator() const {
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    auto* self = const_cast<Endpoint*>(this);
    self->crypto.fingerprintDiscriminator(self->crypto.certificate(), &bytes, &length);
    std::string out(reinterpret_cast<const char*>(bytes), length);
    p2pFree(bytes);
    return out;
}

SendFlow* Endpoint::openFlowTo(Endpoint* other, int32_t streamId) {
    P2PFlowMetadata metadata;
    metadata.initStreamMetadata(0, streamId);
    const std::string name = other->discriminator();
    SendFlow* flow =
        instance->openFlowTo(reinterpret_cast<const uint8_t*>(name.data()), uint32_t(name.size()), &metadata);
    if (flow)
        flow->addCandidateAddresses({other->address()}, 0, 0);
    return flow;
}

TestNetwork::TestNetwork(uint32_t seed, bool quiet) : seed(seed), m_random(seed) {
    if (!quiet)
        std::printf("test network seed %u\n", seed);
}

Endpoint* TestNetwork::add(int certificateKind) {
    m_endpoints.push_back(std::make_unique<Endpoint>(this, int(m_endpoints.size()), certificateKind));
    return m_endpoints.back().get();
}

void TestNetwork::send(int from, const RtmfpAddress& to, const uint8_t* bytes, uint32_t length) {
    int target = -1;
    for (auto& endpoint : m_endpoints)
        if (endpoint->address() == to)
            target = endpoint->index;
    const std::string datagram(reinterpret_cast<const char*>(bytes), length);
    if (target < 0 || (filter && !filter(from, target, datagram))) {
        dropped++;
        return;
    }
    std::uniform_real_distribution<double> chance(0, 1);
    if (loss > 0 && chance(m_random) < loss) {
        dropped++;
        return;
    }
    const int copies = duplicate > 0 && chance(m_random) < duplicate ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
        const uint32_t extra = jitter ? uint32_t(m_random() % (jitter + 1)) : 0;
        m_inFlight.push({now + delay + extra, m_order++, from, target, datagram});
    }
}

bool TestNetwork::runUntil(const std::function<bool()>& done, uint32_t limitMs) {
    const uint32_t end = now + limitMs;
    for (int step = 0; step < 5000000; ++step) {
        bool any = true;
        for (int round = 0; any && round < 100000; ++round) {
            any = false;
            for (auto& endpoint : m_endpoints)
                any = endpoint->service() || any;
            // One datagram a pass, as a connection engine's loop takes them:
            // what it calls for goes out before the next is read.
            if (!m_inFlight.empty() && !timeBefore(now, m_inFlight.top().deliverAt)) {
                Datagram datagram = m_inFlight.top();
                m_inFlight.pop();
                Endpoint* to = m_endpoints[size_t(datagram.to)].get();
                delivered++;
                addToDigest(datagram);
                to->instance->receivePacket(reinterpret_cast<const uint8_t*>(datagram.bytes.data()),
                                            uint32_t(datagram.bytes.size()), m_endpoints[size_t(datagram.from)]->address(),
                                            to->interfaceIndex);
                any = true;
            }
            if (done())
                return true;
        }
        if (!timeBefore(now, end))
            return false;
        uint32_t next = end;
        for (auto& endpoint : m_endpoints) {
            const uint32_t at = now + endpoint->instance->nextTimeout();
            if (timeBefore(at, next))
                next = at;
        }
        if (!m_inFlight.empty() && timeBefore(m_inFlight.top().deliverAt, next))
            next = m_inFlight.top().deliverAt;
        // A timer due now fires on the next round, at the same time.
        if (next != now)
            now = timeBefore(now, next) ? next : now + 1;
    }
    return false;
}

// FNV-1a over the delivery time, both ends and the bytes.
void TestNetwork::addToDigest(const Datagram& datagram) {
    const auto add = [this](const void* bytes, size_t length) {
        for (size_t i = 0; i < length; ++i)
            digest = (digest ^ static_cast<const uint8_t*>(bytes)[i]) * 1099511628211ull;
    };
    add(&now, sizeof now);
    add(&datagram.from, sizeof datagram.from);
    add(&datagram.to, sizeof datagram.to);
    add(datagram.bytes.data(), datagram.bytes.size());
}

std::vector<uint8_t> handshakeChunkTypes(P2PCryptoAdapter* crypto, const std::string& datagram) {
    std::vector<uint8_t> types;
    if (datagram.size() < 8)
        return types;
    uint8_t plain[8192];
    uint32_t length = 0;
    if (!crypto->decrypt(nullptr, reinterpret_cast<const uint8_t*>(datagram.data()) + 4, uint32_t(datagram.size() - 4),
                         plain, sizeof plain, &length) ||
        length == 0)
        return types;
    uint32_t at = 1;
    if (plain[0] & 0x08)
        at += 2;
    if (plain[0] & 0x04)
        at += 2;
    while (at + 3 <= length && plain[at] != 0 && plain[at] != 0xff) {
        types.push_back(plain[at]);
        at += 3 + uint32_t(plain[at + 1] << 8 | plain[at + 2]);
    }
    return types;
}

}  // namespace rtmfptest
