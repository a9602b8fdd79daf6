#include "net/p2p/group/GroupManager.h"

#include <algorithm>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupNeighbor.h"
#include "net/p2p/group/MulticastStream.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/session/P2POptionList.h"

namespace {

constexpr uint32_t kMaintenanceFirst = 1000;
constexpr uint32_t kMaintenancePeriod = 10000;

// Kinds of flows that arrive tied to a neighbour's membership flow.
uint32_t kindForCode(int32_t code) {
    switch (code) {
    case GroupManager::kCodeRouting:
        return GroupManager::kRouting;
    case GroupManager::kCodeReplication:
        return GroupManager::kReplication;
    case GroupManager::kCodePartner:
        return GroupManager::kPartnerIn;
    case GroupManager::kCodePostControl:
        return GroupManager::kPostControl;
    case GroupManager::kCodePostData:
        return GroupManager::kPostData;
    case GroupManager::kCodeMulticastData:
        return GroupManager::kMulticastData;
    default:
        return 0;
    }
}

}  // namespace

GroupManager::GroupManager(RtmfpInstance* instance) : m_instance(instance) {
    P2PCryptoAdapter* crypto = instance->getCrypto();
    crypto->ownAddress(&m_ownAddress);
    uint8_t seed[4] = {};
    crypto->randomBytes(seed, sizeof seed);
    const uint32_t raw = uint32_t(seed[0]) << 24 | uint32_t(seed[1]) << 16 | uint32_t(seed[2]) << 8 | seed[3];
    m_random = raw % kRandomMax;
    // Zero would hold the generator at zero for good.
    if (m_random == 0)
        m_random = 1;
}

GroupManager::~GroupManager() {
    if (m_maintenanceTimer) {
        m_maintenanceTimer->cancel();
        release(m_maintenanceTimer);
    }
    for (auto& entry : m_groups)
        release(entry.second);
}

bool GroupManager::start() {
    m_maintenanceTimer =
        m_instance->createTimer(kMaintenanceFirst, kMaintenancePeriod, onMaintenanceTimer, this, false);
    return m_maintenanceTimer != nullptr;
}

Group* GroupManager::createGroup(const std::string& groupId, const std::string* groupKey, GroupDelegate* delegate,
                                 void* context) {
    if (m_groups.count(groupId))
        return nullptr;
    auto* group = new Group(m_instance, this, groupId, groupKey, delegate, context);
    m_groups[groupId] = group;
    if (!group->start()) {
        group->close();
        return nullptr;
    }
    return group;
}

void GroupManager::removeGroup(Group* group, const std::string& groupId) {
    auto found = m_groups.find(groupId);
    if (found == m_groups.end() || found->second != group)
        return;
    m_groups.erase(found);
    release(group);
}

void GroupManager::closeAllGroups() {
    std::vector<Group*> groups;
    for (auto& entry : m_groups) {
        retain(entry.second);
        groups.push_back(entry.second);
    }
    for (Group* group : groups) {
        group->closeAndNotify();
        release(group);
    }
}

Group* GroupManager::findGroup(const std::string& groupId) const {
    auto found = m_groups.find(groupId);
    return found == m_groups.end() ? nullptr : found->second;
}

void GroupManager::mapNeighbor(GroupNeighbor* neighbor, SendFlow* membershipOut) {
    m_byMembershipFlow[membershipOut] = neighbor;
}

void GroupManager::unmapNeighbor(SendFlow* membershipOut) {
    m_byMembershipFlow.erase(membershipOut);
}

SendFlow* GroupManager::openGroupFlow(int32_t code, Flow* associatedFlow, const std::string* discriminator,
                                      uint32_t capacity, int priority) {
    P2PFlowMetadataCodec* codec = m_instance->getCodec();
    P2PFlowMetadata* metadata = nullptr;
    if (!codec->metadataForType(code, &metadata) || !metadata)
        return nullptr;
    SendFlow* flow = nullptr;
    if (associatedFlow)
        flow = m_instance->openFlowOnSession(associatedFlow, metadata);
    else if (discriminator)
        flow = m_instance->openFlowTo(reinterpret_cast<const uint8_t*>(discriminator->data()),
                                      uint32_t(discriminator->size()), metadata);
    codec->releaseMetadata(metadata);
    if (!flow)
        return nullptr;
    flow->setBufferCapacity(capacity);
    flow->setPriority(priority);
    return flow;
}

