// A rendezvous server for tests, made of the RTMFP library: an instance of
// the ephemeral-keys kind (so a connection naming it by its URI finds it)
// on a UDP socket bound to 127.0.0.1, run on its own thread for at most
// a minute. It answers every flow a connection opens with a flow back (of
// the same stream id), answers "connect" with a success carrying the
// asked object encoding (after a keepalive settings message), a numbered
// "echo" with its first argument as a string, a numbered "createStream"
// with stream 1 and a "play" on a stream's flow with a
// "NetStream.Play.Start" status and one audio message on that stream. It
// keeps the commands and flow synchronisations it heard and the addresses of every "setPeerInfo",
// redirects a hello that names a connected peer to that peer's session
// address, and closes its sessions when asked. A group's server channel
// (a flow of the group-connection kind) names its group; the server
// answers it with a flow of that kind that names the group's earlier
// members by fingerprint (message 11), and names the newcomer to them.
// Header only: the connection engine's tests and the script tests share
// it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/p2p/connection/RtmfpFlowMessage.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/rtmfp/StartupSession.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/support/Vlu.h"
#include "tests/net/p2p/rtmfp/RtmfpUdpEndpoint.h"

namespace rtmfptest {

// Just enough AMF0 for commands: strings, numbers, null, anonymous objects.
class Amf0Writer {
public:
    void text(const std::string& value) {
        bytes.push_back(2);
        key(value);
    }
    void number(double value) {
        bytes.push_back(0);
        uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(bits >> shift));
    }
    void null() { bytes.push_back(5); }
    void beginObject() { bytes.push_back(3); }
    void key(const std::string& name) {
        bytes.push_back(uint8_t(name.size() >> 8));
        bytes.push_back(uint8_t(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    void endObject() { bytes.insert(bytes.end(), {0, 0, 9}); }
    std::vector<uint8_t> bytes;
};

class Amf0Reader {
public:
    Amf0Reader(const uint8_t* data, uint32_t length) : m_at(data), m_end(data + length) {}
    bool atEnd() const { return m_at >= m_end; }
    bool text(std::string& out) { return take(1) && m_at[-1] == 2 && key(out); }
    // Any value; the numbers and strings of an object's members by name
    // (numbers as their text) go to `members`.
    bool value(std::string* textOut = nullptr, std::map<std::string, std::string>* members = nullptr) {
        if (!take(1))
            return false;
        switch (m_at[-1]) {
            case 0: {
                if (!take(8))
                    return false;
                uint64_t bits = 0;
                for (int i = 8; i > 0; --i)
                    bits = bits << 8 | m_at[-i];
                double number = 0;
                std::memcpy(&number, &bits, 8);
                if (textOut != nullptr)
                    *textOut = std::to_string(int64_t(number));
                return true;
            }
            case 1:
                return take(1);
            case 2: {
                std::string read;
                if (!key(read))
                    return false;
                if (textOut != nullptr)
                    *textOut = read;
                return true;
            }
            case 3:
                for (int count = 0; count < 256; ++count) {
                    std::string name;
                    if (!key(name))
                        return false;
                    if (name.empty())
                        return take(1) && m_at[-1] == 9;
                    std::string member;
                    if (!value(&member))
                        return false;
                    if (members != nullptr)
                        (*members)[name] = member;
                }
                return false;
            case 5:
            case 6:
                return true;
            default:
                return false;
        }
    }

private:
    bool take(uint32_t count) {
        if (uint32_t(m_end - m_at) < count)
            return false;
        m_at += count;
        return true;
    }
    bool key(std::string& out) {
        if (!take(2))
            return false;
        const uint32_t length = uint32_t(m_at[-2]) << 8 | m_at[-1];
        if (!take(length))
            return false;
        out.assign(reinterpret_cast<const char*>(m_at - length), length);
        return true;
    }
    const uint8_t* m_at;
    const uint8_t* m_end;
};

class RtmfpTestServer final : public FlowListener {
public:
    static constexpr uint32_t kKeepaliveSetting = 1000;
    static constexpr uint32_t kDefaultKeepaliveSetting = 900000;

    RtmfpTestServer() : m_endpoint(this, 1, P2PCryptoAdapter::kEphemeralKeys) {
        m_peerId = m_endpoint.crypto.peerID();
        m_thread = std::thread([this] { run(); });
    }
    ~RtmfpTestServer() override {
        m_stop = true;
        m_thread.join();
        for (auto& client : m_clients)
            release(client->back);
    }
    RtmfpTestServer(const RtmfpTestServer&) = delete;
    RtmfpTestServer& operator=(const RtmfpTestServer&) = delete;

    uint16_t port() const { return m_endpoint.port; }
    const std::string& peerId() const { return m_peerId; }
    std::string uri(const std::string& app = "app") const {
        return "rtmfp://127.0.0.1:" + std::to_string(port()) + "/" + app;
    }
    std::vector<std::string> commandNames() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_commandNames;
    }
    std::vector<std::vector<std::string>> peerInfos() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_peerInfos;
    }
    // The peer ID of the first connection that opened a flow.
    std::string firstClientPeerId() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_firstClientPeerId;
    }

