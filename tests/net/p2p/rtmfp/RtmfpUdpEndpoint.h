// An RTMFP instance on a real UDP socket bound to loopback (127.0.0.1 or
// ::1), driven by the caller's loop on the steady clock: the platform a
// connection engine gives an instance, reduced to one socket. Optional
// loss is injected on sending, from a seeded generator. Header only: the
// loopback tests and the throughput benchmark share it.
//
// The datagrams of one pass leave together at its end, and arrive
// together: runs of one length to one address go as one segmented send
// (UDP_SEGMENT) and come back as one read (UDP_GRO), which the kernel
// carries as the separate datagrams they are, so a packet costs a fraction
// of a system call rather than two.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <random>
#include <utility>
#include <vector>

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
        readClock();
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
            // Without it every datagram is read on its own, as before.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_UDP, UDP_GRO, &on, sizeof on);
        }
        instance = new RtmfpInstance(this, delegate, &crypto, &codec);
        interfaceIndex = instance->addInterface(1);
    }
    ~UdpEndpoint() override {
        sendGathered();
        release(instance);
        if (fd >= 0)
            ::close(fd);
    }

    // The clock as read at the pass's last step, as the connection engine
    // reads it once a loop pass: a packet's many readings cost nothing.
    uint32_t currentTimeMs() override { return m_clock; }
    void readClock() {
        m_clock = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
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
        // A run takes datagrams of its first one's length (the last may be
        // shorter) to one address, up to the kernel's 64 segments in 64 KiB.
        const bool joins = m_gatheredCount > 0 && !m_runClosed && length <= m_segment &&
                           m_gatheredCount < kMaxSegments && m_gathered.size() + length <= kMaxRun &&
                           std::memcmp(&to, &m_gatheredTo, sizeof to) == 0;
        if (!joins) {
            sendGathered();
            m_gatheredTo = to;
            m_segment = length;
        }
        m_gathered.insert(m_gathered.end(), bytes, bytes + length);
        m_gatheredCount++;
        m_runClosed = length < m_segment;
    }

    // The run gathered so far, as one send.
    void sendGathered() {
        if (m_gatheredCount == 0)
            return;
        iovec piece = {m_gathered.data(), m_gathered.size()};
        msghdr message = {};
        message.msg_name = &m_gatheredTo;
        message.msg_namelen = sizeof m_gatheredTo;
        message.msg_iov = &piece;
        message.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(uint16_t))] = {};
        if (m_gatheredCount > 1) {
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            cmsghdr* segment = CMSG_FIRSTHDR(&message);
            segment->cmsg_level = IPPROTO_UDP;
            segment->cmsg_type = UDP_SEGMENT;
            segment->cmsg_len = CMSG_LEN(sizeof(uint16_t));
            const uint16_t size = uint16_t(m_segment);
            std::memcpy(CMSG_DATA(segment), &size, sizeof size);
        }
        if (::sendmsg(fd, &message, 0) < 0 && m_gatheredCount > 1) {
            // A kernel without segmentation: one datagram at a time.
            for (size_t at = 0; at < m_gathered.size(); at += m_segment)
                ::sendto(fd, m_gathered.data() + at, std::min<size_t>(m_segment, m_gathered.size() - at), 0,
                         reinterpret_cast<sockaddr*>(&m_gatheredTo), sizeof m_gatheredTo);
        }
        m_gathered.clear();
        m_gatheredCount = 0;
        m_runClosed = false;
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

    // One pass: datagrams waiting, events, timers, output; the pass's
    // packets are one burst, sent together at its end.
    void service() {
        readClock();
        {
            RtmfpInstance::Burst burst(instance);
            int taken = 0;
            for (int i = 0; i < 256 && taken < 256; ++i) {
                sockaddr_in from = {};
                iovec piece = {m_received.data(), m_received.size()};
                msghdr message = {};
                message.msg_name = &from;
                message.msg_namelen = sizeof from;
                message.msg_iov = &piece;
                message.msg_iovlen = 1;
                alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
                message.msg_control = control;
                message.msg_controllen = sizeof control;
                const ssize_t got = ::recvmsg(fd, &message, MSG_DONTWAIT);
                if (got < 0)
                    break;
                size_t segment = size_t(got);
                for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
                    if (c->cmsg_level == IPPROTO_UDP && c->cmsg_type == UDP_GRO) {
                        int size = 0;
                        std::memcpy(&size, CMSG_DATA(c), sizeof size);
                        if (size > 0)
                            segment = size_t(size);
                    }
                }
                const RtmfpAddress source =
                    RtmfpAddress::fromBytes(reinterpret_cast<const uint8_t*>(&from.sin_addr), 4, ntohs(from.sin_port));
                readClock();
                for (size_t at = 0; at < size_t(got); at += segment, ++taken) {
                    instance->receivePacket(m_received.data() + at, uint32_t(std::min(segment, size_t(got) - at)),
                                            source, interfaceIndex);
                    // What the datagram called for (an acknowledgement) is
                    // written before the next is read.
                    flush();
                }
            }
            readClock();
            for (int i = 0; i < 100000 && !events.empty(); ++i) {
                const auto event = events.front();
                events.pop_front();
                instance->dispatchEvent(event.first, event.second);
            }
            readClock();
            instance->runTimers();
            flush();
        }
        sendGathered();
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
        readClock();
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
    static constexpr uint32_t kMaxSegments = 64;
    static constexpr size_t kMaxRun = 65000;

    std::mt19937 m_random;
    uint32_t m_clock = 0;
    std::vector<uint8_t> m_received = std::vector<uint8_t>(65536);
    std::vector<uint8_t> m_gathered;
    sockaddr_in m_gatheredTo = {};
    uint32_t m_segment = 0;
    uint32_t m_gatheredCount = 0;
    bool m_runClosed = false;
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