uint32_t GroupManager::randomUint() {
    m_random = uint32_t(uint64_t(m_random) * 16807u % kRandomMax);
    return m_random;
}

void GroupManager::onMaintenanceTimer(P2PCallbackTimer*, uint32_t, void* context) {
    static_cast<GroupManager*>(context)->maintain();
}

void GroupManager::maintain() {
    std::vector<GroupNeighbor*> neighbors;
    for (auto& entry : m_byMembershipFlow)
        neighbors.push_back(entry.second);
    // By peer, so the draws below do not depend on where flows live.
    std::sort(neighbors.begin(), neighbors.end(), [](GroupNeighbor* a, GroupNeighbor* b) {
        return a->discriminator() < b->discriminator();
    });
    // While anything is wanted neighbours rank by what they send us,
    // otherwise by the rate at which we serve them.
    bool wanting = false;
    for (auto& entry : m_groups)
        wanting = wanting || !entry.second->wantSet().isEmpty();
    auto ranking = [wanting](GroupNeighbor* neighbor) {
        if (wanting)
            return neighbor->replicationIn() ? neighbor->replicationIn()->getRate() : 0.0;
        return neighbor->replicationOut() ? neighbor->replicationOut()->getRate() : 0.0;
    };
    for (GroupNeighbor* neighbor : neighbors)
        neighbor->setServingKey(randomUint());
    std::vector<GroupNeighbor*> candidates;
    for (GroupNeighbor* neighbor : neighbors)
        if (neighbor->flags() & GroupNeighbor::kNeighborInterested)
            candidates.push_back(neighbor);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](GroupNeighbor* a, GroupNeighbor* b) { return ranking(a) < ranking(b); });
    std::vector<GroupNeighbor*> chosen;
    const size_t ranked = std::min<size_t>(kRateRankedUnchokes, candidates.size());
    chosen.assign(candidates.begin(), candidates.begin() + long(ranked));
    std::vector<GroupNeighbor*> rest(candidates.begin() + long(ranked), candidates.end());
    std::stable_sort(rest.begin(), rest.end(),
                     [](GroupNeighbor* a, GroupNeighbor* b) { return a->servingKey() < b->servingKey(); });
    for (size_t i = 0; i < rest.size() && i < kRandomUnchokes; ++i)
        chosen.push_back(rest[i]);
    for (GroupNeighbor* neighbor : neighbors)
        neighbor->setUnchoked(std::find(chosen.begin(), chosen.end(), neighbor) != chosen.end());
    m_unchokedCount = uint32_t(chosen.size());
}

void GroupManager::onIncomingFlow(RecvFlow* flow) {
    P2PFlowMetadataCodec* codec = m_instance->getCodec();
    int32_t code = 0;
    if (!flow->metadataHandle() || !codec->decodeType(flow->metadataHandle(), &code))
        return;
    if (code == kCodeMembership) {
        flow->setKind(kMembershipUnmatched);
        flow->accept(GroupNeighbor::kMembershipWindow, nullptr, RecvFlow::kOrdered);
        return;
    }
    const uint32_t kind = kindForCode(code);
    if (!kind)
        return;
    flow->setKind(kind);
    SendFlow* associated = flow->associatedSendFlow();
    if (!associated)
        return;
    if (kind == kMulticastData) {
        // Tied to our own control flow toward the partner.
        if (associated->getKind() != kPartnerOut || associated->getListener() != this || !associated->getContext())
            return;
        auto* partner = static_cast<MulticastPartner*>(associated->getContext());
        partner->stream->attachDataIn(partner, flow);
        return;
    }
    auto found = m_byMembershipFlow.find(associated);
    if (found == m_byMembershipFlow.end())
        return;
    found->second->attachIncomingFlow(flow);
}

void GroupManager::onMessage(RecvFlow* flow, void* context, const uint8_t* data, uint32_t length, uint64_t,
                             uint32_t) {
    auto* neighbor = static_cast<GroupNeighbor*>(context);
    switch (flow->getKind()) {
    case kMembershipUnmatched:
        onJoinRequest(flow, data, length);
        break;
    case kMembership:
        if (neighbor)
            neighbor->onMembershipMessage(data, length);
        break;
    case kRouting:
        if (neighbor)
            neighbor->onRoutedMessage(data, length);
        break;
    case kReplication:
        if (neighbor)
            neighbor->onReplicationMessage(data, length);
        break;
    case kPartnerIn:
        if (neighbor)
            neighbor->onPartnerFlowMessage(flow, data, length);
        break;
    case kPartnerOut:
    case kMulticastData:
        if (context) {
            auto* partner = static_cast<MulticastPartner*>(context);
            retain(partner);
            if (flow->getKind() == kPartnerOut)
                partner->stream->onControlMessage(partner, data, length);
            else
                partner->stream->onDataMessage(partner, data, length);
            release(partner);
        }
        break;
    case kPostControl:
        if (neighbor)
            neighbor->onPostControlMessage(data, length);
        break;
    case kPostData:
        if (neighbor)
            neighbor->onPostDataMessage(data, length);
        break;
    default:
        break;
    }
}

