// Group members on the simulated network of the RTMFP tests: each member
// is an endpoint with one joined group and a delegate that keeps what the
// group tells it.
#pragma once

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../rtmfp/RtmfpTestNetwork.h"
#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupManager.h"
#include "net/p2p/group/GroupNeighbor.h"
#include "net/p2p/group/MulticastStreamEnds.h"

namespace grouptest {

struct Routed {
    P2PRingId from;
    bool fromLocal;
    std::string bytes;
};

class KeepingDelegate : public GroupDelegate {
public:
    void onClosed(Group*, void*) override { closed++; }
    void onNeighborConnected(Group*, void*, const P2PRingId&, const std::string& peerId) override {
        connected.push_back(peerId);
    }
    void onNeighborDisconnected(Group*, void*, const P2PRingId&, const std::string& peerId) override {
        disconnected.push_back(peerId);
    }
    void onCoverageChanged(Group*, void*) override { coverageChanges++; }
    void onRoutedMessage(Group*, void*, const P2PRingId& from, bool fromLocal, const uint8_t* data,
                         uint32_t length) override {
        routed.push_back({from, fromLocal, std::string(reinterpret_cast<const char*>(data), length)});
    }

    bool onPostReceived(Group* group, void* context, const uint8_t* data, uint32_t length) override {
        posts.emplace_back(reinterpret_cast<const char*>(data), length);
        return forwardPosts && GroupDelegate::onPostReceived(group, context, data, length);
    }

    // Objects: answered from `objects` unless holdRequests; received ones
    // are kept and held.
    void onObjectRequest(Group* group, void*, uint64_t index, uint32_t requestId) override {
        requests.push_back(index);
        if (holdRequests)
            return;
        auto found = objects.find(index);
        if (found == objects.end()) {
            group->denyRequest(requestId);
            return;
        }
        group->answerRequest(requestId, reinterpret_cast<const uint8_t*>(found->second.data()),
                             uint32_t(found->second.size()));
    }
    bool onObjectReceived(Group* group, void*, uint64_t index, const uint8_t* data, uint32_t length) override {
        received.push_back(index);
        objects[index].assign(reinterpret_cast<const char*>(data), length);
        group->setHeld(index, index, true);
        return true;
    }
    bool onFetchSend(Group*, void*, uint64_t index) override { return !refused.count(index); }
    void onFetchFailed(Group*, void*, uint64_t index) override { failed.push_back(index); }

    // Streams: played (in order) unless ignoreStreams; whole messages kept.
    void onStreamAdded(Group* group, void* context, MulticastStream* stream) override {
        if (ignoreStreams) {
            GroupDelegate::onStreamAdded(group, context, stream);
            return;
        }
        static_cast<RemoteMulticastStream*>(stream)->play(this, 0);
    }
    void onStreamMessage(Group*, void*, uint64_t, uint32_t, const uint8_t* data, uint32_t length) override {
        streamMessages.emplace_back(reinterpret_cast<const char*>(data), length);
    }
    void onStreamUnpublished(Group*, void*) override { unpublished++; }

    bool ignoreStreams = false;
    std::vector<std::string> streamMessages;
    int unpublished = 0;
    bool holdRequests = false;
    std::map<uint64_t, std::string> objects;
    std::set<uint64_t> refused;
    std::vector<uint64_t> requests;
    std::vector<uint64_t> received;
    std::vector<uint64_t> failed;
    bool forwardPosts = true;
    std::vector<std::string> posts;
    int closed = 0;
    int coverageChanges = 0;
    std::vector<std::string> connected;
    std::vector<std::string> disconnected;
    std::vector<Routed> routed;
};

struct Member {
    rtmfptest::Endpoint* endpoint;
    Group* group;
    KeepingDelegate delegate;
};

// The 64-character group identifier every test group uses.
inline const std::string& testGroupId() {
    static const std::string id(64, 'a');
    return id;
}

// Identities from the network's seed, so that a seed replays a run whole.
class SeededRandom : public P2PRandomSource {
public:
    explicit SeededRandom(uint32_t seed) : m_generator(seed) {}
    int read(uint8_t* buffer, size_t length) override {
        for (size_t i = 0; i < length; ++i)
            buffer[i] = uint8_t(m_generator());
        return 1;
    }
    int isOpen() override { return 1; }

private:
    std::mt19937_64 m_generator;
};

class GroupNetwork {
public:
    explicit GroupNetwork(uint32_t seed, bool quiet = false) : network(seed, quiet), random(new SeededRandom(seed)) {
        network.identityRandom = random;
    }
    ~GroupNetwork() {
        for (auto& member : members)
            if (member->group)
                member->group->close();
        members.clear();
        release(random);
    }
    // The member's own KeepingDelegate unless one is given.
    Member* add(const std::string* key = nullptr, GroupDelegate* delegate = nullptr) {
        auto member = std::make_unique<Member>();
        member->endpoint = network.add();
        member->group = joinGroup(member->endpoint->instance, testGroupId(), key,
                                  delegate ? delegate : &member->delegate, nullptr);
        members.push_back(std::move(member));
        return members.back().get();
    }
    // The member holds objects first..last, each its index as text.
    static void hold(Member* member, uint64_t first, uint64_t last, KeepingDelegate* delegate = nullptr) {
        for (uint64_t i = first; i <= last; ++i)
            (delegate ? delegate : &member->delegate)->objects[i] = "object " + std::to_string(i);
        member->group->setHeld(first, last, true);
    }
    // b becomes a's neighbour candidate, by peer ID and address.
    static bool introduce(Member* a, Member* b, int mode = 0) {
        return a->group->addPeer(b->endpoint->discriminator(), {b->endpoint->address()}, mode);
    }

    rtmfptest::TestNetwork network;
    SeededRandom* random;
    std::vector<std::unique_ptr<Member>> members;
};

}  // namespace grouptest
