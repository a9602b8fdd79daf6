// An RTMFP instance on a real UDP socket bound to loopback (127.0.0.1 or
// ::1), driven by the caller's loop on the steady clock: the platform a
// connection engine gives an instance, reduced to one socket. Optional
// loss is injected on sending, from a seeded generator. Header only: the
// loopback tests and the throughput benchmark share it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <random>
#include <utility>

#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/RtmfpPlatform.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/support/P2PAlloc.h"

namespace rtmfpudp {

class UdpEndpoint : public RtmfpPlatform {
public:
    // `cryptoKind`: the player's connection is of the static-key kind, a
    // server of the ephemeral-keys kind (which takes ancillary data).
    UdpEndpoint(FlowListener* delegate, uint32_t lossSeed = 1, int cryptoKind = P2PCryptoAdapter::kStaticKey)
        : crypto(cryptoKind, nullptr, nullptr), m_random(lossSeed) {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) {
            socklen_t length = sizeof local;
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
            port = ntohs(local.sin_port);
            const int size = 4 << 20;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        }
        instance = new RtmfpInstance(this, delegate, &crypto, &codec);
        interfaceIndex = instance->addInterface(1);
    }
    ~UdpEndpoint() override {
        release(instance);
        if (fd >= 0)
            ::close(fd);
    }

    uint32_t currentTimeMs() override {
        return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }
    bool postEvent(int type, P2PObject* object) override {
        events.emplace_back(type, object);
        return true;
    }
    void setInterfaceBlocked(uint32_t) override { blocked = true; }
    void sendDatagram(const uint8_t* bytes, uint32_t length, const RtmfpAddress& address, uint32_t) override {
        // Only loopback peers: nothing here ever reaches another host.
        if (address.family() != P2PAddress::kFamilyIPv4 || address.addressBytes()[0] != 127)
            return;
        if (loss > 0 && std::uniform_real_distribution<double>(0, 1)(m_random) < loss)
            return;
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        std::memcpy(&to.sin_addr, address.addressBytes(), 4);
        to.sin_port = htons(address.port());
        ::sendto(fd, bytes, length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

    RtmfpAddress address() const {
        const uint8_t loopback[4] = {127, 0, 0, 1};
        return RtmfpAddress::fromBytes(loopback, 4, port);
    }
    std::string discriminator() {
        uint8_t* bytes = nullptr;
        uint32_t length = 0;
        crypto.fingerprintDiscriminator(crypto.certificate(), &bytes, &length);
        std::string out(reinterpret_cast<const char*>(bytes), length);
        p2pFree(bytes);
        return out;
    }

    // One pass: datagrams waiting, events, timers, output.
    void service() {
        uint8_t buffer[8192];
        for (int i = 0; i < 256; ++i) {
            sockaddr_in from = {};
            socklen_t length = sizeof from;
            const ssize_t got =
                ::recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
            if (got < 0)
                break;
            const RtmfpAddress source =
                RtmfpAddress::fromBytes(reinterpret_cast<const uint8_t*>(&from.sin_addr), 4, ntohs(from.sin_port));
            instance->receivePacket(buffer, uint32_t(got), source, interfaceIndex);
            // What the datagram called for (an acknowledgement) goes before
            // the next is read.
            flush();
        }
        for (int i = 0; i < 100000 && !events.empty(); ++i) {
            const auto event = events.front();
            events.pop_front();
            instance->dispatchEvent(event.first, event.second);
        }
        instance->runTimers();
        flush();
    }
    void flush() {
        for (int i = 0; i < 1024 && blocked; ++i) {
            blocked = false;
            for (int k = 0; k < 256 && instance->retryInterface(interfaceIndex) == 2; ++k)
                blocked = true;
        }
    }
    // Waits for a datagram at most `ms` (and never past the instance's
    // next timer).
    void wait(uint32_t ms) {
        if (blocked || !events.empty())
            return;
        pollfd one = {fd, POLLIN, 0};
        ::poll(&one, 1, int(std::min(ms, instance->nextTimeout())));
    }

    P2PCryptoAdapter crypto;
    P2PFlowMetadataCodec codec{true};
    RtmfpInstance* instance = nullptr;
    int interfaceIndex = 0;
    int fd = -1;
    uint16_t port = 0;
    double loss = 0;
    bool blocked = false;
    std::deque<std::pair<int, P2PObject*>> events;

private:
    std::mt19937 m_random;
};

// Runs both endpoints until done() or the time limit; false on the limit.
template <typename Done>
bool runPair(UdpEndpoint& a, UdpEndpoint& b, Done done, uint32_t limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (long pass = 0; pass < 100000000L && std::chrono::steady_clock::now() < end; ++pass) {
        a.service();
        b.service();
        if (done())
            return true;
        a.wait(1);
        b.wait(0);
    }
    return done();
}

}  // namespace rtmfpudp