    // ---- FlowListener (the server's thread) ----
    // The stream id of each command heard, in the same order.
    std::vector<int32_t> commandStreamIds() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_commandStreamIds;
    }
    struct FlowSync {
        int32_t streamId;
        uint32_t sequence;
        uint32_t flowCount;
    };
    // The flow synchronisation messages heard, in arrival order.
    std::vector<FlowSync> flowSyncs() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_flowSyncs;
    }
    // The audio message a "play" is answered with.
    static std::vector<uint8_t> playedAudio() { return {0xAF, 0x01, 0x21, 0x10}; }
    void onIncomingFlow(RecvFlow* flow) override {
        if (flow->metadataHandle() != nullptr &&
            flow->metadataHandle()->metadataKind() == P2PFlowMetadata::kGroupConnection) {
            takeGroupChannel(flow);
            return;
        }
        int32_t streamId = 0;
        if (flow->metadataHandle() != nullptr)
            flow->metadataHandle()->metadataStreamID(&streamId);
        P2PFlowMetadata back;
        back.initStreamMetadata(0, streamId);
        auto client = std::make_unique<Client>();
        client->streamId = streamId;
        client->back = m_endpoint.instance->openFlowOnSession(flow, &back);
        if (client->back == nullptr)
            return;
        client->back->setReturnAssociation(flow);
        if (!flow->accept(1 << 20, client.get(), RecvFlow::kOrdered))
            return;
        if (P2PCertificate* far = flow->getPeerIdentity()) {
            P2PEndpointDiscriminator named;
            if (named.setFromCertificate(far) && named.peerID() != nullptr && flow->session() != nullptr) {
                std::lock_guard<std::mutex> hold(m_lock);
                if (m_firstClientPeerId.empty())
                    m_firstClientPeerId = named.peerID();
                m_peerAddresses[named.peerID()] = flow->session()->farAddress();
            }
            release(far);
        }
        m_clients.push_back(std::move(client));
    }
    // A hello for another endpoint: one that is connected here is where
    // the initiator should say hello instead.
    void onForeignHello(const uint8_t* discriminator, uint32_t discriminatorLength, const uint8_t* tag,
                        uint32_t tagLength, const RtmfpAddress& address, int interfaceIndex) override {
        P2PEndpointDiscriminator named;
        if (!named.parse(discriminator, int32_t(discriminatorLength)) || named.peerID() == nullptr)
            return;
        RtmfpAddress peer;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            const auto found = m_peerAddresses.find(named.peerID());
            if (found == m_peerAddresses.end())
                return;
            peer = found->second;
            ++m_redirects;
        }
        P2PBuffer payload;
        vluAppend(tagLength, &payload);
        payload.append(tag, tagLength);
        const std::string wire = peer.toWire();
        payload.append(wire.data(), uint32_t(wire.size()));
        m_endpoint.instance->startupSession()->queueChunk(StartupSession::kRedirect, payload.data(),
                                                          payload.length(), nullptr, 0, interfaceIndex,
                                                          address, StartupSession::kStartupMode);
    }
    // Any thread: the server closes every session it has (on its thread).
    void closeSessions() { m_closeSessions = true; }
    int redirectCount() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_redirects;
    }
    void onMessage(RecvFlow*, void* context, const uint8_t* data, uint32_t length, uint64_t,
                   uint32_t) override {
        auto* client = static_cast<Client*>(context);
        if (client != nullptr && client->groupChannel) {
            onGroupChannelMessage(client, data, length);
            return;
        }
        RtmfpFlowMessage message;
        if (client == nullptr || !message.parse(data, length))
            return;
        const RtmfpFlowControl control = RtmfpFlowControl::of(message);
        if (control.kind == RtmfpFlowControl::kFlowSync) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_flowSyncs.push_back({client->streamId, control.first, control.second});
            return;
        }
        uint32_t skip = message.type == 17 && message.length > 0 && message.payload[0] == 0 ? 1 : 0;
        if (message.type != 20 && skip == 0)
            return;
        Amf0Reader reader(message.payload + skip, message.length - skip);
        std::string name;
        std::string transaction;
        if (!reader.text(name) || !reader.value(&transaction))
            return;
        std::map<std::string, std::string> properties;
        reader.value(nullptr, &properties);
        std::vector<std::string> rest;
        for (int i = 0; i < 64 && !reader.atEnd(); ++i) {
            std::string item;
            if (!reader.value(&item))
                break;
            rest.push_back(item);
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_commandNames.push_back(name);
            m_commandStreamIds.push_back(client->streamId);
            if (name == "setPeerInfo")
                m_peerInfos.push_back(rest);
        }
        if (name == "connect")
            answerConnect(client, properties["objectEncoding"]);
        else if (name == "echo" && transaction != "0" && !rest.empty())
            answerEcho(client, std::stod(transaction), rest[0]);
        else if (name == "createStream" && transaction != "0")
            answerCreateStream(client, std::stod(transaction));
        else if (name == "play" && client->streamId != 0)
            answerPlay(client);
    }

    // How many server channels named a group.
    int groupChannelCount() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_groupChannels;
    }

