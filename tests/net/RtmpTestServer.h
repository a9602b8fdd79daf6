// An RTMP server on 127.0.0.1 for the network tests. It frames chunks and
// AMF0 with code of its own (never the player's chunk reader or writer):
// it takes the handshake (or, asked to, never answers it), answers
// "connect" (with or without an "objectEncoding" in its info object) and
// calls, hands out stream ids (new ones, or the freed ones again), calls
// the client, sends control messages and plays scripted bytes. It serves
// one connection at a time and records every message it receives.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/TestAmf0.h"

namespace net_testing {

struct RtmpTestMessage {
    uint32_t chunkStreamId = 0;
    uint8_t type = 0;
    uint32_t streamId = 0;
    uint32_t timestamp = 0;
    std::vector<uint8_t> payload;
};

class RtmpTestServer {
public:
    struct Options {
        // Answer "connect" at all, and with "objectEncoding" in the info.
        bool answerConnect = true;
        bool answerObjectEncoding = true;
        double objectEncoding = 0;
        // The "capabilities" figure of the answer to connect.
        double capabilities = 31;
        // The S0 version byte (3 is the only one a client accepts).
        uint8_t version = 3;
        // Answer the handshake at all: a peer that takes the connection and
        // then says nothing.
        bool answerHandshake = true;
        // createStream answers the lowest stream id no stream holds, and a
        // closed or deleted stream's id is free again (so a second stream
        // gets the first one's id).
        bool reuseStreamIds = false;
    };
    // Sees every command first (its AMF0 values); true when it answered,
    // so the server's own answers are skipped.
    using CommandHandler = std::function<bool(RtmpTestServer& server, const std::vector<Amf0Value>& values)>;

    RtmpTestServer() : RtmpTestServer(Options{}) {}
    explicit RtmpTestServer(Options options) : m_options(options) {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_socket, 4);
        m_thread = std::thread([this] { serve(); });
    }
    ~RtmpTestServer() {
        m_stopping = true;
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        m_thread.join();
    }

