// The RTMFP connection engine: a server-less connect, its network thread's
// loop over UDP sockets bound to loopback, posted jobs, synchronous calls,
// the closing handshake and the address announcements.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "net/p2p/connection/PeerInfoAddresses.h"
#include "net/p2p/connection/RtmfpConnection.h"
#include "net/p2p/connection/RtmfpConnectionOwner.h"
#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "tests/net/p2p/connection/RecordingOwner.h"
#include "tests/net/p2p/connection/RtmfpTestServer.h"
#include "tests/net/p2p/connection/WaitUntil.h"

namespace {

using rtmfptest::RecordingOwner;
using rtmfptest::waitUntil;

// One connection with its network thread, bound to loopback.
class RtmfpConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RtmfpConnection::setBindAddresses("127.0.0.1", "::1");
        connection.attach(&owner);
    }
    void TearDown() override {
        connection.shutdownRtmfp();
        if (loop.valid()) {
            EXPECT_EQ(loop.get(), 0);
        }
        RtmfpConnection::setBindAddresses(nullptr, nullptr);
    }
    void startLoop() {
        loop = std::async(std::launch::async, [this] { return connection.runEventLoop(); });
    }

    RecordingOwner owner;
    RtmfpConnection connection;
    std::future<int> loop;
};

TEST_F(RtmfpConnectionTest, ServerlessConnectSucceedsAtOnceInAnyCase) {
    for (const char* uri : {"rtmfp:", "RTMFP:", "RtMfP:"}) {
        SCOPED_TRACE(uri);
        ASSERT_EQ(connection.connectRtmfp("", 1935, uri), 1);
        EXPECT_TRUE(connection.isServerless());
        EXPECT_TRUE(connection.connectAcknowledged());
        EXPECT_NE(connection.localPort(AF_INET), 0);
        // Reported before the loop ever ran: no server is asked.
        const auto events = owner.takeEvents();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, RtmfpConnectionOwner::kEventSendPeerInfo);
        EXPECT_EQ(events[1].kind, RtmfpConnectionOwner::kEventStatus);
        EXPECT_EQ(events[1].code, "NetConnection.Connect.Success");
        EXPECT_EQ(events[1].level, "status");
        // A second connect while open changes nothing.
        EXPECT_EQ(connection.connectRtmfp("", 1935, uri), 1);
        EXPECT_TRUE(owner.takeEvents().empty());
        startLoop();
        const std::string nearId = connection.getNearIdText();
        ASSERT_EQ(nearId.size(), 64u);
        EXPECT_EQ(nearId.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_TRUE(connection.getFarIdText().empty());
        connection.shutdownRtmfp();
        EXPECT_EQ(connection.state(), RtmfpConnection::kClosed);
        EXPECT_EQ(loop.get(), 0);
        EXPECT_EQ(connection.localPort(AF_INET), 0);
        // The identity outlives a close: a reconnect keeps the near ID.
        ASSERT_EQ(connection.connectRtmfp("", 1935, uri), 1);
        owner.takeEvents();
        startLoop();
        EXPECT_EQ(connection.getNearIdText(), nearId);
        connection.shutdownRtmfp();
        EXPECT_EQ(loop.get(), 0);
    }
}

TEST_F(RtmfpConnectionTest, CallsBeforeConnectAndServerUrisAnswerNothing) {
    EXPECT_TRUE(connection.getNearIdText().empty());
    EXPECT_FALSE(connection.runOnNetworkThread([] {}));
    // A server whose host does not resolve (here without a lookup) fails
    // the connect, and the state stays idle.
    EXPECT_EQ(connection.connectRtmfp("[::1", 1935, "rtmfp://[::1/app"), 0);
    EXPECT_EQ(connection.localPort(AF_INET), 0);
    EXPECT_EQ(connection.state(), RtmfpConnection::kIdle);
    EXPECT_TRUE(owner.takeEvents().empty());
}

