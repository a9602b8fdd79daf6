// Group members that meet through a rendezvous server on the simulated
// network: the server answers each member's flow with one of its own (the
// member's server flow), keeps the members that open a server channel for
// a group, tells each newcomer the members before it and them the
// newcomer, and redirects a hello for a member to its address.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GroupTestKit.h"
#include "net/p2p/group/P2PGroup.h"
#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/group/P2PGroupListener.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/StartupSession.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"
#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/Vlu.h"

namespace grouptest {


inline std::string hexOf(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text.push_back(kDigits[c >> 4]);
        text.push_back(kDigits[c & 15]);
    }
    return text;
}

inline std::string specifierOption(uint8_t type, const std::string& value = "") {
    return std::string(1, char(1 + value.size())) + char(type) + value;
}

// Routing, posting and the server channel on.
inline std::string serverSpecifier() {
    return "G:" + hexOf(specifierOption(0) + specifierOption(3) + specifierOption(12)) + "00";
}

// The peer ID's bytes of whoever holds the far end of the flow.
inline std::string fingerprintOf(Flow* flow) {
    std::string bytes;
    if (P2PCertificate* far = flow->getPeerIdentity()) {
        P2PEndpointDiscriminator named;
        uint32_t length = 0;
        if (named.setFromCertificate(far))
            if (const uint8_t* fingerprint = named.fingerprint(&length))
                bytes.assign(reinterpret_cast<const char*>(fingerprint), length);
        release(far);
    }
    return bytes;
}

inline std::string memberMessage(uint8_t type, const std::string& fingerprint) {
    return std::string(1, char(type)) + fingerprint;
}

// The server's part: each member's flow gets one back (the member's server
// flow); a member that opens a server channel for a group hears the
// members before it (message 11, or `announceType`), and they hear of it;
// a hello for a member is redirected to its address.
class GroupServer : public FlowListener {
public:
    explicit GroupServer(rtmfptest::Endpoint* endpoint) : m_endpoint(endpoint) {
        endpoint->delegate.foreignHello = [this](const std::string& discriminator, const std::string& tag,
                                                 const RtmfpAddress& from, int interfaceIndex) {
            redirect(discriminator, tag, from, interfaceIndex);
        };
    }
    // The flows report to the endpoint's delegate from here on.
    ~GroupServer() override {
        FlowListener* delegate = &m_endpoint->delegate;
        for (SendFlow* flow : m_answers) {
            flow->setListener(delegate);
            release(flow);
        }
        for (RecvFlow* flow : m_channels) {
            flow->setListener(delegate);
            release(flow);
        }
        for (auto& member : m_members) {
            member.back->setListener(delegate);
            release(member.back);
        }
    }

    // Answers every member flow that arrived since the last call.
    void answerMembers() {
        auto& incoming = m_endpoint->delegate.incoming;
        for (; m_answered < incoming.size(); ++m_answered) {
            RecvFlow* flow = incoming[m_answered];
            P2PFlowMetadata back;
            back.initStreamMetadata(0, 0);
            SendFlow* answer = m_endpoint->instance->openFlowOnSession(flow, &back);
            if (answer == nullptr)
                continue;
            answer->setReturnAssociation(flow);
            answer->setListener(this);
            answer->write("a", 1);
            m_answers.push_back(answer);
            P2PEndpointDiscriminator named;
            if (P2PCertificate* far = flow->getPeerIdentity()) {
                if (named.setFromCertificate(far) && named.peerID())
                    m_addresses[named.peerID()] = flow->session()->farAddress();
                release(far);
            }
        }
    }

    void onIncomingFlow(RecvFlow* flow) override {
        if (flow->accept(65536, nullptr, RecvFlow::kOrdered))
            m_channels.push_back(static_cast<RecvFlow*>(retain(flow)));
    }
    void onMessage(RecvFlow* flow, void*, const uint8_t* data, uint32_t length, uint64_t, uint32_t) override {
        hellos.emplace_back(reinterpret_cast<const char*>(data), length);
        if (length != 35 || data[0] != 1 || data[1] != 33 || data[2] != 21)
            return;
        const std::string groupId(reinterpret_cast<const char*>(data + 3), 32);
        P2PFlowMetadata kind;
        kind.setMetadataKind(P2PFlowMetadata::kGroupConnection);
        SendFlow* back = m_endpoint->instance->openFlowOnSession(flow, &kind);
        if (back == nullptr)
            return;
        back->setReturnAssociation(flow);
        const std::string fingerprint = fingerprintOf(flow);
        for (auto& member : m_members) {
            if (member.groupId != groupId)
                continue;
            const std::string toNew = memberMessage(announceType, member.fingerprint);
            const std::string toOld = memberMessage(announceType, fingerprint);
            back->write(toNew.data(), uint32_t(toNew.size()));
            member.back->write(toOld.data(), uint32_t(toOld.size()));
        }
        m_members.push_back({groupId, fingerprint, back});
    }