namespace {

// A multicast partner's flow closing closes the partner (the context).
void closePartnerOf(void* context) {
    if (auto* partner = static_cast<MulticastPartner*>(context))
        partner->stream->closePartner(partner);
}

}  // namespace

bool GroupManager::onWritable(SendFlow* flow, void* context) {
    auto* neighbor = static_cast<GroupNeighbor*>(context);
    if (flow->getKind() == kMembership && neighbor)
        return neighbor->onMembershipWritable();
    if (flow->getKind() == kReplication && neighbor)
        return neighbor->onReplicationWritable();
    return false;
}

void GroupManager::onRecvFlowClosed(RecvFlow* flow, void* context, int) {
    auto* neighbor = static_cast<GroupNeighbor*>(context);
    switch (flow->getKind()) {
    case kPartnerOut:
    case kMulticastData:
        closePartnerOf(context);
        break;
    case kMembership:
    case kRouting:
    case kReplication:
    case kPostControl:
    case kPostData:
    case kPartnerIn:
        if (neighbor)
            neighbor->onRecvFlowClosed(flow);
        break;
    default:
        break;
    }
}

void GroupManager::onSendFlowClosed(SendFlow* flow, void* context, uint64_t) {
    auto* neighbor = static_cast<GroupNeighbor*>(context);
    switch (flow->getKind()) {
    case kPartnerOut:
    case kMulticastData:
        closePartnerOf(context);
        break;
    case kMembership:
    case kRouting:
    case kReplication:
    case kPostControl:
    case kPostData:
        if (neighbor)
            neighbor->onSendFlowClosed(flow);
        break;
    default:
        break;
    }
}

void GroupManager::onJoinRequest(RecvFlow* flow, const uint8_t* data, uint32_t length) {
    retain(flow);
    bool ok = length > 0 && data[0] == GroupNeighbor::kJoinRequest;
    const uint8_t* groupId = nullptr;
    uint32_t groupIdLength = 0;
    const uint8_t* proof = nullptr;
    uint32_t proofLength = 0;
    const uint8_t* target = nullptr;
    uint32_t targetLength = 0;
    if (ok) {
        P2POptionReader reader(data + 1, length - 1);
        P2POption option;
        int read;
        while ((read = reader.next(&option)) == 1 && !option.marker) {
            if (option.type == 0) {
                groupId = option.value;
                groupIdLength = option.length;
            } else if (option.type == 1) {
                proof = option.value;
                proofLength = option.length;
            } else if (option.type == 3) {
                target = option.value;
                targetLength = option.length;
            }
        }
        ok = read >= 0 && groupId;
    }
    bool targetMatched = true;
    if (ok && target) {
        P2PRingId address;
        targetMatched = m_instance->getCrypto()->addressOf(target, targetLength, &address) &&
                        P2PRingId::equal(address, m_ownAddress);
    }
    Group* group = ok ? findGroup(std::string(reinterpret_cast<const char*>(groupId), groupIdLength)) : nullptr;
    ok = group && !group->isClosed() && group->checkJoinProof(flow, proof, proofLength) &&
         group->attachIncomingMembership(flow, targetMatched);
    if (!ok)
        flow->close();
    release(flow);
}

GroupManager* groupManagerOf(RtmfpInstance* instance) {
    if (auto* existing = static_cast<GroupManager*>(instance->groupLayer()))
        return existing;
    if (instance->isClosing())
        return nullptr;
    auto* manager = new GroupManager(instance);
    if (manager->start())
        instance->setGroupLayer(manager);
    release(manager);
    return static_cast<GroupManager*>(instance->groupLayer());
}

Group* joinGroup(RtmfpInstance* instance, const std::string& groupId, const std::string* groupKey,
                 GroupDelegate* delegate, void* context) {
    GroupManager* manager = groupManagerOf(instance);
    return manager ? manager->createGroup(groupId, groupKey, delegate, context) : nullptr;
}
