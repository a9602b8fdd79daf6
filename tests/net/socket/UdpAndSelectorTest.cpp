// Datagram sockets, the selector that waits for them, discovery messages
// (sent to loopback here) and the listening socket of server sockets.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/socket/ListeningSocket.h"
#include "net/socket/PlatformUdpSocket.h"
#include "net/socket/SocketAddress.h"
#include "net/socket/SocketSelector.h"

namespace net_socket_testing {
namespace {

SocketAddress loopbackAt(int32_t port) {
    sockaddr_in raw{};
    raw.sin_family = AF_INET;
    raw.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    raw.sin_port = htons(uint16_t(port));
    SocketAddress address;
    address.set(&raw, sizeof raw);
    return address;
}

TEST(PlatformUdpSocketTest, ADatagramWakesTheSelectorWithItsSocketsNumber) {
    PlatformUdpSocket receiver;
    PlatformUdpSocket sender;
    ASSERT_TRUE(receiver.open(AF_INET));
    ASSERT_TRUE(receiver.bind(loopbackAt(0)));
    ASSERT_TRUE(sender.open(AF_INET));
    ASSERT_TRUE(sender.bind(loopbackAt(0)));
    SocketWakePipe pipe;
    SocketSelectSource idle;  // no socket: skipped
    SocketSelectSource source(&receiver);
    SocketSelector selector;
    selector.add(&pipe);
    selector.add(&idle);
    selector.add(&source);

    bool error = true;
    EXPECT_EQ(selector.waitReadable(10, error), 0);
    EXPECT_FALSE(error) << "a time-out is no error";

    const std::string message = "hello";
    ASSERT_EQ(sender.sendTo(reinterpret_cast<const uint8_t*>(message.data()), int32_t(message.size()),
                            loopbackAt(receiver.localPort())),
              int32_t(message.size()));
    EXPECT_EQ(selector.waitReadable(2000, error), 2);
    uint8_t buffer[64];
    SocketAddress from;
    ASSERT_EQ(receiver.receiveFrom(buffer, sizeof buffer, from), int32_t(message.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), message.size()), message);
    EXPECT_EQ(from.port(), sender.localPort());
    EXPECT_EQ(receiver.receiveFrom(buffer, sizeof buffer, from), -1) << "nothing more waits";

    std::thread waker([&] { pipe.wake(); });
    EXPECT_EQ(selector.waitReadable(2000, error), 1);
    waker.join();
    EXPECT_EQ(selector.waitReadable(0, error), 0) << "the wake byte was consumed";
}

TEST(PlatformUdpSocketTest, DiscoveryGoesOnlyFromASocketNotYetOpen) {
    PlatformUdpSocket receiver;
    ASSERT_TRUE(receiver.open(AF_INET));
    ASSERT_TRUE(receiver.bind(loopbackAt(0)));
    PlatformUdpSocket::setDiscoveryDestinations("127.0.0.1", "::1");
    const uint8_t probe[] = {1, 2, 3};
    PlatformUdpSocket open;
    ASSERT_TRUE(open.open(AF_INET));
    EXPECT_EQ(open.sendDiscovery(probe, sizeof probe, receiver.localPort(), AF_INET), 0);
    PlatformUdpSocket fresh;
    EXPECT_EQ(fresh.sendDiscovery(probe, sizeof probe, receiver.localPort(), AF_INET), 3);
    SocketSelectSource source(&receiver);
    SocketSelector selector;
    selector.add(&source);
    bool error = false;
    EXPECT_EQ(selector.waitReadable(2000, error), 1);
    PlatformUdpSocket::setDiscoveryDestinations("255.255.255.255", "ff02::1");
    PlatformUdpSocket closed;
    EXPECT_FALSE(closed.setReuse(true)) << "options need an open socket";
}

// A device with an IPv4 and an IPv6 loopback, an entry without an address
// and a link-layer one.
struct FakeInterfaces {
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    sockaddr link{};
    ifaddrs entries[4]{};

