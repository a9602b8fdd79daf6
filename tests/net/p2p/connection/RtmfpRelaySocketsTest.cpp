// The connection's relay and IP multicast sockets. Tests that open them run
// in a child process inside a network namespace of its own (loopback up,
// multicast on, 224.0.0.0/4 routed to it), where the wildcard binds, the
// relay port 3478 and the group addresses reach nothing else; where no
// namespace can be made they are skipped and say so.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "net/p2p/connection/RtmfpConnection.h"
#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/SystemClock.h"
#include "platform/ioskit/VirtualClock.h"
#include "tests/net/p2p/connection/PrivateNetwork.h"
#include "tests/net/p2p/connection/RecordingOwner.h"
#include "tests/net/p2p/connection/WaitUntil.h"

namespace {

using rtmfptest::RecordingOwner;
using rtmfptest::runInPrivateNetwork;
using rtmfptest::waitUntil;
using Bytes = std::vector<uint8_t>;

// An address in the protocol's socket-address layout.
void setAddress(P2PAddress& address, const char* text, uint16_t port) {
    uint8_t raw[P2PAddress::kIPv6Length] = {};
    if (inet_pton(AF_INET, text, raw + 4) == 1) {
        raw[0] = P2PAddress::kIPv4Length;
        raw[1] = P2PAddress::kFamilyIPv4;
    } else {
        EXPECT_EQ(inet_pton(AF_INET6, text, raw + 8), 1) << text;
        raw[0] = P2PAddress::kIPv6Length;
        raw[1] = P2PAddress::kFamilyIPv6;
    }
    raw[2] = uint8_t(port >> 8);
    raw[3] = uint8_t(port);
    address.setSockaddr(raw);
}

int boundSocket(uint32_t address, uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(address);
    local.sin_port = htons(port);
    EXPECT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    return socket;
}

// One datagram within the time, or nothing.
Bytes receiveOne(int socket, int milliseconds, sockaddr_in* from = nullptr) {
    pollfd one = {socket, POLLIN, 0};
    if (::poll(&one, 1, milliseconds) != 1)
        return {};
    uint8_t buffer[2048];
    socklen_t length = sizeof(sockaddr_in);
    sockaddr_in sender = {};
    const ssize_t count = ::recvfrom(socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &length);
    if (from != nullptr)
        *from = sender;
    return count > 0 ? Bytes(buffer, buffer + count) : Bytes();
}

uint16_t at16(const Bytes& bytes, size_t i) {
    return uint16_t(bytes[i] << 8 | bytes[i + 1]);
}

// The value of a STUN attribute, or null.
const uint8_t* stunAttribute(const Bytes& message, uint16_t type, uint16_t* length) {
    for (size_t i = 20; i + 4 <= message.size();) {
        const uint16_t size = at16(message, i + 2);
        if (at16(message, i) == type && i + 4 + size <= message.size()) {
            *length = size;
            return message.data() + i + 4;
        }
        i += 4 + (size + 3u) / 4 * 4;
    }
    return nullptr;
}

// An Allocate success for the request, relaying at 203.0.113.7 (a
// documentation address: it is only announced, never reached).
Bytes allocateSuccess(const Bytes& request, uint16_t port = 50000) {
    Bytes reply = {0x01, 0x03, 0, 20, 0x21, 0x12, 0xA4, 0x42};
    reply.insert(reply.end(), request.begin() + 8, request.begin() + 20);
    const uint8_t relayed[4] = {203, 0, 113, 7};
    reply.insert(reply.end(), {0x00, 0x16, 0x00, 0x08, 0x00, 0x01, uint8_t((port >> 8) ^ 0x21), uint8_t(port ^ 0x12)});
    for (int i = 0; i < 4; ++i)
        reply.push_back(uint8_t(relayed[i] ^ reply[4 + i]));
    reply.insert(reply.end(), {0x00, 0x0D, 0x00, 0x04, 0x00, 0x00, 0x02, 0x58});
    return reply;
}

class RtmfpRelaySocketsTest : public ::testing::Test {
protected:
    void TearDown() override { RtmfpConnection::setBindAddresses(nullptr, nullptr); }
    // A server-less connection with its loop.
    void connect(RtmfpConnection& connection) {
        connection.attach(&owner);
        ASSERT_EQ(connection.connectRtmfp("", 0, "rtmfp:"), 1);
        loop = std::async(std::launch::async, [&connection] { return connection.runEventLoop(); });
    }
    void finish(RtmfpConnection& connection) {
        connection.shutdownRtmfp();
        if (loop.valid()) {
            EXPECT_EQ(loop.get(), 0);
        }
    }