// A connect to a server opens the server flow toward the endpoint the URI
// names at the host's addresses; the queued connect command goes out on it
// and the server's answer comes back on the flow it opens in return. Its
// keepalive settings are taken, not delivered.
TEST_F(RtmfpConnectionTest, AServerConnectCarriesCommandsBothWays) {
    rtmfptest::RtmfpTestServer server;
    rtmfptest::Amf0Writer connect;
    connect.text("connect");
    connect.number(1);
    connect.beginObject();
    connect.key("objectEncoding");
    connect.number(3);
    connect.endObject();
    owner.queueCommand(connect.bytes);
    ASSERT_EQ(connection.connectRtmfp("127.0.0.1", server.port(), server.uri()), 1);
    EXPECT_FALSE(connection.isServerless());
    EXPECT_FALSE(connection.connectAcknowledged());
    EXPECT_TRUE(owner.takeEvents().empty()) << "the server answers, not the engine";
    startLoop();
    ASSERT_TRUE(owner.waitForIncoming(1));
    {
        std::lock_guard<std::mutex> hold(owner.lock);
        ASSERT_EQ(owner.incoming.size(), 1u);
        const RecordingOwner::Incoming& answer = owner.incoming[0];
        EXPECT_EQ(answer.streamId, 0u);
        EXPECT_EQ(answer.type, 20);
        rtmfptest::Amf0Reader reader(answer.payload.data(), uint32_t(answer.payload.size()));
        std::string name;
        ASSERT_TRUE(reader.text(name));
        EXPECT_EQ(name, "_result");
    }
    EXPECT_EQ(connection.getFarIdText(), server.peerId());
    EXPECT_EQ(server.firstClientPeerId(), connection.getNearIdText());
    const std::string nearNonce = connection.getNearNonceText();
    const std::string farNonce = connection.getFarNonceText();
    EXPECT_FALSE(nearNonce.empty());
    EXPECT_FALSE(farNonce.empty());
    EXPECT_NE(nearNonce, farNonce);

    // Later commands go once the sessions are kicked.
    rtmfptest::Amf0Writer later;
    later.text("later");
    later.number(0);
    later.null();
    owner.queueCommand(later.bytes);
    connection.kickSessions();
    std::vector<std::string> heard;
    EXPECT_TRUE(waitUntil([&] { return (heard = server.commandNames()).size() >= 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"connect", "later"}));
    connection.acknowledgeConnect();
    EXPECT_TRUE(waitUntil([&] { return connection.connectAcknowledged(); }));
    const auto events = owner.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, RtmfpConnectionOwner::kEventSendPeerInfo);
    connection.shutdownRtmfp();
    EXPECT_EQ(loop.get(), 0);
    EXPECT_TRUE(connection.getFarIdText().empty());
}

// A server that never answers leaves the server flow waiting on its
// session; a close then ends the loop at once, and a close asked for before
// the loop ran is found by it.
TEST_F(RtmfpConnectionTest, AClosePendingOrEarlyEndsAServerConnectThatWasNeverAnswered) {
    // Bound but never serviced: what reaches it is never read.
    FlowListener quiet;
    rtmfpudp::UdpEndpoint silent(&quiet);
    const std::string uri = "rtmfp://127.0.0.1:" + std::to_string(silent.port) + "/app";
    ASSERT_EQ(connection.connectRtmfp("127.0.0.1", silent.port, uri), 1);
    startLoop();
    EXPECT_TRUE(connection.getFarIdText().empty());
    EXPECT_TRUE(connection.getNearNonceText().empty());
    connection.shutdownRtmfp();
    EXPECT_EQ(loop.get(), 0);
    ASSERT_EQ(connection.connectRtmfp("127.0.0.1", silent.port, uri), 1);
    connection.requestClose();
    EXPECT_EQ(connection.runEventLoop(), 0);
    EXPECT_EQ(connection.state(), RtmfpConnection::kClosed);
    EXPECT_TRUE(owner.takeEvents().empty());
}

TEST_F(RtmfpConnectionTest, JobsAndCallsRunOnTheNetworkThreadInOrder) {
    ASSERT_EQ(connection.connectRtmfp("", 0, "rtmfp:"), 1);
    startLoop();
    std::mutex lock;
    std::vector<int> ran;
    std::thread::id networkThread;
    for (int i = 0; i < 50; ++i)
        connection.postJob([&, i] {
            std::lock_guard<std::mutex> hold(lock);
            ran.push_back(i);
            networkThread = std::this_thread::get_id();
        });
    std::thread::id callThread;
    // The call queues behind nothing: the jobs may still be running, but it
    // returns only after its function has run.
    ASSERT_TRUE(connection.runOnNetworkThread([&] { callThread = std::this_thread::get_id(); }));
    EXPECT_NE(callThread, std::this_thread::get_id());
    waitUntil([&] {
        std::lock_guard<std::mutex> hold(lock);
        return ran.size() == 50;
    });
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(ran.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ran[size_t(i)], i);
    EXPECT_EQ(networkThread, callThread);
}

