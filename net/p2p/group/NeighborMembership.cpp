// A neighbour's flows and its membership messages: the outgoing
// membership flow and the join request, readiness and receive mode, the
// peer exchange both ways, keepalives, the routing flow, and which
// incoming flows attach to the neighbour.
#include <algorithm>
#include <set>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupManager.h"
#include "net/p2p/group/GroupNeighbor.h"
#include "net/p2p/group/MulticastStream.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2POptionList.h"
#include "net/p2p/support/Vlu.h"

namespace {

constexpr uint32_t kGroupFlowCapacity = 65536;
constexpr uint32_t kRelayCandidateDelay = 5000;

void appendMembershipVlu(std::string* out, uint64_t value) {
    uint8_t bytes[10];
    const int length = vluWrite(value, bytes);
    out->append(reinterpret_cast<const char*>(bytes), size_t(length));
}

void appendMembershipOption(std::string* out, uint64_t type, const std::string& value) {
    uint8_t typeBytes[10];
    const int typeLength = vluWrite(type, typeBytes);
    appendMembershipVlu(out, uint64_t(typeLength) + value.size());
    out->append(reinterpret_cast<const char*>(typeBytes), size_t(typeLength));
    out->append(value);
}

bool isLinkLocalV6(const RtmfpAddress& address) {
    if (address.family() != P2PAddress::kFamilyIPv6)
        return false;
    const uint8_t* bytes = address.addressBytes();
    return bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80;
}

// Every address of a concatenated list; false when one does not parse.
bool readAddressList(const uint8_t* at, const uint8_t* end, std::vector<RtmfpAddress>* out) {
    while (at < end) {
        RtmfpAddress address;
        const int read = address.fromWire(at, end);
        if (read <= 0)
            return false;
        at += read;
        out->push_back(address);
    }
    return true;
}

}  // namespace

bool GroupNeighbor::openMembershipFlow(RecvFlow* incoming) {
    if (m_membershipOpened)
        return m_membershipOut != nullptr;
    m_membershipOpened = true;
    GroupManager* manager = m_group->getManager();
    SendFlow* flow = manager->openGroupFlow(GroupManager::kCodeMembership, incoming,
                                            incoming ? nullptr : &m_discriminator, kGroupFlowCapacity, 3);
    if (!flow) {
        close();
        return false;
    }
    m_membershipOut = flow;
    flow->setListener(manager);
    flow->setKind(GroupManager::kMembership);
    flow->setContext(this);
    manager->mapNeighbor(this, flow);
    if (!incoming) {
        if (PeerRecord* record = m_group->getPeerRecord(m_discriminator, false)) {
            std::vector<RtmfpAddress> direct, relayed;
            for (const RtmfpAddress& address : record->knownAddresses)
                (address.origin() == 3 ? relayed : direct).push_back(address);
            if (!direct.empty())
                flow->addCandidateAddresses(direct, 0, 0);
            if (!relayed.empty())
                flow->addCandidateAddresses(relayed, kRelayCandidateDelay, 0);
        }
    }
    m_joinTimer.start(m_group->getInstance(), kJoinTimeout, onJoinTimeout, this);
    flow->requestWritable();
    return true;
}

void GroupNeighbor::onJoinTimeout(P2PCallbackTimer*, uint32_t, void* context) {
    auto* neighbor = static_cast<GroupNeighbor*>(context);
    neighbor->m_joinTimer.fired();
    if (!neighbor->isJoined())
        neighbor->close();
}

bool GroupNeighbor::attachMembershipIn(RecvFlow* flow) {
    if (m_membershipIn || isClosing())
        return false;
    m_membershipIn = flow;
    retain(flow);
    flow->setKind(GroupManager::kMembership);
    flow->setContext(this);
    if (!openMembershipFlow(flow))
        return false;
    // The ready message waits for this flow.
    if (m_membershipOut)
        m_membershipOut->requestWritable();
    return true;
}

bool GroupNeighbor::checkJoined() {
    if (!isJoined() && m_membershipOut && m_membershipIn && (m_flags & kJoinRequestSent) && !isClosing()) {
        m_flags |= kJoined;
        onJoined();
    }
    return isJoined();
}

