// The debugger transport: framing inbound bytes however reads split them,
// the player-select messages in both directions, the 127.0.0.1-only
// connection and its worker thread, and the agent's small records.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "diagnostics/PlayerDebugger.h"
#include "net/LoopbackTcpSocket.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/debugger/BitSet.h"
#include "player/debugger/DebuggerConnection.h"
#include "player/debugger/DebuggerMessage.h"
#include "player/debugger/DebuggerSocket.h"
#include "player/debugger/DebuggerSocketEventQueue.h"
#include "player/debugger/NameIndexTable.h"
#include "tests/RealTimeWait.h"
#include "tests/player/util/AsyncMessageTestSupport.h"

namespace {

std::vector<uint8_t> debuggerFrame(uint32_t type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out;
    for (uint32_t word : {uint32_t(payload.size()), type})
        for (int i = 0; i < 4; i++)
            out.push_back(uint8_t(word >> (8 * i)));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<uint8_t> joinFrames(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Every event queued so far, as "m<type>:<payload bytes>", "closed" or
// "connect<value>".
std::vector<std::string> drainDebuggerEvents(DebuggerSocketEventQueue& queue) {
    std::vector<std::string> out;
    while (DebuggerMessage* event = queue.pop()) {
        if (event->kind == DebuggerMessage::kMessage) {
            auto* message = static_cast<DebuggerDataMessage*>(event);
            out.push_back("m" + std::to_string(message->type()) + ":" + std::to_string(message->payloadSize()));
        } else if (event->kind == DebuggerMessage::kClosed) {
            out.push_back("closed");
        } else {
            out.push_back("connect" + std::to_string(static_cast<DebuggerConnectMessage*>(event)->value));
        }
        delete event;
    }
    return out;
}

class DebuggerTransportTest : public ::testing::Test, public DebuggerSocketOwner {
protected:
    void TearDown() override {
        manager.closeAll();
        manager.reap(nullptr);
    }
    void socketGone(DebuggerSocket*) override { gone++; }
    void selectPlayer(uint32_t id) override {
        selected.push_back(id);
        if (id == 9 && socket != nullptr)
            socket->setQueue(&otherEvents);
    }

    // A connected socket over one end of a socket pair.
    DebuggerSocket* makeSocket() {
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        peer = ends[1];
        socket = new DebuggerSocket(queue, this, ends[0]);
        socket->setQueue(&events);
        return socket;
    }

    ASyncManager manager;
    async_testing::TestQueueOwner owner;
    MessageQueue queue{manager, owner};
    DebuggerSocketEventQueue events;
    DebuggerSocketEventQueue otherEvents;
    DebuggerSocket* socket = nullptr;
    int peer = -1;
    int gone = 0;
    std::vector<uint32_t> selected;
};

TEST_F(DebuggerTransportTest, InboundBytesBecomeOneEventPerFrameHoweverReadsSplitThem) {
    const std::vector<uint8_t> a = debuggerFrame(5, {'h', 'i', 0});
    const std::vector<uint8_t> b = debuggerFrame(7, {});
    const std::vector<uint8_t> both = joinFrames({a, b});
    const struct {
        const char* name;
        std::vector<std::vector<uint8_t>> reads;
        std::vector<std::vector<std::string>> eventsAfterEach;
    } cases[] = {
        {"two frames in one read", {both}, {{"m5:3", "m7:0"}}},
        {"one frame over two reads", {{a.begin(), a.begin() + 6}, {a.begin() + 6, a.end()}}, {{}, {"m5:3"}}},
        {"a header split before its length word ends", {{a.begin(), a.begin() + 2}, {a.begin() + 2, a.end()}},
         {{}, {"m5:3"}}},
        {"a frame and a half, then the rest", {{both.begin(), both.begin() + 13}, {both.begin() + 13, both.end()}},
         {{"m5:3"}, {"m7:0"}}},
        {"an empty read", {{}}, {{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DebuggerSocket* s = makeSocket();
        for (size_t i = 0; i < c.reads.size(); i++) {
            s->onData(c.reads[i].data(), int32_t(c.reads[i].size()));
            EXPECT_EQ(drainDebuggerEvents(events), c.eventsAfterEach[i]) << "after read " << i;
            EXPECT_LE(s->bufferedBytes(), a.size());
        }
        s->close();
        close(peer);
    }
}

TEST_F(DebuggerTransportTest, AFrameOver16MiBClosesTheConnectionWithoutBufferingIt) {
    DebuggerSocket* s = makeSocket();
    // L + 8 past 2^32 in 32 bits would wrap to a small frame.
    std::vector<uint8_t> header = {0xFC, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0, 1, 2, 3};
    s->onData(header.data(), int32_t(header.size()));
    EXPECT_EQ(drainDebuggerEvents(events), std::vector<std::string>{"closed"});
    EXPECT_EQ(s->bufferedBytes(), 0u);
    EXPECT_EQ(s->state(), PlatformSocket::kClosed);
    EXPECT_EQ(gone, 1);
    s->onData(header.data(), int32_t(header.size()));
    EXPECT_TRUE(drainDebuggerEvents(events).empty());
    close(peer);
}

TEST_F(DebuggerTransportTest, ASelectMessageReaimsTheEventsOnlyForAKnownPlayer) {
    DebuggerSocket* s = makeSocket();
    const std::vector<uint8_t> bytes = joinFrames({debuggerFrame(54, {3, 0, 0, 0}), debuggerFrame(1, {}),
                                                   debuggerFrame(54, {9, 0, 0, 0}), debuggerFrame(2, {}),
                                                   debuggerFrame(54, {})});
    s->onData(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(selected, (std::vector<uint32_t>{3, 9})) << "a select without an id selects nothing";
    EXPECT_EQ(drainDebuggerEvents(events), (std::vector<std::string>{"m54:4", "m1:0"}));
    EXPECT_EQ(drainDebuggerEvents(otherEvents), (std::vector<std::string>{"m54:4", "m2:0", "m54:0"}));
    s->close();
    close(peer);
}

// A listening socket on 127.0.0.1 and an ephemeral port.
class LoopbackListener {
public:
    LoopbackListener() {
        m_descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(m_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(m_descriptor, 1), 0);
        socklen_t length = sizeof address;
        getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(m_descriptor); }
    int accept() { return ::accept(m_descriptor, nullptr, nullptr); }

    int32_t port = 0;

private:
    int m_descriptor;
};

std::vector<uint8_t> readExactly(int descriptor, size_t count) {
    std::vector<uint8_t> out(count);
    size_t got = 0;
    while (got < count) {
        const ssize_t n = recv(descriptor, out.data() + got, count - got, 0);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    out.resize(got);
    return out;
}

// Polls the queue on the real clock until `count` events came, bounded by
// time.
std::vector<std::string> awaitDebuggerEvents(DebuggerSocketEventQueue& queue, size_t count) {
    std::vector<std::string> out;
    for (RealTimeWait wait; wait.next() && out.size() < count;)
        for (const std::string& event : drainDebuggerEvents(queue))
            out.push_back(event);
    return out;
}

TEST_F(DebuggerTransportTest, TheConnectionTalksTo127001OnlyAndNamesEachNewPlayerOnce) {
    LoopbackListener listener;
    {
        DebuggerConnection refused(queue, &events);
        for (const char* host : {"localhost", "10.0.0.1", "127.0.0.2"})
            EXPECT_EQ(refused.connect(host, listener.port), 0) << host;
    }
    DebuggerConnection connection(queue, &events);
    ASSERT_EQ(connection.connect("127.0.0.1", listener.port), 1);
    const int server = listener.accept();
    ASSERT_GE(server, 0);
    EXPECT_EQ(awaitDebuggerEvents(events, 1), std::vector<std::string>{"connect0"});

    const std::vector<uint8_t> trace = debuggerFrame(5, {'x', 0});
    connection.send(7, trace.data(), int32_t(trace.size()));
    connection.send(7, trace.data(), int32_t(trace.size()));
    connection.send(0, trace.data(), int32_t(trace.size()));
    connection.flush();
    const std::vector<uint8_t> select = {4, 0, 0, 0, 0x3E, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(readExactly(server, 12 + 3 * trace.size()), joinFrames({select, trace, trace, trace}));

    PlayerDebugger debugger;
    debugger.setTransport(&connection, 7);
    EXPECT_TRUE(debugger.isConnected());
    debugger.sendTrace("hi");
    EXPECT_EQ(readExactly(server, 11), (std::vector<uint8_t>{3, 0, 0, 0, 5, 0, 0, 0, 'h', 'i', 0}))
        << "player 7 was named already";

    const std::vector<uint8_t> inbound = joinFrames({debuggerFrame(20, {1}), debuggerFrame(21, {})});
    ASSERT_EQ(::send(server, inbound.data(), inbound.size(), 0), ssize_t(inbound.size()));
    EXPECT_EQ(awaitDebuggerEvents(events, 2), (std::vector<std::string>{"m20:1", "m21:0"}));
    ::close(server);
    EXPECT_EQ(awaitDebuggerEvents(events, 1), std::vector<std::string>{"closed"});
    for (RealTimeWait wait; wait.next() && connection.isConnected();) {
    }
    EXPECT_FALSE(connection.isConnected());
    EXPECT_FALSE(debugger.isConnected());
    debugger.sendTrace("unheard");
    EXPECT_EQ(debugger.traces(), std::vector<std::string>{"hi"});
}

// A listening connection takes the first debugger that connects to its
// port on 127.0.0.1; the port closes then, so a second one is refused.
TEST_F(DebuggerTransportTest, AListeningConnectionTakesTheFirstDebuggerAndClosesItsPort) {
    DebuggerConnection connection(queue, &events);
    ASSERT_EQ(connection.listen(0), 1);
    const int32_t port = connection.listeningPort();
    ASSERT_GT(port, 0);
    EXPECT_FALSE(connection.isConnected()) << "nobody connected yet";

    const int peer = LoopbackTcpSocket::connect("127.0.0.1", port);
    ASSERT_GE(peer, 0);
    EXPECT_EQ(awaitDebuggerEvents(events, 1), std::vector<std::string>{"connect0"});
    const std::vector<uint8_t> frame = debuggerFrame(20, {1, 2});
    ASSERT_EQ(LoopbackTcpSocket::send(peer, frame.data(), int32_t(frame.size())), int32_t(frame.size()));
    EXPECT_EQ(awaitDebuggerEvents(events, 1), std::vector<std::string>{"m20:2"});
    EXPECT_TRUE(connection.isConnected());
    EXPECT_EQ(connection.listeningPort(), -1);
    EXPECT_LT(LoopbackTcpSocket::connect("127.0.0.1", port), 0) << "the port took one debugger";
    LoopbackTcpSocket::close(peer);
}

// Stopped while nobody connected: the port closes with the connection.
TEST_F(DebuggerTransportTest, AConnectionThatNobodyReachedClosesItsPortWhenItGoes) {
    int32_t port = -1;
    {
        DebuggerConnection connection(queue, &events);
        ASSERT_EQ(connection.listen(0), 1);
        port = connection.listeningPort();
    }
    EXPECT_LT(LoopbackTcpSocket::connect("127.0.0.1", port), 0);
    EXPECT_TRUE(drainDebuggerEvents(events).empty());
}

TEST(DebuggerRecordsTest, BitSetGrowthAndNameLookup) {
    BitSet bits;
    EXPECT_EQ(bits.capacity(), 4);
    bits.set(127);
    EXPECT_EQ(bits.capacity(), 4);
    bits.set(200);
    EXPECT_EQ(bits.capacity(), 8);
    EXPECT_TRUE(bits.test(200));
    EXPECT_TRUE(bits.test(127));
    EXPECT_FALSE(bits.test(199));
    bits.clear(200);
    EXPECT_FALSE(bits.test(200));
    EXPECT_FALSE(bits.test(100000));

    NameIndexTable table(3, 2);
    table.set(0, "trace", 5);
    table.set(1, "halt", 9);
    EXPECT_EQ(table.indexOf("halt"), 1);
    EXPECT_EQ(table.byteAt(table.indexOf("trace")), 5);
    EXPECT_EQ(table.indexOf("absent"), -1);
}

}  // namespace
