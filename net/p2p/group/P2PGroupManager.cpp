#include "net/p2p/group/P2PGroupManager.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupManager.h"
#include "net/p2p/group/GroupSpecifier.h"
#include "net/p2p/group/MulticastStream.h"
#include "net/p2p/group/P2PGroup.h"
#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/group/P2PMulticastAddress.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"

namespace {

P2PGroup* ownerOfCore(void* context) { return static_cast<P2PGroup*>(context); }

// The key of a peer-to-peer-disabled group gets 32 random bytes (as
// hexadecimal) so that no two joins share a core specifier.
bool appendRandomHex(RtmfpInstance* instance, std::string* copy) {
    uint8_t bytes[32];
    if (!instance->getCrypto()->randomBytes(bytes, sizeof bytes))
        return false;
    static const char kDigits[] = "0123456789abcdef";
    for (uint8_t byte : bytes) {
        copy->push_back(kDigits[byte >> 4]);
        copy->push_back(kDigits[byte & 15]);
    }
    return true;
}

}  // namespace

void P2PGroupCoreListener::onClosed(Group*, void* context) {
    if (P2PGroup* group = ownerOfCore(context))
        group->close();
}

void P2PGroupCoreListener::onNeighborConnected(Group*, void* context, const P2PRingId& groupAddress,
                                               const std::string& peerId) {
    if (P2PGroup* group = ownerOfCore(context))
        group->onNeighborConnected(groupAddress, peerId);
}

void P2PGroupCoreListener::onNeighborDisconnected(Group*, void* context, const P2PRingId& groupAddress,
                                                  const std::string& peerId) {
    if (P2PGroup* group = ownerOfCore(context))
        group->onNeighborDisconnected(groupAddress, peerId);
}

void P2PGroupCoreListener::onCoverageChanged(Group*, void* context) {
    if (P2PGroup* group = ownerOfCore(context))
        group->onCoverageChanged();
}

void P2PGroupCoreListener::onRoutedMessage(Group*, void* context, const P2PRingId& fromAddress, bool fromLocal,
                                           const uint8_t* data, uint32_t length) {
    if (P2PGroup* group = ownerOfCore(context))
        group->onRoutedMessage(fromAddress, fromLocal, data, length);
}

bool P2PGroupCoreListener::onFetchSend(Group*, void* context, uint64_t index) {
    P2PGroup* group = ownerOfCore(context);
    return group ? group->onFetchSend(index) : true;
}

void P2PGroupCoreListener::onFetchFailed(Group*, void* context, uint64_t index) {
    if (P2PGroup* group = ownerOfCore(context))
        group->onFetchFailed(index);
}

void P2PGroupCoreListener::onObjectRequest(Group* core, void* context, uint64_t index, uint32_t requestId) {
    if (P2PGroup* group = ownerOfCore(context))
        group->onReplicationRequest(index, requestId);
    else
        GroupDelegate::onObjectRequest(core, context, index, requestId);
}

bool P2PGroupCoreListener::onObjectReceived(Group*, void* context, uint64_t index, const uint8_t* data,
                                            uint32_t length) {
    P2PGroup* group = ownerOfCore(context);
    return group ? group->onFetchResult(index, data, length) : true;
}

bool P2PGroupCoreListener::onPostReceived(Group*, void* context, const uint8_t* data, uint32_t length) {
    P2PGroup* group = ownerOfCore(context);
    return group && group->onPostingReceived(data, length);
}

void P2PGroupCoreListener::onStreamAdded(Group* core, void* context, MulticastStream* stream) {
    if (P2PGroup* group = ownerOfCore(context))
        group->onStreamAdded(stream);
    else
        GroupDelegate::onStreamAdded(core, context, stream);
}

void P2PGroupCoreListener::onStreamMessage(Group* core, void* listener, uint64_t firstSeq, uint32_t fragments,
                                           const uint8_t* data, uint32_t length) {
    if (P2PGroup* group = ownerOfCore(core->getDelegateContext()))
        if (listener)
            group->onStreamStatus(static_cast<MulticastStream*>(listener), data, length, firstSeq, fragments);
}