    RecordingOwner owner;
    std::future<int> loop;
};

TEST_F(RtmfpRelaySocketsTest, ASourceOfTheOtherFamilyFailsBeforeAnySocketOpens) {
    RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
    RtmfpConnection connection;
    connect(connection);
    P2PAddress group;
    P2PAddress source;
    setAddress(group, "239.1.2.3", 40000);
    setAddress(source, "2001:db8::1", 0);
    int32_t id = 0;
    ASSERT_TRUE(connection.runOnNetworkThread(
        [&] { id = connection.multicastAdapter()->openMulticastSocket(nullptr, nullptr, group, &source, 1); }));
    EXPECT_EQ(id, -1);
    finish(connection);
}

TEST_F(RtmfpRelaySocketsTest, GroupSocketsTakeIdsThatAreNeverReusedAndSendOnTheUnicastSocket) {
    runInPrivateNetwork([&] {
        RtmfpConnection connection;
        connect(connection);
        P2PAddress group;
        P2PAddress source;
        P2PAddress otherGroup;
        P2PAddress member40001;
        setAddress(group, "239.1.2.3", 40000);
        setAddress(source, "127.0.0.1", 0);
        setAddress(otherGroup, "239.1.2.4", 40002);
        setAddress(member40001, "239.1.2.3", 40001);
        // A member of the group hears what the connection sends to it.
        const int member = boundSocket(INADDR_ANY, 40001);
        ip_mreq join = {};
        join.imr_multiaddr.s_addr = htonl(0xEF010203);
        join.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::setsockopt(member, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join), 0);
        std::vector<int32_t> ids;
        ASSERT_TRUE(connection.runOnNetworkThread([&] {
            P2PMulticastSocketProvider* adapter = connection.multicastAdapter();
            ids.push_back(adapter->openMulticastSocket(nullptr, nullptr, group, nullptr, 1));
            adapter->closeMulticastSocket(nullptr, nullptr, ids.back());
            ids.push_back(adapter->openMulticastSocket(nullptr, nullptr, group, &source, 2));
            ids.push_back(adapter->openMulticastSocket(nullptr, nullptr, otherGroup, nullptr, 3));
            const uint8_t announcement[3] = {'a', 'n', 'n'};
            adapter->sendMulticast(nullptr, nullptr, announcement, 3, member40001);
        }));
        EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2}));
        EXPECT_EQ(receiveOne(member, 5000), (Bytes{'a', 'n', 'n'}));
        // A datagram on an open group socket reaches the loop, which hands
        // it on and keeps running.
        const int sender = boundSocket(INADDR_LOOPBACK, 0);
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(0xEF010203);
        to.sin_port = htons(40000);
        EXPECT_EQ(::sendto(sender, "x", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(connection.getNearIdText().empty());
        ::close(sender);
        ::close(member);
        finish(connection);
    });
}

TEST_F(RtmfpRelaySocketsTest, TheRelayAllocatesNamesThePlayerAndJoinsTheAnnouncement) {
    runInPrivateNetwork([&] {
        const int server = boundSocket(INADDR_LOOPBACK, RtmfpConnection::kRelayPort);
        RtmfpConnection connection;
        connection.setRelay("127.0.0.1", "IOS 12,0,0,62");
        connect(connection);
        sockaddr_in client = {};
        const Bytes request = receiveOne(server, 5000, &client);
        ASSERT_GE(request.size(), 20u);
        EXPECT_EQ(at16(request, 0), 0x0003);
        uint16_t length = 0;
        const uint8_t* software = stunAttribute(request, 0x8022, &length);
        ASSERT_NE(software, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(software), length), "Korva Zarvo Player; IOS 12,0,0,62");
        const Bytes reply = allocateSuccess(request);
        ASSERT_EQ(::sendto(server, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&client), sizeof client),
                  ssize_t(reply.size()));
        ASSERT_TRUE(waitUntil([&] { return connection.relayAllocated(); }));
        connection.sendPeerInfo();
        {
            std::lock_guard<std::mutex> hold(owner.lock);
            ASSERT_EQ(owner.peerInfo.size(), 1u);
            ASSERT_FALSE(owner.peerInfo[0].empty());
            EXPECT_EQ(owner.peerInfo[0].back(), "203.0.113.7:50000");
        }
        // A datagram for the relay interface goes to the server wrapped in
        // a Send indication (other STUN traffic, a refresh, may come first).
        const uint8_t peerBytes[4] = {198, 51, 100, 9};
        const RtmfpAddress peer = RtmfpAddress::fromBytes(peerBytes, 4, 1935);
        const uint8_t datagram[4] = {1, 2, 3, 4};
        ASSERT_TRUE(connection.runOnNetworkThread([&] { connection.sendDatagram(datagram, 4, peer, 3); }));
        bool indicated = false;
        for (int i = 0; i < 4 && !indicated; ++i) {
            const Bytes sent = receiveOne(server, 5000);
            indicated = sent.size() >= 20 && at16(sent, 0) == 0x0016;
        }
        EXPECT_TRUE(indicated);
        finish(connection);
        ::close(server);
    });
}