TEST_F(RtmfpConnectionTest, CallPendingWhenTheLoopEndsIsAnswered) {
    ASSERT_EQ(connection.connectRtmfp("", 0, "rtmfp:"), 1);
    startLoop();
    std::promise<void> callerWaiting;
    std::shared_future<void> waiting = callerWaiting.get_future().share();
    // Holds the network thread while a call and the close request pile up
    // behind it; the close is preferred, so the loop ends with the call
    // still untaken.
    connection.postJob([waiting] {
        waiting.wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    std::future<bool> call = std::async(std::launch::async, [&] {
        callerWaiting.set_value();
        return connection.runOnNetworkThread([] {});
    });
    waiting.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::future<void> closing = std::async(std::launch::async, [&] { connection.shutdownRtmfp(); });
    ASSERT_EQ(closing.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the call was never answered";
    EXPECT_FALSE(call.get());
    EXPECT_EQ(loop.get(), 0);
}

TEST_F(RtmfpConnectionTest, AnnouncementsWithinFiveSecondsFoldIntoOne) {
    ASSERT_EQ(connection.connectRtmfp("", 0, "rtmfp:"), 1);
    startLoop();
    const auto start = std::chrono::steady_clock::now();
    connection.scheduleAnnounce();
    connection.scheduleAnnounce();
    {
        std::unique_lock<std::mutex> hold(owner.lock);
        ASSERT_TRUE(owner.changed.wait_for(hold, std::chrono::seconds(9), [&] { return owner.refreshes > 0; }));
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4900));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(owner.refreshCount(), 1);
    // Announced from the main thread: this host's loopback and link-local
    // addresses never appear.
    connection.sendPeerInfo();
    std::lock_guard<std::mutex> hold(owner.lock);
    ASSERT_EQ(owner.peerInfo.size(), 1u);
    for (const std::string& text : owner.peerInfo[0]) {
        EXPECT_NE(text.rfind("127.", 0), 0u) << text;
        EXPECT_EQ(text.find("::1]"), std::string::npos) << text;
    }
}

TEST_F(RtmfpConnectionTest, DatagramsLeaveOnlyByTheSocketOfTheirInterfaceAndFamily) {
    ASSERT_EQ(connection.connectRtmfp("", 0, "rtmfp:"), 1);
    startLoop();
    // A plain socket on 127.0.0.1 hears what the engine sends.
    const int listener = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    socklen_t length = sizeof local;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length);
    const uint8_t loopback[4] = {127, 0, 0, 1};
    const RtmfpAddress to = RtmfpAddress::fromBytes(loopback, 4, ntohs(local.sin_port));
    const struct {
        uint32_t kind;
        uint8_t marker;
        bool arrives;
    } kCases[] = {{3, 'r', false}, {2, 's', false}, {1, 'i', true}};
    ASSERT_TRUE(connection.runOnNetworkThread([&] {
        for (const auto& entry : kCases)
            connection.sendDatagram(&entry.marker, 1, to, entry.kind);
    }));
    // Datagrams on loopback arrive in order: the one that goes last is read
    // first only when the others were dropped.
    pollfd one = {listener, POLLIN, 0};
    ASSERT_EQ(::poll(&one, 1, 5000), 1);
    uint8_t got[8] = {};
    ASSERT_EQ(::recv(listener, got, sizeof got, 0), 1);
    EXPECT_EQ(got[0], 'i');
    EXPECT_EQ(::recv(listener, got, sizeof got, MSG_DONTWAIT), -1);
    ::close(listener);
}

SocketAddress addressOf(const char* text, int port) {
    SocketAddress out;
    sockaddr_in in = {};
    sockaddr_in6 in6 = {};
    if (inet_pton(AF_INET, text, &in.sin_addr) == 1) {
        in.sin_family = AF_INET;
        in.sin_port = htons(uint16_t(port));
        out.set(&in, int32_t(sizeof in));
    } else if (inet_pton(AF_INET6, text, &in6.sin6_addr) == 1) {
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(uint16_t(port));
        out.set(&in6, int32_t(sizeof in6));
    }
    return out;
}

TEST(PeerInfoAddressesTest, LoopbackAndLinkLocalAreNotAnnounced) {
    const struct {
        const char* address;
        bool announced;
    } kCases[] = {{"127.0.0.1", false},   {"127.8.0.1", false}, {"169.254.3.4", false}, {"192.0.2.10", true},
                  {"169.253.0.1", true},  {"::1", false},       {"fe80::1", false},     {"febf::1", false},
                  {"fec0::1", true},      {"2001:db8::5", true}};
    std::vector<SocketAddress> addresses;
    std::vector<std::string> expected;
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.address);
        const SocketAddress address = addressOf(entry.address, 4000);
        ASSERT_TRUE(address.isValid());
        EXPECT_EQ(isAnnouncedAddress(address), entry.announced);
        addresses.push_back(address);
    }
    const std::vector<std::string> texts = announcedAddressTexts(addresses);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "192.0.2.10:4000");
    EXPECT_EQ(texts[3], "[2001:db8::5]:4000");
}

}  // namespace
