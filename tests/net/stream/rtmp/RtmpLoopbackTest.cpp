// The chunk reader and writer against the test server's own framing over a
// real loopback socket.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "net/stream/rtmp/ChunkStream.h"
#include "net/stream/rtmp/MessageChannel.h"
#include "net/stream/rtmp/RtmpChunkReader.h"
#include "net/stream/rtmp/RtmpChunkWriter.h"
#include "tests/net/RtmpTestServer.h"
#include "tests/net/stream/rtmp/RtmpTestSupport.h"

using namespace net_testing;

namespace rtmp_loopback_test {

struct SteadyClock : RtmpClock {
    int32_t getTimeMs() const override {
        return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    }
};

struct MediaStream : MessageChannelStream {
    uint32_t streamId() override { return 1; }
    void countMessage(const MediaMessage&) override {}
    bool isPeerToPeer() override { return false; }
    bool isFirstChannel(const MessageChannel*) override { return true; }
    void openStreamDataFlow() override {}
    bool peerFlowsClosed() override { return false; }
};

// A client of the chunk layers: one command channel and one media channel,
// pumped and read by hand over a non-blocking socket.
struct Client {
    SteadyClock clock;
    RtmpChunkReader reader{&clock};
    RtmpChunkWriter writer{&clock};
    MessageChannel commands;
    MessageChannel media;
    MediaStream mediaStream;
    int fd = -1;
    uint8_t receiveBuffer[4096];
    size_t consumed = 0;
    size_t available = 0;
    std::vector<uint8_t> sendBuffer;
    std::vector<std::unique_ptr<MediaMessage>> received;
    std::vector<std::vector<uint8_t>> userControls;
    bool refused = false;

    explicit Client(uint16_t port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        reader.setByteSource(readSource, this);
        reader.setEventSink(onEvent, this);
        writer.setByteSink(writeSink, this);
        writer.addStream(commands.chunkStream(), 10, 2);
        media.setStream(&mediaStream);
        writer.addStream(media.chunkStream(), 100, 0);
    }
    ~Client() { close(fd); }

    static int32_t readSource(void* context, uint8_t* dst, int32_t n, bool* more) {
        auto* client = static_cast<Client*>(context);
        const size_t count = std::min(size_t(n), client->available - client->consumed);
        std::memcpy(dst, client->receiveBuffer + client->consumed, count);
        client->consumed += count;
        *more = client->consumed < client->available;
        return int32_t(count);
    }
    static int32_t writeSink(void* context, const uint8_t* src, int32_t n) {
        auto* client = static_cast<Client*>(context);
        const size_t count = std::min(size_t(n), 4096 - client->sendBuffer.size());
        client->sendBuffer.insert(client->sendBuffer.end(), src, src + count);
        return int32_t(count);
    }
    static int onEvent(void* context, const RtmpReaderEvent& event) {
        auto* client = static_cast<Client*>(context);
        if (event.code == kRtmpUserControlReceived) {
            client->userControls.emplace_back(event.message->data(),
                                              event.message->data() + event.message->length());
            return 1;
        }
        const int handled = client->writer.handleReaderEvent(event);
        if (handled == 0)
            client->refused = true;
        return handled;
    }