private:
    struct Client {
        SendFlow* back = nullptr;
        int32_t streamId = 0;
        bool groupChannel = false;
        // A server channel's: the group it named and whose channel it is.
        std::string groupId;
        std::string fingerprint;
    };
    void takeGroupChannel(RecvFlow* flow) {
        P2PFlowMetadata kind;
        kind.setMetadataKind(P2PFlowMetadata::kGroupConnection);
        auto client = std::make_unique<Client>();
        client->groupChannel = true;
        client->back = m_endpoint.instance->openFlowOnSession(flow, &kind);
        if (client->back == nullptr)
            return;
        client->back->setReturnAssociation(flow);
        if (P2PCertificate* far = flow->getPeerIdentity()) {
            P2PEndpointDiscriminator named;
            uint32_t length = 0;
            if (named.setFromCertificate(far))
                if (const uint8_t* fingerprint = named.fingerprint(&length))
                    client->fingerprint.assign(reinterpret_cast<const char*>(fingerprint), length);
            release(far);
        }
        if (!flow->accept(1 << 16, client.get(), RecvFlow::kOrdered))
            return;
        m_clients.push_back(std::move(client));
    }
    // 0x01, then option 21 (length 33) with the 32-byte group ID.
    void onGroupChannelMessage(Client* client, const uint8_t* data, uint32_t length) {
        if (!client->groupId.empty() || length != 35 || data[0] != 1 || data[1] != 33 || data[2] != 21)
            return;
        client->groupId.assign(reinterpret_cast<const char*>(data + 3), 32);
        for (auto& other : m_clients) {
            if (!other->groupChannel || other.get() == client || other->groupId != client->groupId)
                continue;
            const std::string toNew = std::string(1, '\x0b') + other->fingerprint;
            const std::string toOther = std::string(1, '\x0b') + client->fingerprint;
            client->back->write(toNew.data(), uint32_t(toNew.size()));
            other->back->write(toOther.data(), uint32_t(toOther.size()));
        }
        std::lock_guard<std::mutex> hold(m_lock);
        ++m_groupChannels;
    }
    // Every stream asked for is stream 1.
    void answerCreateStream(Client* client, double transaction) {
        Amf0Writer answer;
        answer.text("_result");
        answer.number(transaction);
        answer.null();
        answer.number(1);
        send(client, 20, answer.bytes);
    }
    void answerPlay(Client* client) {
        Amf0Writer status;
        status.text("onStatus");
        status.number(0);
        status.null();
        status.beginObject();
        status.key("level");
        status.text("status");
        status.key("code");
        status.text("NetStream.Play.Start");
        status.endObject();
        send(client, 20, status.bytes);
        send(client, 8, playedAudio());
    }

    void answerConnect(Client* client, const std::string& encoding) {
        // The keepalive settings first, out of the range the client keeps.
        std::vector<uint8_t> settings = {0, 0x29};
        for (uint32_t value : {kKeepaliveSetting, kDefaultKeepaliveSetting})
            for (int shift = 24; shift >= 0; shift -= 8)
                settings.push_back(uint8_t(value >> shift));
        send(client, 4, settings);
        Amf0Writer answer;
        answer.text("_result");
        answer.number(1);
        answer.beginObject();
        answer.key("fmsVer");
        answer.text("tilerunner test");
        answer.endObject();
        answer.beginObject();
        answer.key("level");
        answer.text("status");
        answer.key("code");
        answer.text("NetConnection.Connect.Success");
        answer.key("objectEncoding");
        answer.number(encoding.empty() ? 0 : std::stod(encoding));
        answer.endObject();
        send(client, 20, answer.bytes);
    }
    void answerEcho(Client* client, double transaction, const std::string& text) {
        Amf0Writer answer;
        answer.text("_result");
        answer.number(transaction);
        answer.null();
        answer.text(text);
        send(client, 20, answer.bytes);
    }
    void send(Client* client, uint8_t type, const std::vector<uint8_t>& payload) {
        const std::vector<uint8_t> framed =
            RtmfpFlowMessage::frame(type, 0, payload.data(), uint32_t(payload.size()));
        client->back->write(framed.data(), uint32_t(framed.size()));
    }
    void run() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_stop && std::chrono::steady_clock::now() < end) {
            if (m_closeSessions.exchange(false))
                for (auto& client : m_clients)
                    if (client->back->session() != nullptr)
                        client->back->session()->close(RtmfpSession::kCloseLocal);
            m_endpoint.service();
            m_endpoint.wait(5);
        }
    }

    rtmfpudp::UdpEndpoint m_endpoint;
    std::string m_peerId;
    std::vector<std::unique_ptr<Client>> m_clients;
    std::mutex m_lock;
    std::vector<std::string> m_commandNames;
    std::vector<int32_t> m_commandStreamIds;
    std::vector<FlowSync> m_flowSyncs;
    std::vector<std::vector<std::string>> m_peerInfos;
    std::string m_firstClientPeerId;
    std::map<std::string, RtmfpAddress> m_peerAddresses;
    int m_redirects = 0;
    int m_groupChannels = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_closeSessions{false};
    std::thread m_thread;
};

}  // namespace rtmfptest