void GroupNeighbor::onJoined() {
    m_joinTime = m_group->nowSeconds();
    m_lastKeepalive = m_joinTime;
    m_joinTimer.cancel();
    retain(this);
    m_group->onNeighborJoined(this);
    if (!isClosing())
        sendPeerExchange(false);
    if (!isClosing() && (!m_group->wantSet().isEmpty() || !m_group->heldSet().isEmpty()))
        openReplicationFlow();
    release(this);
}

bool GroupNeighbor::writeMembership(const void* bytes, uint32_t length) {
    return m_membershipOut && m_membershipOut->write(bytes, length);
}

bool GroupNeighbor::sendJoinRequest() {
    std::string message(1, char(kJoinRequest));
    appendMembershipOption(&message, 0, m_group->groupId());
    if (m_group->hasKey()) {
        uint8_t nonce[32];
        uint8_t proof[P2PSha256::kDigestSize];
        const std::string& key = m_group->groupKey();
        if (m_membershipOut->getFarNonce(nonce, sizeof nonce) != sizeof nonce ||
            !m_group->getInstance()->getCrypto()->hmac(reinterpret_cast<const uint8_t*>(key.data()),
                                                        uint32_t(key.size()), nonce, sizeof nonce, proof))
            return false;
        appendMembershipOption(&message, 1, std::string(reinterpret_cast<const char*>(proof), sizeof proof));
    }
    appendMembershipOption(&message, 3, m_discriminator);
    return writeMembership(message.data(), uint32_t(message.size()));
}

bool GroupNeighbor::sendReceiveMode() {
    const uint8_t mode = m_group->getReceiveMode() == Group::kNearest ? kModeNearest : kModeExact;
    return writeMembership(&mode, 1);
}

bool GroupNeighbor::onMembershipWritable() {
    if (isClosing())
        return false;
    if (!(m_flags & kJoinRequestSent)) {
        if (!sendJoinRequest()) {
            close();
            return false;
        }
        m_flags |= kJoinRequestSent;
    }
    if ((m_flags & kReadySent) || !m_membershipIn)
        return false;
    const uint8_t ready = kReady;
    m_flags |= kReadySent;
    if (!writeMembership(&ready, 1) || !sendReceiveMode())
        close();
    return false;
}

bool GroupNeighbor::sendPeerExchange(bool wantAnswer) {
    if (!isJoined() || !m_membershipOut)
        return false;
    std::string message(1, char(kPeerExchange));
    if (wantAnswer)
        appendMembershipOption(&message, 0, std::string());
    if (m_group->isOverConnected())
        appendMembershipOption(&message, 15, std::string());
    if (RtmfpSession* session = m_membershipOut->session()) {
        RtmfpAddress seen = session->farAddress();
        if (seen.isValid()) {
            seen.setOrigin(2);
            appendMembershipOption(&message, 13, seen.toWire());
        }
    }
    std::vector<RtmfpAddress> own;
    m_group->collectAddresses(&own);
    if (!own.empty()) {
        std::string list;
        for (const RtmfpAddress& address : own)
            list += address.toWire();
        appendMembershipOption(&message, 10, list);
    }
    message.push_back('\0');
    std::set<PeerRecord*, InCreationOrder> chosen;
    m_group->desiredNeighbors(&chosen, m_groupAddress, false);
    const uint32_t now = m_group->nowSeconds();
    // In creation order, so the message does not depend on pointer values.
    std::vector<PeerRecord*> entries(chosen.begin(), chosen.end());
    std::sort(entries.begin(), entries.end(),
              [](const PeerRecord* a, const PeerRecord* b) { return a->order < b->order; });
    for (PeerRecord* record : entries) {
        if (record->discriminator == m_discriminator)
            continue;
        appendMembershipVlu(&message, record->discriminator.size());
        message += record->discriminator;
        appendMembershipVlu(&message, int32_t(now - record->lastSeen) > 0 ? now - record->lastSeen : 0);
        std::string list;
        for (const RtmfpAddress& address : record->knownAddresses)
            if (!isLinkLocalV6(address))
                list += address.toWire();
        if (!list.empty())
            appendMembershipOption(&message, 10, list);
        message.push_back('\0');
    }
    return writeMembership(message.data(), uint32_t(message.size()));
}