    // Writes on the answering flow of the index'th member to open a server
    // channel; false when there is none.
    bool sendToMember(size_t index, const uint8_t* bytes, uint32_t length) {
        return index < m_members.size() && m_members[index].back->write(bytes, length);
    }

    // The server channel the index'th member opened; null before it.
    RecvFlow* channel(size_t index) const { return index < m_channels.size() ? m_channels[index] : nullptr; }

    uint8_t announceType = 11;
    std::vector<std::string> hellos;
    int redirects = 0;

private:
    struct Member {
        std::string groupId;
        std::string fingerprint;
        SendFlow* back;
    };

    void redirect(const std::string& discriminator, const std::string& tag, const RtmfpAddress& from,
                  int interfaceIndex) {
        P2PEndpointDiscriminator named;
        if (!named.parse(reinterpret_cast<const uint8_t*>(discriminator.data()), int32_t(discriminator.size())) ||
            !named.peerID())
            return;
        const auto found = m_addresses.find(named.peerID());
        if (found == m_addresses.end())
            return;
        ++redirects;
        P2PBuffer payload;
        vluAppend(tag.size(), &payload);
        payload.append(tag.data(), uint32_t(tag.size()));
        const std::string wire = found->second.toWire();
        payload.append(wire.data(), uint32_t(wire.size()));
        m_endpoint->instance->startupSession()->queueChunk(StartupSession::kRedirect, payload.data(),
                                                           payload.length(), nullptr, 0, interfaceIndex, from,
                                                           StartupSession::kStartupMode);
    }

    rtmfptest::Endpoint* m_endpoint;
    size_t m_answered = 0;
    std::vector<SendFlow*> m_answers;
    std::vector<RecvFlow*> m_channels;
    std::vector<Member> m_members;
    std::map<std::string, RtmfpAddress> m_addresses;
};

class HandleListener : public P2PGroupListener {
public:
    void onNeighborConnect(P2PGroupHandle*, void*, const char*, const char* peerId) override {
        neighbours.push_back(peerId);
    }
    void onPosting(P2PGroupHandle*, void*, const uint8_t* data, uint32_t length) override {
        posts.emplace_back(reinterpret_cast<const char*>(data), length);
    }
    std::vector<std::string> neighbours;
    std::vector<std::string> posts;
};

// A member with its flow to the server and, once answered, its manager
// holding the server's flow.
struct ServerMember {
    rtmfptest::Endpoint* endpoint = nullptr;
    SendFlow* up = nullptr;
    P2PGroupManager* manager = nullptr;
    HandleListener listener;
    P2PGroupHandle* handle = nullptr;
    ~ServerMember() {
        if (handle) {
            handle->close();
            release(handle);
        }
        release(manager);
        release(up);
    }
};

class ServerNetwork {
public:
    explicit ServerNetwork(uint32_t seed, size_t members) : net(seed, true) {
        server = net.network.add();
        groupServer = std::make_unique<GroupServer>(server);
        for (size_t i = 0; i < members; ++i) {
            auto member = std::make_unique<ServerMember>();
            member->endpoint = net.network.add();
            member->up = member->endpoint->openFlowTo(server, 0);
            member->up->requestWritable();
            member->manager = new P2PGroupManager(member->endpoint->instance, nullptr, nullptr);
            this->members.push_back(std::move(member));
        }
        // A flow carries nothing before its session is up.
        net.network.runUntil(
            [&] {
                for (auto& member : this->members)
                    if (!member->up->isWritable())
                        return false;
                return true;
            },
            10000);
        for (auto& member : this->members)
            member->up->write("c", 1);
        net.network.runUntil([&] { return server->delegate.incoming.size() == members; }, 10000);
        groupServer->answerMembers();
        net.network.runUntil(
            [&] {
                for (auto& member : this->members)
                    if (member->endpoint->delegate.incoming.empty())
                        return false;
                return true;
            },
            10000);
        for (auto& member : this->members)
            if (!member->endpoint->delegate.incoming.empty())
                member->manager->setServerFlow(member->endpoint->delegate.incoming[0]);
    }
    ~ServerNetwork() {
        members.clear();
        groupServer.reset();
    }

    grouptest::GroupNetwork net;
    rtmfptest::Endpoint* server = nullptr;
    std::unique_ptr<GroupServer> groupServer;
    std::vector<std::unique_ptr<ServerMember>> members;
};

}  // namespace grouptest
