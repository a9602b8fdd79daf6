// ServerSocketListener between threads: a burst of loopback clients reaches
// the owner on the draining thread, one accepted descriptor each; the
// owner's shutdown ends the waiting accept thread at once.
#include "net/socket/ServerSocketListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/player/util/AsyncMessageTestSupport.h"

namespace {

using async_testing::AsyncMessageTest;

class AcceptRecordingOwner final : public ServerSocketListener::Owner {
public:
    void onAccepted(int descriptor) override { accepted.push_back(descriptor); }
    void onListenerClosed() override { ++closed; }
    std::vector<int> accepted;
    int closed = 0;
};

class ServerSocketListenerTest : public AsyncMessageTest {};

TEST_F(ServerSocketListenerTest, ABurstOfClientsIsAcceptedOneDescriptorEachAndShutdownEndsTheThread) {
    AcceptRecordingOwner owner;
    auto* listener = new ServerSocketListener(queue, &owner);
    ASSERT_EQ(listener->bind("127.0.0.1", 0), ServerSocketListener::kBound);
    ASSERT_TRUE(listener->listen(0));
    std::string text;
    int32_t port = 0;
    ASSERT_TRUE(listener->localAddress(text, port));

    constexpr int kClients = 8;
    std::vector<int> clients;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::connect(clients.back(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (owner.accepted.size() < kClients && std::chrono::steady_clock::now() < end) {
        queue.processASyncMessages(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(owner.accepted.size(), size_t(kClients));
    // Each accepted descriptor is its client's other end.
    for (int i = 0; i < kClients; ++i) {
        const char mark = char('a' + i);
        ASSERT_EQ(::send(clients[size_t(i)], &mark, 1, MSG_NOSIGNAL), 1);
    }
    std::string marks;
    for (int descriptor : owner.accepted) {
        char mark = 0;
        ASSERT_EQ(::recv(descriptor, &mark, 1, 0), 1);
        marks += mark;
        ::close(descriptor);
    }
    std::sort(marks.begin(), marks.end());
    EXPECT_EQ(marks, "abcdefgh");

    const auto before = std::chrono::steady_clock::now();
    listener->shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_EQ(owner.closed, 0) << "the owner's own shutdown tells it nothing";
    for (int client : clients)
        ::close(client);
}

}  // namespace