void P2PGroupCoreListener::onStreamUnpublished(Group* core, void* listener) {
    if (P2PGroup* group = ownerOfCore(core->getDelegateContext()))
        if (listener)
            group->onStreamRemoved(static_cast<MulticastStream*>(listener));
}

void P2PGroupCoreListener::onStreamFragment(Group* core, void* streamContext, uint64_t seq) {
    if (P2PGroup* group = ownerOfCore(core->getDelegateContext()))
        if (streamContext)
            group->onStreamEvent(static_cast<MulticastStream*>(streamContext), seq);
}

void P2PGroupCoreListener::onStreamFragmentLost(Group* core, void* streamContext, uint64_t seq) {
    if (P2PGroup* group = ownerOfCore(core->getDelegateContext()))
        if (streamContext)
            group->onStreamFeedback(static_cast<MulticastStream*>(streamContext), seq);
}

P2PGroupManager::P2PGroupManager(RtmfpInstance* instance, P2PMulticastSocketProvider* sockets,
                                 void* socketArgument)
    : m_instance(instance), m_sockets(sockets), m_socketArgument(socketArgument) {
    if (instance == nullptr) {
        std::fprintf(stderr, "P2PGroupManager needs a protocol instance\n");
        std::abort();
    }
    P2PEndpointDiscriminator own;
    uint32_t length = 0;
    if (own.setPeerID(instance->getCrypto()->peerID()))
        if (const uint8_t* fingerprint = own.fingerprint(&length))
            m_ownFingerprint.assign(reinterpret_cast<const char*>(fingerprint), length);
}

P2PGroupManager::~P2PGroupManager() { closeAllGroups(); }

P2PGroupHandle* P2PGroupManager::joinGroup(const std::string& specifierText, void* owner,
                                           P2PGroupListener* listener) {
    if (listener == nullptr)
        return nullptr;
    GroupSpecifier specifier;
    if (!specifier.read(specifierText))
        return nullptr;
    const std::string groupIdText = specifier.groupIdText();
    RtmfpAddress introducer;
    const bool hasIntroducer = introducerAddress(&introducer);

    P2PGroup* group = findGroup(groupIdText);
    if (group == nullptr) {
        std::string coreKey = specifier.canonicalText();
        if (specifier.has(GroupSpecifier::kPeerToPeerDisabled) && !appendRandomHex(m_instance, &coreKey))
            return nullptr;
        Group* core = ::joinGroup(m_instance, groupIdText, &coreKey, &m_coreListener, nullptr);
        if (core == nullptr)
            return nullptr;
        core->setPeerExpiry(kPeerExpiry);
        // Peers learn that we are reachable through the server.
        if (hasIntroducer)
            core->addLocalAddress(introducer);
        uint8_t flags = 0;
        const std::pair<GroupSpecifier::Option, P2PGroup::Flag> services[] = {
            {GroupSpecifier::kRouting, P2PGroup::kRoutingEnabled},
            {GroupSpecifier::kMulticast, P2PGroup::kMulticastEnabled},
            {GroupSpecifier::kReplication, P2PGroup::kReplicationEnabled},
            {GroupSpecifier::kPosting, P2PGroup::kPostingEnabled},
            {GroupSpecifier::kMemberUpdates, P2PGroup::kMemberUpdatesEnabled},
        };
        for (const auto& service : services)
            if (specifier.has(service.first))
                flags |= service.second;
        group = new P2PGroup(groupIdText, specifier.canonicalText(), core, this, specifier.version(), flags);
        core->setDelegateContext(group);
        m_groups[groupIdText] = group;
        if (!group->setMulticastKeys(specifier.h1(), specifier.canonicalText())) {
            group->close();
            return nullptr;
        }
        if (specifier.has(GroupSpecifier::kServerChannel))
            group->openServerChannel();
        core->setReceiveMode(Group::kExact);
        group->obtainStreamKeys(specifier.streamKeys());
    }
    group->addMulticastAddresses(specifier.multicastAddresses());
    // Every join's own bootstrap peers: they may follow the marker.
    if (hasIntroducer)
        for (const std::string& fingerprint : specifier.bootstrapPeers())
            group->addNeighbourByFingerprint(fingerprint, group->core()->neighbors().size() < 10 ? 0 : 2);

    uint8_t handleFlags = 0;
    if (specifier.authorizes(true))
        handleFlags |= P2PGroupHandle::kMayPublish;
    if (specifier.authorizes(false))
        handleFlags |= P2PGroupHandle::kMayPost;
    if (specifier.has(GroupSpecifier::kRouting))
        handleFlags |= P2PGroupHandle::kRoutingEnabled;
    if (specifier.has(GroupSpecifier::kReplication))
        handleFlags |= P2PGroupHandle::kReplicationEnabled;
    auto* handle = new P2PGroupHandle(group, owner, listener, handleFlags);
    group->addHandle(handle);
    P2PCallbackTimer* first = m_instance->createTimer(0, 0, onFirstNotification, handle, true);
    if (first == nullptr) {
        handle->close();
        release(handle);
        return nullptr;
    }
    release(first);
    return handle;
}