    void flush() {
        size_t sent = 0;
        while (sent < sendBuffer.size()) {
            const ssize_t n = send(fd, sendBuffer.data() + sent, sendBuffer.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += size_t(n);
                continue;
            }
            pollfd waiter{fd, POLLOUT, 0};
            poll(&waiter, 1, 10);
        }
        sendBuffer.clear();
    }
    void step() {
        for (int pass = 0; pass < 256; pass++) {
            bool wrote = false;
            MediaMessage::release(writer.pump(&wrote));
            if (sendBuffer.size() >= 4096 || !wrote)
                flush();
            if (!wrote)
                break;
        }
        pollfd waiter{fd, POLLIN, 0};
        if (poll(&waiter, 1, 5) <= 0)
            return;
        const ssize_t n = recv(fd, receiveBuffer, sizeof receiveBuffer, 0);
        if (n <= 0)
            return;
        available = size_t(n);
        consumed = 0;
        bool more = true;
        while (more && !reader.failed()) {
            if (MediaMessage* message = reader.readMessage(&more))
                received.emplace_back(message);
        }
        reader.acknowledgeIfDue(1);
    }
    // Steps until `done` holds, for at most five seconds.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline || reader.failed() || refused)
                return false;
            step();
        }
        return true;
    }
    // The first received command named `name` (with that transaction
    // number, unless it is negative).
    const MediaMessage* command(const std::string& name, double transaction = -1) {
        for (const auto& message : received) {
            if (message->type() != 20)
                continue;
            const auto values =
                decodeAmf0(std::vector<uint8_t>(message->data(), message->data() + message->length()));
            if (values.size() >= 2 && values[0].text == name &&
                (transaction < 0 || values[1].number == transaction))
                return message.get();
        }
        return nullptr;
    }
    void sendCommand(const std::vector<Amf0Value>& values) {
        const std::vector<uint8_t> bytes = encodeAmf0(values);
        commands.sendMessage(20, bytes.data(), int32_t(bytes.size()), 0);
    }
};

std::vector<Amf0Value> valuesOf(const MediaMessage* message) {
    return decodeAmf0(std::vector<uint8_t>(message->data(), message->data() + message->length()));
}

std::vector<uint8_t> pattern(size_t length, uint32_t seed) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; i++)
        bytes[i] = uint8_t((i * 131 + seed) >> 3);
    return bytes;
}

TEST(RtmpLoopback, ConnectsAndAnswersTheConnectCommand) {
    for (bool withEncoding : {true, false}) {
        RtmpTestServer::Options options;
        options.answerObjectEncoding = withEncoding;
        RtmpTestServer server(options);
        Client client(server.port());
        client.sendCommand(
            {Amf0Value::str("connect"), Amf0Value::num(1),
             Amf0Value::object({{"app", Amf0Value::str("app")}, {"objectEncoding", Amf0Value::num(0)}})});
        ASSERT_TRUE(client.runUntil([&] { return client.command("_result") != nullptr; }));
        EXPECT_TRUE(server.waitForHandshake());
        EXPECT_TRUE(server.c2EchoedS1());
        const auto values = valuesOf(client.command("_result"));
        ASSERT_EQ(values.size(), 4u);
        EXPECT_EQ(values[1].number, 1);
        ASSERT_NE(values[3].property("code"), nullptr);
        EXPECT_EQ(values[3].property("code")->text, "NetConnection.Connect.Success");
        EXPECT_EQ(values[3].property("objectEncoding") != nullptr, withEncoding);
    }
}