    FakeInterfaces() {
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        v6.sin6_family = AF_INET6;
        v6.sin6_addr = in6addr_loopback;
        link.sa_family = AF_PACKET;
        entries[0].ifa_addr = reinterpret_cast<sockaddr*>(&v4);
        entries[1].ifa_addr = nullptr;
        entries[2].ifa_addr = &link;
        entries[3].ifa_addr = reinterpret_cast<sockaddr*>(&v6);
        for (int i = 0; i < 3; i++)
            entries[i].ifa_next = &entries[i + 1];
    }
};

FakeInterfaces* g_fakeInterfaces = nullptr;

TEST(PlatformUdpSocketTest, InterfaceAddressesAreListedByFamilyWithTheSocketsPort) {
    FakeInterfaces fake;
    g_fakeInterfaces = &fake;
    PlatformUdpSocket::setInterfaceLister(
        [](ifaddrs** list) {
            *list = g_fakeInterfaces->entries;
            return 0;
        },
        [](ifaddrs*) {});
    PlatformUdpSocket socket;
    ASSERT_TRUE(socket.open(AF_INET));
    ASSERT_TRUE(socket.bind(loopbackAt(0)));
    struct Case {
        int family;
        std::vector<int> families;
    };
    for (const Case& c : {Case{0, {AF_INET, AF_INET6}}, Case{AF_INET, {AF_INET}}, Case{AF_INET6, {AF_INET6}}}) {
        std::unique_ptr<SocketAddress[]> addresses;
        int32_t count = -1;
        ASSERT_TRUE(socket.listInterfaceAddresses(c.family, addresses, count)) << c.family;
        ASSERT_EQ(count, int32_t(c.families.size())) << c.family;
        for (int32_t i = 0; i < count; i++) {
            EXPECT_EQ(addresses[size_t(i)].family(), c.families[size_t(i)]);
            EXPECT_EQ(addresses[size_t(i)].port(), socket.localPort());
        }
    }
    PlatformUdpSocket closed;
    std::unique_ptr<SocketAddress[]> addresses;
    int32_t count = -1;
    ASSERT_TRUE(closed.listInterfaceAddresses(AF_INET, addresses, count));
    EXPECT_EQ(addresses[0].port(), 0) << "no port without an open socket";
    PlatformUdpSocket::setInterfaceLister([](ifaddrs**) { return -1; }, nullptr);
    EXPECT_FALSE(closed.listInterfaceAddresses(0, addresses, count));
    EXPECT_EQ(count, 0);
    PlatformUdpSocket::setInterfaceLister(nullptr, nullptr);
    g_fakeInterfaces = nullptr;
    EXPECT_TRUE(closed.listInterfaceAddresses(AF_INET, addresses, count)) << "this machine's loopback";
}

TEST(ListeningSocketTest, BindsToLoopbackAndAcceptsAConnection) {
    PassiveAddresses addresses;
    const addrinfo* result = addresses.resolve("127.0.0.1", 0, AI_NUMERICHOST, AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(result, nullptr);
    ListeningSocket listener;
    EXPECT_FALSE(listener.listen(0)) << "nothing bound yet";
    EXPECT_EQ(listener.accept(), -1);
    ASSERT_TRUE(listener.bind(result));
    EXPECT_FALSE(listener.bind(result)) << "already bound";
    ASSERT_TRUE(listener.listen(0));
    std::string text;
    int32_t port = 0;
    int family = 0;
    ASSERT_TRUE(listener.localAddress(text, port, family));
    EXPECT_EQ(text, "127.0.0.1");
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const SocketAddress target = loopbackAt(port);
    ASSERT_EQ(::connect(client, target.raw(), target.length()), 0);
    const int accepted = listener.accept();
    EXPECT_GE(accepted, 0);
    ::close(accepted);
    ::close(client);
    EXPECT_TRUE(listener.close());
    EXPECT_FALSE(listener.isOpen());
}

}  // namespace
}  // namespace net_socket_testing