    uint16_t port() const { return m_port; }
    void setCommandHandler(CommandHandler handler) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_handler = std::move(handler);
    }

    // ---- What happened ----
    bool waitForHandshake(int milliseconds = 5000) {
        return waitUntil([this] { return m_handshakeDone; }, milliseconds);
    }
    // C2 echoed S1 (bytes 4..7 aside).
    bool c2EchoedS1() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_c2EchoedS1;
    }
    std::vector<uint8_t> c1() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_c1;
    }
    // The first received message that `match` accepts, waiting up to the
    // time given; false when none came.
    bool waitForMessage(const std::function<bool(const RtmpTestMessage&)>& match,
                        RtmpTestMessage* found = nullptr, int milliseconds = 5000) {
        return waitUntil(
            [&] {
                for (const RtmpTestMessage& message : m_received) {
                    if (match(message)) {
                        if (found != nullptr)
                            *found = message;
                        return true;
                    }
                }
                return false;
            },
            milliseconds);
    }
    bool waitForType(uint8_t type, RtmpTestMessage* found = nullptr, int milliseconds = 5000) {
        return waitForMessage([type](const RtmpTestMessage& m) { return m.type == type; }, found,
                              milliseconds);
    }
    // How many clients have ended their connection (the server read their
    // socket's end), waiting up to the time given for at least `count`.
    bool waitForClientsEnded(int count, int milliseconds = 5000) {
        return waitUntil([&] { return m_clientsEnded >= count; }, milliseconds);
    }
    // Without waiting: for a client stepped on the test's own thread.
    bool hasType(uint8_t type, RtmpTestMessage* found = nullptr) { return waitForType(type, found, 0); }
    std::vector<RtmpTestMessage> received() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_received;
    }
    // The client's chunk size as the server applies it.
    uint32_t incomingChunkSize() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_inChunkSize;
    }

    // ---- What the server sends ----
    void sendMessage(uint32_t chunkStreamId, uint8_t type, uint32_t streamId, uint32_t timestamp,
                     const std::vector<uint8_t>& payload) {
        std::lock_guard<std::mutex> hold(m_sendLock);
        std::vector<uint8_t> out;
        const bool extended = timestamp >= 0xFFFFFF;
        for (size_t done = 0; done == 0 || done < payload.size();) {
            const uint8_t format = done == 0 ? 0 : 3;
            appendBasicHeader(out, format, chunkStreamId);
            if (format == 0) {
                appendU24(out, extended ? 0xFFFFFF : timestamp);
                appendU24(out, uint32_t(payload.size()));
                out.push_back(type);
                for (int i = 0; i < 4; i++)
                    out.push_back(uint8_t(streamId >> (8 * i)));
            }
            if (extended)
                appendU32(out, timestamp);
            const size_t slice = std::min(size_t(m_outChunkSize), payload.size() - done);
            out.insert(out.end(), payload.begin() + long(done), payload.begin() + long(done + slice));
            done += slice;
            if (payload.empty())
                break;
        }
        writeAll(out);
    }
    // A protocol control message (chunk stream 2, stream 0).
    void sendControl(uint8_t type, const std::vector<uint8_t>& payload) {
        sendMessage(2, type, 0, 0, payload);
    }
    void sendU32Control(uint8_t type, uint32_t value) { sendControl(type, u32(value)); }
    // Set Chunk Size, used from the next message on.
    void setChunkSize(uint32_t size) {
        sendU32Control(1, size);
        std::lock_guard<std::mutex> hold(m_sendLock);
        m_outChunkSize = size;
    }
    void sendPeerBandwidth(uint32_t window, uint8_t limitType) {
        std::vector<uint8_t> payload = u32(window);
        payload.push_back(limitType);
        sendControl(6, payload);
    }
    // A User Control event with its data (a stream id, a ping time).
    void sendUserControl(uint16_t event, uint32_t data) {
        std::vector<uint8_t> payload = {uint8_t(event >> 8), uint8_t(event)};
        const std::vector<uint8_t> rest = u32(data);
        payload.insert(payload.end(), rest.begin(), rest.end());
        sendControl(4, payload);
    }
    // An AMF0 command on chunk stream 3, stream 0.
    void sendCommand(const std::vector<Amf0Value>& values) { sendMessage(3, 20, 0, 0, encodeAmf0(values)); }
    void callClient(const std::string& name, double transaction, std::vector<Amf0Value> arguments) {
        std::vector<Amf0Value> values = {Amf0Value::str(name), Amf0Value::num(transaction),
                                         Amf0Value::null()};
        values.insert(values.end(), arguments.begin(), arguments.end());
        sendCommand(values);
    }
    // A message of a stream (media on chunk stream 6, the rest on 5).
    void sendStreamMessage(uint8_t type, uint32_t streamId, uint32_t timestamp, const std::vector<uint8_t>& payload) {
        sendMessage(type == 8 || type == 9 ? 6 : 5, type, streamId, timestamp, payload);
    }
    // "onStatus" on a stream, with a description when given.
    void sendStreamStatus(uint32_t streamId, const std::string& code, const std::string& level = "status",
                          const std::string& description = "") {
        std::vector<Amf0Property> info = {{"level", Amf0Value::str(level)}, {"code", Amf0Value::str(code)}};
        if (!description.empty())
            info.push_back({"description", Amf0Value::str(description)});
        sendStreamMessage(20, streamId, 0,
                          encodeAmf0({Amf0Value::str("onStatus"), Amf0Value::num(0), Amf0Value::null(),
                                      Amf0Value::object(info)}));
    }
    // Bytes exactly as given.
    void sendRaw(const std::vector<uint8_t>& bytes) {
        std::lock_guard<std::mutex> hold(m_sendLock);
        writeAll(bytes);
    }
    // Ends the current connection.
    void closeConnection() {
        std::lock_guard<std::mutex> hold(m_sendLock);
        if (m_client >= 0)
            shutdown(m_client, SHUT_RDWR);
    }

    static std::vector<uint8_t> u32(uint32_t v) {
        return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    }