TEST(RtmpLoopback, MessagesAndControlsGoBothWays) {
    RtmpTestServer server;
    Client client(server.port());
    client.sendCommand({Amf0Value::str("connect"), Amf0Value::num(1), Amf0Value::object({})});
    ASSERT_TRUE(client.runUntil([&] { return client.command("_result") != nullptr; }));

    // A call and its answer; a call from the server.
    client.sendCommand({Amf0Value::str("echo"), Amf0Value::num(2), Amf0Value::null(), Amf0Value::str("hi"),
                        Amf0Value::num(7)});
    server.callClient("onServerCall", 0, {Amf0Value::num(5)});
    ASSERT_TRUE(client.runUntil([&] {
        return client.command("_result", 2) != nullptr && client.command("onServerCall") != nullptr;
    }));
    const auto answer = valuesOf(client.command("_result", 2));
    ASSERT_EQ(answer.size(), 5u);
    EXPECT_EQ(answer[0].text, "_result");
    EXPECT_EQ(answer[1].number, 2);
    EXPECT_EQ(answer[3].text, "hi");
    EXPECT_EQ(answer[4].number, 7);

    // A larger chunk size, a smaller window: the client acknowledges.
    server.setChunkSize(4096);
    server.sendU32Control(5, 5000);
    const std::vector<uint8_t> big = pattern(20000, 1);
    server.sendMessage(5, 18, 1, 1234, big);
    ASSERT_TRUE(client.runUntil([&] { return client.received.size() >= 4; }));
    const MediaMessage* data = client.received[3].get();
    EXPECT_EQ(data->type(), 18);
    EXPECT_EQ(data->streamId(), 1u);
    EXPECT_EQ(data->timestamp(), 1234u);
    EXPECT_EQ(std::vector<uint8_t>(data->data(), data->data() + data->length()), big);
    EXPECT_EQ(client.reader.chunkSize(), 4096);
    ASSERT_TRUE(client.runUntil([&] { return server.hasType(3); }));

    // Audio from the client, after it raised its own chunk size.
    const std::vector<uint8_t> audio = pattern(2000, 2);
    client.media.sendMessage(8, audio.data(), int32_t(audio.size()), 0);
    RtmpTestMessage heard;
    ASSERT_TRUE(client.runUntil([&] { return server.hasType(8, &heard); }));
    EXPECT_EQ(heard.payload, audio);
    EXPECT_EQ(heard.streamId, 1u);
    EXPECT_EQ(server.incomingChunkSize(), 1024u);

    // Peer bandwidth changes the window, which the client announces.
    server.sendPeerBandwidth(100000, 0);
    RtmpTestMessage window;
    ASSERT_TRUE(client.runUntil([&] { return server.hasType(5, &window); }));
    EXPECT_EQ(window.payload, RtmpTestServer::u32(100000));
    EXPECT_EQ(client.writer.window(), 100000);

    // A ping reaches the client's owner; scripted bytes with a three-byte
    // basic header (chunk stream 400) make a message.
    server.sendUserControl(6, 0x01020304);
    server.sendRaw(
        {0x01, (400 - 64) & 0xFF, (400 - 64) >> 8, 0, 0, 9, 0, 0, 3, 18, 1, 0, 0, 0, 'a', 'b', 'c'});
    const size_t before = client.received.size();
    ASSERT_TRUE(
        client.runUntil([&] { return !client.userControls.empty() && client.received.size() > before; }));
    EXPECT_EQ(client.userControls[0], (std::vector<uint8_t>{0, 6, 1, 2, 3, 4}));
    EXPECT_EQ(client.received.back()->length(), 3u);
    EXPECT_EQ(client.received.back()->timestamp(), 9u);
}

TEST(RtmpLoopback, AServerVersionOtherThanThreeFailsTheReader) {
    RtmpTestServer::Options options;
    options.version = 6;
    RtmpTestServer server(options);
    Client client(server.port());
    EXPECT_FALSE(client.runUntil([] { return false; }));
    EXPECT_TRUE(client.reader.failed());
    EXPECT_EQ(client.reader.serverVersion(), 6);
}

TEST(RtmpLoopback, ScriptedAnswersAndAmf3Commands) {
    RtmpTestServer server;
    server.setCommandHandler([](RtmpTestServer& self, const std::vector<Amf0Value>& values) {
        if (values.empty() || values[0].text != "refuse")
            return false;
        self.sendCommand({Amf0Value::str("_error"), values[1], Amf0Value::null(),
                          Amf0Value::object({{"code", Amf0Value::str("NetConnection.Call.Failed")}})});
        return true;
    });
    Client client(server.port());
    client.sendCommand({Amf0Value::str("connect"), Amf0Value::num(1), Amf0Value::object({})});
    client.sendCommand({Amf0Value::str("refuse"), Amf0Value::num(2), Amf0Value::null()});
    std::vector<uint8_t> amf3 = {0};
    const std::vector<uint8_t> values =
        encodeAmf0({Amf0Value::str("echo"), Amf0Value::num(3), Amf0Value::null(), Amf0Value::num(9)});
    amf3.insert(amf3.end(), values.begin(), values.end());
    client.commands.sendMessage(17, amf3.data(), int32_t(amf3.size()), 0);
    ASSERT_TRUE(client.runUntil(
        [&] { return client.command("_error", 2) != nullptr && client.command("_result", 3) != nullptr; }));
    EXPECT_EQ(valuesOf(client.command("_error", 2))[3].property("code")->text, "NetConnection.Call.Failed");
    EXPECT_EQ(valuesOf(client.command("_result", 3))[3].number, 9);
}

}  // namespace rtmp_loopback_test