void GroupNeighbor::onMembershipMessage(const uint8_t* bytes, uint32_t length) {
    if (!(m_flags & kJoinRequestSent) || isClosing())
        return;
    retain(this);
    checkJoined();
    if (PeerRecord* record = m_group->getPeerRecord(m_discriminator, true))
        m_group->markSeen(record, m_group->nowSeconds());
    if (length && isJoined() && !isClosing()) {
        switch (bytes[0]) {
        case kPeerExchange:
            onPeerExchange(bytes + 1, bytes + length);
            break;
        case kKeepalive:
            onKeepalive();
            break;
        case kModeExact:
            m_flags &= uint16_t(~kNearestMode);
            m_group->updateCoverage();
            break;
        case kModeNearest:
            m_flags |= kNearestMode;
            m_group->updateCoverage();
            break;
        default:
            break;
        }
    }
    release(this);
}

void GroupNeighbor::onPeerExchange(const uint8_t* at, const uint8_t* end) {
    std::vector<RtmfpAddress> addresses;
    if (RtmfpSession* session = m_membershipOut ? m_membershipOut->session() : nullptr) {
        RtmfpAddress seen = session->farAddress();
        if (seen.isValid()) {
            seen.setOrigin(2);
            addresses.push_back(seen);
        }
    }
    m_flags &= uint16_t(~kOverConnected);
    bool listGiven = false;
    bool answer = false;
    P2POptionReader reader(at, uint32_t(end - at));
    P2POption option;
    for (;;) {
        const int read = reader.next(&option);
        if (read <= 0)
            return;  // a list without its end marker is malformed
        if (option.marker)
            break;
        if (option.type == 13) {
            RtmfpAddress observed;
            const int used = observed.fromWire(option.value, option.value + option.length);
            if (used <= 0)
                return;
            observed.setOrigin(2);
            m_observedAddress = observed;
            m_hasObserved = true;
        } else if (option.type == 15) {
            m_flags |= kOverConnected;
        } else if (option.type == 10) {
            std::vector<RtmfpAddress> listed;
            if (!readAddressList(option.value, option.value + option.length, &listed))
                return;
            listGiven = true;
            for (const RtmfpAddress& address : listed)
                if (addresses.size() < kMostAddresses)
                    addresses.push_back(address);
        } else if (option.type == 0) {
            answer = true;
        }
    }
    if (PeerRecord* record = m_group->getPeerRecord(m_discriminator, true))
        m_group->setKnownAddresses(record, addresses, listGiven);
    at = reader.position();
    const uint32_t now = m_group->nowSeconds();
    const uint32_t lifetime = m_group->peerLifetimeSeconds();
    while (at < end) {
        uint32_t idLength = 0;
        int read = vluRead32(at, &idLength, end);
        if (!read)
            return;
        at += read;
        if (idLength > uint64_t(end - at))
            return;
        const std::string peerId(reinterpret_cast<const char*>(at), idLength);
        at += idLength;
        uint64_t age = 0;
        read = vluRead(at, &age, end);
        if (!read)
            return;
        at += read;
        std::vector<RtmfpAddress> peerAddresses;
        P2POptionReader entry(at, uint32_t(end - at));
        for (;;) {
            const int got = entry.next(&option);
            if (got <= 0)
                return;
            if (option.marker)
                break;
            if (option.type != 10)
                continue;
            std::vector<RtmfpAddress> listed;
            if (!readAddressList(option.value, option.value + option.length, &listed))
                return;
            for (const RtmfpAddress& address : listed)
                if (!isLinkLocalV6(address) && peerAddresses.size() < kMostAddresses)
                    peerAddresses.push_back(address);
        }
        at = entry.position();
        if (age > lifetime || peerId.empty())
            continue;
        PeerRecord* record = m_group->getPeerRecord(peerId, true);
        if (!record)
            continue;
        const uint32_t heard = now - uint32_t(age + 1);
        if (m_group->markSeen(record, heard) && !peerAddresses.empty())
            m_group->setKnownAddresses(record, peerAddresses, true);
    }
    if (answer)
        sendPeerExchange(false);
    m_group->onPeerExchangeReceived();
}