private:
    // The state of one incoming chunk stream.
    struct InStream {
        uint32_t timestampField = 0;
        uint32_t extended = 0;
        uint32_t length = 0;
        uint8_t type = 0;
        uint32_t streamId = 0;
        uint32_t timestamp = 0;
        std::vector<uint8_t> partial;
        bool inProgress = false;
    };

    static void appendU24(std::vector<uint8_t>& out, uint32_t v) {
        out.insert(out.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
    static void appendU32(std::vector<uint8_t>& out, uint32_t v) {
        const std::vector<uint8_t> bytes = u32(v);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    static void appendBasicHeader(std::vector<uint8_t>& out, uint8_t format, uint32_t id) {
        if (id < 64) {
            out.push_back(uint8_t(format << 6 | id));
        } else if (id < 320) {
            out.insert(out.end(), {uint8_t(format << 6), uint8_t(id - 64)});
        } else {
            out.insert(out.end(),
                       {uint8_t(format << 6 | 1), uint8_t((id - 64) & 0xFF), uint8_t((id - 64) >> 8)});
        }
    }

    bool waitUntil(const std::function<bool()>& done, int milliseconds) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::milliseconds(milliseconds), done);
    }

    void writeAll(const std::vector<uint8_t>& bytes) {
        size_t sent = 0;
        while (m_client >= 0 && sent < bytes.size()) {
            const ssize_t n = send(m_client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += size_t(n);
        }
    }

    // Reads exactly n bytes; false when the connection ended or the server stops.
    bool readExact(int client, uint8_t* dst, size_t n) {
        size_t got = 0;
        while (got < n) {
            if (m_stopping)
                return false;
            pollfd waiter{client, POLLIN, 0};
            if (poll(&waiter, 1, 50) <= 0)
                continue;
            const ssize_t count = recv(client, dst + got, n - got, 0);
            if (count <= 0)
                return false;
            got += size_t(count);
        }
        return true;
    }

    void serve() {
        while (!m_stopping) {
            const int client = accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            {
                std::lock_guard<std::mutex> hold(m_sendLock);
                m_client = client;
                m_outChunkSize = 128;
            }
            serveClient(client);
            {
                std::lock_guard<std::mutex> hold(m_sendLock);
                m_client = -1;
            }
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_clientsEnded++;
            }
            m_changed.notify_all();
            close(client);
        }
    }

    void serveClient(int client) {
        std::vector<uint8_t> c0c1(1 + 1536);
        if (!m_options.answerHandshake) {
            // Reads and drops whatever comes until the client ends.
            while (readExact(client, c0c1.data(), 1)) {
            }
            return;
        }
        if (!readExact(client, c0c1.data(), c0c1.size()))
            return;
        std::vector<uint8_t> s0s1s2(1 + 2 * 1536);
        s0s1s2[0] = m_options.version;
        for (size_t i = 9; i < 1 + 1536; i++)
            s0s1s2[i] = uint8_t(i * 31 + 5);
        std::copy(c0c1.begin() + 1, c0c1.end(), s0s1s2.begin() + 1 + 1536);
        sendRaw(s0s1s2);
        std::vector<uint8_t> c2(1536);
        if (!readExact(client, c2.data(), c2.size()))
            return;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_c1.assign(c0c1.begin() + 1, c0c1.end());
            m_c2EchoedS1 = std::equal(c2.begin(), c2.begin() + 4, s0s1s2.begin() + 1) &&
                           std::equal(c2.begin() + 8, c2.end(), s0s1s2.begin() + 9);
            m_handshakeDone = true;
            m_inChunkSize = 128;
        }
        m_changed.notify_all();
        std::map<uint32_t, InStream> streams;
        for (;;) {
            uint8_t first;
            if (!readExact(client, &first, 1))
                return;
            uint32_t id = first & 0x3F;
            uint8_t more[2];
            if (id == 0) {
                if (!readExact(client, more, 1))
                    return;
                id = more[0] + 64u;
            } else if (id == 1) {
                if (!readExact(client, more, 2))
                    return;
                id = more[0] + 256u * more[1] + 64u;
            }
            InStream& stream = streams[id];
            const int format = first >> 6;
            const size_t headerBytes = format == 0 ? 11 : format == 1 ? 7 : format == 2 ? 3 : 0;
            uint8_t header[11];
            if (!readExact(client, header, headerBytes))
                return;
            if (headerBytes >= 3)
                stream.timestampField = uint32_t(header[0]) << 16 | uint32_t(header[1]) << 8 | header[2];
            if (headerBytes >= 7) {
                stream.length = uint32_t(header[3]) << 16 | uint32_t(header[4]) << 8 | header[5];
                stream.type = header[6];
            }
            if (headerBytes == 11)
                stream.streamId = uint32_t(header[7]) | uint32_t(header[8]) << 8 | uint32_t(header[9]) << 16 |
                                  uint32_t(header[10]) << 24;
            if (stream.timestampField == 0xFFFFFF) {
                uint8_t extended[4];
                if (!readExact(client, extended, 4))
                    return;
                stream.extended = uint32_t(extended[0]) << 24 | uint32_t(extended[1]) << 16 |
                                  uint32_t(extended[2]) << 8 | extended[3];
            }
            const uint32_t field =
                stream.timestampField == 0xFFFFFF ? stream.extended : stream.timestampField;
            if (!stream.inProgress) {
                stream.timestamp = format == 0 ? field : stream.timestamp + field;
                stream.partial.clear();
                stream.inProgress = true;
            }
            uint32_t chunkSize;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                chunkSize = m_inChunkSize;
            }
            const size_t slice = std::min(size_t(chunkSize), stream.length - stream.partial.size());
            const size_t at = stream.partial.size();
            stream.partial.resize(at + slice);
            if (slice > 0 && !readExact(client, stream.partial.data() + at, slice))
                return;
            if (stream.partial.size() < stream.length)
                continue;
            stream.inProgress = false;
            RtmpTestMessage message;
            message.chunkStreamId = id;
            message.type = stream.type;
            message.streamId = stream.streamId;
            message.timestamp = stream.timestamp;
            message.payload = stream.partial;
            received(message);
        }
    }

    uint32_t takeStreamId() {
        if (!m_options.reuseStreamIds)
            return ++m_lastStreamId;
        uint32_t id = 1;
        while (m_streamsInUse.count(id) != 0)
            id++;
        m_streamsInUse.insert(id);
        return id;
    }

    // "closeStream" names its stream by the message's stream id,
    // "deleteStream" by its argument.
    void freeStreamId(const RtmpTestMessage& message) {
        if (message.type != 20)
            return;
        const std::vector<Amf0Value> values = decodeAmf0(message.payload);
        if (values.empty() || values[0].kind != Amf0Value::kString)
            return;
        if (values[0].text == "closeStream")
            m_streamsInUse.erase(message.streamId);
        else if (values[0].text == "deleteStream" && values.size() > 3 &&
                 values[3].kind == Amf0Value::kNumber)
            m_streamsInUse.erase(uint32_t(values[3].number));
    }

    void received(const RtmpTestMessage& message) {
        freeStreamId(message);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (message.chunkStreamId == 2 && message.type == 1 && message.payload.size() >= 4)
                m_inChunkSize = uint32_t(message.payload[0]) << 24 | uint32_t(message.payload[1]) << 16 |
                                uint32_t(message.payload[2]) << 8 | message.payload[3];
            m_received.push_back(message);
        }
        m_changed.notify_all();
        // An AMF3 command (type 17) is a format byte, 0, then AMF0 values.
        if (message.type == 20)
            answerCommand(decodeAmf0(message.payload));
        else if (message.type == 17 && !message.payload.empty() && message.payload[0] == 0)
            answerCommand(
                decodeAmf0(std::vector<uint8_t>(message.payload.begin() + 1, message.payload.end())));
    }

    void answerCommand(const std::vector<Amf0Value>& values) {
        CommandHandler handler;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            handler = m_handler;
        }
        if (handler && handler(*this, values))
            return;
        if (values.size() < 2 || values[0].kind != Amf0Value::kString || values[1].kind != Amf0Value::kNumber)
            return;
        const double transaction = values[1].number;
        if (values[0].text == "connect") {
            if (!m_options.answerConnect)
                return;
            std::vector<Amf0Property> info = {
                {"level", Amf0Value::str("status")},
                {"code", Amf0Value::str("NetConnection.Connect.Success")},
                {"description", Amf0Value::str("Connection succeeded.")},
            };
            if (m_options.answerObjectEncoding)
                info.push_back({"objectEncoding", Amf0Value::num(m_options.objectEncoding)});
            sendCommand({Amf0Value::str("_result"), Amf0Value::num(transaction),
                         Amf0Value::object({{"fmsVer", Amf0Value::str("TEST/1,0,0,0")},
                                            {"capabilities", Amf0Value::num(m_options.capabilities)}}),
                         Amf0Value::object(info)});
            return;
        }
        // Any other call with a transaction is answered with its arguments;
        // createStream with the next stream id.
        if (transaction == 0)
            return;
        if (values[0].text == "createStream") {
            sendCommand({Amf0Value::str("_result"), Amf0Value::num(transaction), Amf0Value::null(),
                         Amf0Value::num(double(takeStreamId()))});
            return;
        }
        std::vector<Amf0Value> answer = {Amf0Value::str("_result"), Amf0Value::num(transaction),
                                         Amf0Value::null()};
        answer.insert(answer.end(), values.begin() + std::min<size_t>(3, values.size()), values.end());
        sendCommand(answer);
    }

    Options m_options;
    uint32_t m_lastStreamId = 0;
    // The server thread's own.
    std::set<uint32_t> m_streamsInUse;
    int m_socket = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::mutex m_sendLock;
    int m_client = -1;
    uint32_t m_outChunkSize = 128;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_handshakeDone = false;
    int m_clientsEnded = 0;
    bool m_c2EchoedS1 = false;
    std::vector<uint8_t> m_c1;
    uint32_t m_inChunkSize = 128;
    std::vector<RtmpTestMessage> m_received;
    CommandHandler m_handler;
};

}  // namespace net_testing
