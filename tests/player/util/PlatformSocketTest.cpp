#include "player/util/PlatformSocket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/player/util/AsyncMessageTestSupport.h"

namespace {

using async_testing::AsyncMessageTest;

// A connection that takes at most `window` bytes per write and records what
// the socket tells its subclass.
class WindowedSocket : public PlatformSocket {
public:
    using PlatformSocket::PlatformSocket;

    int32_t sendRaw(const uint8_t* bytes, int32_t count) override {
        const int32_t taken = std::min(count, window);
        sent.append(reinterpret_cast<const char*>(bytes), size_t(taken));
        window -= taken;
        return taken;
    }
    void notifyConnect(int failed) override { events.push_back(failed ? "connect failed" : "connected"); }
    void notifyClose() override { events.push_back("closed"); }
    int notifyOutputProgress(int32_t pending, int32_t total) override {
        events.push_back("progress " + std::to_string(pending) + "/" + std::to_string(total));
        return 7;
    }
    void closeDescriptor() override { events.push_back("descriptor closed"); }

    int32_t window = 0;
    std::string sent;
    std::vector<std::string> events;
};

TEST_F(AsyncMessageTest, AClosedSocketQueuesNoOutput) {
    WindowedSocket* socket = new WindowedSocket(queue);
    socket->sendString("dropped");
    EXPECT_EQ(socket->pendingOutput().available(), 0);
    EXPECT_EQ(socket->flushOutput(), 0);
    socket->close();
}

TEST_F(AsyncMessageTest, AFlushThatTheConnectionTakesPartlyReportsWhatIsPending) {
    WindowedSocket* socket = new WindowedSocket(queue, 1);
    socket->sendString("hello ");
    socket->sendBytes("world", 5);
    socket->sendByte('!');
    EXPECT_EQ(socket->flushOutput(), 1);  // not connected yet: nothing sent
    socket->setState(PlatformSocket::kConnected, false);
    socket->window = 4;
    EXPECT_EQ(socket->flushOutput(), 7);
    EXPECT_EQ(socket->sent, "hell");
    socket->window = 0;
    EXPECT_EQ(socket->flushOutput(), 0);  // nothing taken: no report
    socket->window = 100;
    socket->flushOutput();
    EXPECT_EQ(socket->sent, "hello world!");
    EXPECT_EQ(socket->totalSent(), 12);
    EXPECT_EQ(socket->events, (std::vector<std::string>{"connected", "progress 8/4", "progress 0/12"}));
    socket->setState(PlatformSocket::kClosed, false);
}

struct SocketCloseCase {
    int32_t from;
    bool quietly;
    std::vector<std::string> events;
};

TEST_F(AsyncMessageTest, ClosingASocketReportsByItsState) {
    const SocketCloseCase cases[] = {
        {1, false, {"connect failed", "descriptor closed"}},
        {3, false, {"closed", "descriptor closed"}},
        {3, true, {"descriptor closed"}},
    };
    for (const SocketCloseCase& test : cases) {
        WindowedSocket* socket = new WindowedSocket(queue, test.from);
        socket->setState(test.from, false);  // no change: nothing happens
        socket->setState(PlatformSocket::kClosed, test.quietly);
        EXPECT_EQ(socket->events, test.events) << test.from;
        EXPECT_TRUE(socket->isClosed());
        EXPECT_EQ(socket->state(), PlatformSocket::kClosed);
    }
}

}  // namespace