// The relay's time-outs run on the connection's clock: a virtual one lets
// the test pass the allocation's lifetime and time-out without waiting them.
TEST_F(RtmfpRelaySocketsTest, ARelayThatStopsAnsweringIsAskedForANewAllocation) {
    runInPrivateNetwork([&] {
        ioskit::VirtualClock clock(ioskit::systemClock().monotonicMicroseconds());
        ioskit::Clock* previous = ioskit::installClock(&clock);
        const int server = boundSocket(INADDR_LOOPBACK, RtmfpConnection::kRelayPort);
        RtmfpConnection connection;
        connection.setRelay("127.0.0.1", "IOS 12,0,0,62");
        connect(connection);
        // The next STUN message of `type` the server hears, within a few
        // seconds of real time.
        const auto nextOfType = [&](uint16_t type, sockaddr_in* from) {
            for (int i = 0; i < 8; ++i) {
                const Bytes heard = receiveOne(server, 5000, from);
                if (heard.empty())
                    break;
                if (heard.size() >= 20 && at16(heard, 0) == type)
                    return heard;
            }
            return Bytes();
        };
        // The loop reads the moved clock once a call wakes it.
        const auto advance = [&](uint64_t milliseconds) {
            clock.advanceMilliseconds(milliseconds);
            EXPECT_TRUE(connection.runOnNetworkThread([] {}));
        };
        const auto relayedInAnnouncement = [&] {
            connection.sendPeerInfo();
            std::lock_guard<std::mutex> hold(owner.lock);
            return owner.peerInfo.empty() || owner.peerInfo.back().empty() ? std::string()
                                                                           : owner.peerInfo.back().back();
        };
        // The steps in a body of their own: the loop is shut down whatever
        // step fails.
        [&] {
            sockaddr_in client = {};
            const Bytes first = nextOfType(0x0003, &client);
            ASSERT_FALSE(first.empty());
            const Bytes granted = allocateSuccess(first, 50000);
            ASSERT_EQ(::sendto(server, granted.data(), granted.size(), 0,
                               reinterpret_cast<sockaddr*>(&client), sizeof client),
                      ssize_t(granted.size()));
            ASSERT_TRUE(waitUntil([&] { return connection.relayAllocated(); }));
            // A lifetime of 600 s is refreshed after 526 s; the refresh goes
            // unanswered, and 39 s later the allocation has failed.
            advance(527000);
            EXPECT_FALSE(nextOfType(0x0004, nullptr).empty());
            advance(40000);
            // The next resolved address is asked: with one, the same again.
            sockaddr_in again = {};
            const Bytes retried = nextOfType(0x0003, &again);
            ASSERT_FALSE(retried.empty());
            const Bytes regranted = allocateSuccess(retried, 50001);
            ASSERT_EQ(::sendto(server, regranted.data(), regranted.size(), 0,
                               reinterpret_cast<sockaddr*>(&again), sizeof again),
                      ssize_t(regranted.size()));
            std::string relayed;
            EXPECT_TRUE(waitUntil([&] { return (relayed = relayedInAnnouncement()) == "203.0.113.7:50001"; }))
                << relayed;
        }();
        finish(connection);
        ::close(server);
        ioskit::installClock(previous);
    });
}

}  // namespace