void GroupNeighbor::onKeepalive() {
    if (m_group->nowSeconds() - m_joinTime < kSettledSeconds)
        return;
    std::set<PeerRecord*, InCreationOrder> desired;
    PeerRecord* record = m_group->getPeerRecord(m_discriminator, false);
    if (!m_group->desiredNeighbors(&desired, m_group->getOwnGroupAddress(), false) || !record ||
        !desired.count(record))
        close();
}

SendFlow* GroupNeighbor::openDataFlow(int32_t code, uint32_t kind, int priority) {
    if (!m_membershipIn)
        return nullptr;
    GroupManager* manager = m_group->getManager();
    SendFlow* flow = manager->openGroupFlow(code, m_membershipIn, nullptr, kGroupFlowCapacity, priority);
    if (!flow)
        return nullptr;
    flow->setReturnAssociation(m_membershipIn);
    flow->setListener(manager);
    flow->setKind(kind);
    flow->setContext(this);
    return flow;
}

bool GroupNeighbor::sendRouted(const uint8_t* bytes, uint32_t length, const MessageLimits* limits) {
    if (!isJoined() || isClosing() || !m_membershipIn)
        return false;
    if (!m_routingOut) {
        m_routingOut = openDataFlow(GroupManager::kCodeRouting, GroupManager::kRouting, 2);
        if (!m_routingOut) {
            close();
            return false;
        }
    }
    return m_routingOut->write(bytes, length, limits);
}

void GroupNeighbor::onRoutedMessage(const uint8_t* bytes, uint32_t length) {
    m_group->deliverRouted(m_groupAddress, bytes, length);
}

void GroupNeighbor::onPartnerFlowMessage(RecvFlow* flow, const uint8_t* bytes, uint32_t length) {
    if (!m_partnerIn.count(flow))
        return;
    m_partnerIn.erase(flow);
    retain(this);
    MulticastStream* stream = isClosing() ? nullptr : m_group->streamFromMetadata(bytes, length);
    MulticastPartner* partner = stream && !stream->isClosed() ? stream->partnerFor(this, true) : nullptr;
    if (partner)
        stream->attachControlIn(partner, flow);
    else
        flow->close();
    release(flow);
    release(this);
}

bool GroupNeighbor::attachIncomingFlow(RecvFlow* flow) {
    if (!isJoined() || isClosing())
        return false;
    switch (flow->getKind()) {
    case GroupManager::kRouting:
        if (!flow->accept(kDataWindow, this, RecvFlow::kOrdered))
            return false;
        retain(flow);
        m_routingIn.insert(flow);
        return true;
    case GroupManager::kReplication:
        if (m_replicationIn || !flow->accept(kDataWindow, this, RecvFlow::kOrdered))
            return false;
        flow->setRateWindow(30000);
        retain(flow);
        m_replicationIn = flow;
        return true;
    case GroupManager::kPostControl:
    case GroupManager::kPostData: {
        RecvFlow** slot = flow->getKind() == GroupManager::kPostControl ? &m_postControlIn : &m_postDataIn;
        if (*slot)
            return false;
        const int mode = flow->getKind() == GroupManager::kPostData ? RecvFlow::kUnordered : RecvFlow::kOrdered;
        if (!flow->accept(kDataWindow, this, mode))
            return false;
        retain(flow);
        *slot = flow;
        return true;
    }
    case GroupManager::kPartnerIn:
        if (!flow->accept(kMembershipWindow, this, RecvFlow::kOrdered))
            return false;
        retain(flow);
        m_partnerIn.insert(flow);
        return true;
    default:
        return false;
    }
}

void GroupNeighbor::onRecvFlowClosed(RecvFlow* flow) {
    if (flow->getKind() == GroupManager::kRouting) {
        if (m_routingIn.erase(flow))
            release(flow);
        return;
    }
    if (flow->getKind() == GroupManager::kPartnerIn) {
        if (m_partnerIn.erase(flow))
            release(flow);
        return;
    }
    if (flow->getKind() == GroupManager::kReplication) {
        onReplicationInClosed();
        return;
    }
    close();
}

void GroupNeighbor::onSendFlowClosed(SendFlow*) {
    close();
}