void P2PGroupManager::onFirstNotification(P2PCallbackTimer*, uint32_t, void* context) {
    static_cast<P2PGroupHandle*>(context)->deliverInitialState();
}

void P2PGroupManager::removeGroup(const std::string& groupIdText, P2PGroup* group) {
    auto found = m_groups.find(groupIdText);
    if (found == m_groups.end() || found->second != group)
        return;
    m_groups.erase(found);
    release(group);
}

void P2PGroupManager::closeAllGroups() {
    std::vector<P2PGroup*> groups;
    for (auto& entry : m_groups)
        groups.push_back(static_cast<P2PGroup*>(retain(entry.second)));
    for (P2PGroup* group : groups) {
        group->close();
        release(group);
    }
    for (auto& entry : m_groups)
        release(entry.second);
    m_groups.clear();
    setServerFlow(nullptr);
}

void P2PGroupManager::setServerFlow(RecvFlow* flow) {
    if (flow == m_serverFlow)
        return;
    if (flow)
        retain(flow);
    if (m_serverFlow)
        release(m_serverFlow);
    m_serverFlow = flow;
}

bool P2PGroupManager::introducerAddress(RtmfpAddress* out) const {
    if (m_serverFlow == nullptr || m_serverFlow->session() == nullptr ||
        !m_serverFlow->session()->farAddress().isValid())
        return false;
    *out = m_serverFlow->session()->farAddress();
    out->setOrigin(3);
    return true;
}

P2PGroup* P2PGroupManager::findGroup(const std::string& groupIdText) const {
    auto found = m_groups.find(groupIdText);
    return found == m_groups.end() ? nullptr : found->second;
}

void P2PGroupManager::registerMulticastAddress(P2PMulticastAddress* address) {
    if (address->registrationId() >= 0)
        return;
    const auto id = int32_t(m_registered.size());
    m_registered.push_back(static_cast<P2PMulticastAddress*>(retain(address)));
    address->setRegistrationId(id);
    if (m_sockets)
        address->setSocketHandle(m_sockets->openMulticastSocket(this, m_socketArgument, address->groupAddress(),
                                                                address->sourceAddress(), id));
}

void P2PGroupManager::unregisterMulticastAddress(P2PMulticastAddress* address) {
    const int32_t id = address->registrationId();
    if (id < 0 || size_t(id) >= m_registered.size() || m_registered[size_t(id)] != address)
        return;
    if (address->socketHandle() >= 0 && m_sockets)
        m_sockets->closeMulticastSocket(this, m_socketArgument, address->socketHandle());
    address->setSocketHandle(-1);
    address->setRegistrationId(-1);
    m_registered[size_t(id)] = nullptr;
    release(address);
}

void P2PGroupManager::receiveMulticast(const uint8_t* datagram, uint32_t length, const RtmfpAddress& from,
                                       int32_t registrationId) {
    if (registrationId < 0 || size_t(registrationId) >= m_registered.size())
        return;
    P2PMulticastAddress* address = m_registered[size_t(registrationId)];
    if (address && address->group())
        address->group()->receiveMulticast(datagram, length, from);
}

void P2PGroupManager::sendMulticast(const uint8_t* bytes, uint32_t length, const P2PAddress& address) {
    if (m_sockets)
        m_sockets->sendMulticast(this, m_socketArgument, bytes, length, address);
}
