#include "net/p2p/group/Group.h"

#include <algorithm>

#include "net/p2p/group/GroupManager.h"
#include "net/p2p/group/GroupNeighbor.h"
#include "net/p2p/group/MulticastStream.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/support/P2PAlloc.h"

namespace {

GroupDelegate g_quietDelegate;

}  // namespace

P2PRingId ringFraction(int k) {
    uint32_t words[P2PRingId::kWords] = {};
    const int bit = 256 - k;
    words[P2PRingId::kWords - 1 - bit / 32] = 1u << (bit % 32);
    return P2PRingId(words);
}

PeerRecord::~PeerRecord() {
    release(neighbor);
}

void PeerRecord::setNeighbor(GroupNeighbor* value) {
    retainIfNotNull(value);
    release(neighbor);
    neighbor = value;
}

void PeerRecord::addKnownAddress(const RtmfpAddress& address) {
    for (const RtmfpAddress& known : knownAddresses)
        if (known == address)
            return;
    knownAddresses.push_back(address);
}

bool PeerRecord::inBackoff(uint32_t now) const {
    return !neighbor && backoffStart != 0 && int32_t(backoffStart + backoff - now) > 0;
}

Group::Group(RtmfpInstance* instance, GroupManager* manager, const std::string& groupId,
             const std::string* groupKey, GroupDelegate* delegate, void* context)
    : m_instance(instance),
      m_manager(manager),
      m_delegate(delegate ? delegate : &g_quietDelegate),
      m_context(context),
      m_groupId(groupId),
      m_groupKey(groupKey ? *groupKey : std::string()),
      m_hasKey(groupKey != nullptr) {
    m_coverageFrom.setMax();
    m_coverageTo.setMax();
}

Group::~Group() {
    closeStreams();
    clearPosts();
    clearReplication();
    m_topologyTimer.cancel();
    if (m_expiryTimer) {
        m_expiryTimer->cancel();
        release(m_expiryTimer);
    }
    for (auto& entry : m_neighbors)
        release(entry.second);
    for (auto& entry : m_peers)
        release(entry.second);
}

bool Group::start() {
    m_lastTopologyRun = m_instance->now();
    m_topologyTimer.start(m_instance, kTopologyPeriod, onTopologyTimer, this);
    m_expiryTimer = m_instance->createTimer(kPeerExpiryPeriod, kPeerExpiryPeriod, onExpiryTimer, this, false);
    if (!m_expiryTimer) {
        m_topologyTimer.cancel();
        return false;
    }
    updateCoverage();
    return m_topologyTimer.running();
}

void Group::close() {
    if (m_closed)
        return;
    m_closed = true;
    retain(this);
    std::vector<GroupNeighbor*> neighbors;
    for (auto& entry : m_neighbors) {
        retain(entry.second);
        neighbors.push_back(entry.second);
    }
    for (GroupNeighbor* neighbor : neighbors) {
        neighbor->close();
        release(neighbor);
    }
    m_topologyTimer.cancel();
    // Let go of the timer now: a handle may keep the closed group past
    // the instance whose timer list it sat in.
    if (m_expiryTimer) {
        m_expiryTimer->cancel();
        release(m_expiryTimer);
        m_expiryTimer = nullptr;
    }
    closeStreams();
    clearPosts();
    clearReplication();
    m_manager->removeGroup(this, m_groupId);
    release(this);
}

void Group::closeAndNotify() {
    if (m_closed)
        return;
    m_delegate->onClosed(this, m_context);
    close();
}

const P2PRingId& Group::getOwnGroupAddress() const {
    return m_manager->ownGroupAddress();
}

uint32_t Group::nowSeconds() const {
    return m_instance->uptime();
}

PeerRecord* Group::getPeerRecord(const std::string& discriminator, bool create) {
    auto found = m_peers.find(discriminator);
    if (found != m_peers.end())
        return found->second;
    if (!create)
        return nullptr;
    P2PRingId address;
    if (!m_instance->getCrypto()->addressOf(reinterpret_cast<const uint8_t*>(discriminator.data()),
                                            uint32_t(discriminator.size()), &address))
        return nullptr;
    auto* record = new PeerRecord(discriminator, address, nowSeconds(), m_nextRecordOrder++);
    m_peers[discriminator] = record;
    return record;
}

bool Group::markSeen(PeerRecord* record, uint32_t time) {
    if ((record->flags & PeerRecord::kSeenConfirmed) && int32_t(record->lastSeen - time) >= 0)
        return false;
    record->lastSeen = time;
    record->flags = uint8_t((record->flags | PeerRecord::kSeenConfirmed) & ~PeerRecord::kHint);
    return true;
}

void Group::setKnownAddresses(PeerRecord* record, const std::vector<RtmfpAddress>& addresses, bool replace) {
    if (replace)
        record->knownAddresses.clear();
    for (const RtmfpAddress& address : addresses)
        record->addKnownAddress(address);
}

bool Group::addPeer(const std::string& peerId, const std::vector<RtmfpAddress>& addresses, int mode) {
    if (m_closed)
        return false;
    PeerRecord* record = getPeerRecord(peerId, true);
    if (!record)
        return false;
    if (!record->neighbor && record->knownAddresses.empty())
        setKnownAddresses(record, addresses, false);
    if (!(record->flags & PeerRecord::kSeenConfirmed)) {
        if (mode == 2)
            record->flags |= PeerRecord::kHint;
        else
            record->flags &= uint8_t(~PeerRecord::kHint);
    }
    if (mode == 1)
        record->flags |= PeerRecord::kPinned;
    else
        record->flags &= uint8_t(~PeerRecord::kPinned);
    if (mode == 2)
        return true;
    GroupNeighbor* neighbor = ensureNeighbor(peerId);
    if (!neighbor)
        return false;
    if (SendFlow* out = neighbor->membershipOut())
        out->addCandidateAddresses(addresses, 0, 0);
    return true;
}

GroupNeighbor* Group::findNeighbor(const std::string& discriminator) const {
    auto found = m_neighbors.find(discriminator);
    return found == m_neighbors.end() ? nullptr : found->second;
}

GroupNeighbor* Group::ensureNeighbor(const std::string& discriminator) {
    if (GroupNeighbor* neighbor = findNeighbor(discriminator))
        return neighbor;
    if (m_closed)
        return nullptr;
    auto* neighbor = new GroupNeighbor(this, discriminator);
    m_neighbors[discriminator] = neighbor;
    if (!neighbor->openMembershipFlow(nullptr))
        return nullptr;  // the failed neighbour closed and left the map
    return neighbor;
}

bool Group::checkJoinProof(RecvFlow* flow, const uint8_t* proof, uint32_t length) const {
    if (!m_hasKey)
        return true;
    uint8_t nonce[32];
    if (!proof || length != P2PSha256::kDigestSize || flow->getNearNonce(nonce, sizeof nonce) != sizeof nonce)
        return false;
    uint8_t expected[P2PSha256::kDigestSize];
    if (!m_instance->getCrypto()->hmac(reinterpret_cast<const uint8_t*>(m_groupKey.data()),
                                       uint32_t(m_groupKey.size()), nonce, sizeof nonce, expected))
        return false;
    uint8_t difference = 0;
    for (uint32_t i = 0; i < length; ++i)
        difference |= uint8_t(expected[i] ^ proof[i]);
    return difference == 0;
}

bool Group::attachIncomingMembership(RecvFlow* flow, bool targetMatched) {
    if (m_closed)
        return false;
    // The far end's discriminator names the neighbour.
    std::string discriminator;
    {
        P2PCertificate* identity = flow->getPeerIdentity();
        if (!identity)
            return false;
        uint8_t* bytes = nullptr;
        uint32_t length = 0;
        const int ok = m_instance->getCrypto()->fingerprintDiscriminator(identity, &bytes, &length);
        m_instance->getCrypto()->releaseCertificate(identity);
        if (!ok || !bytes)
            return false;
        discriminator.assign(reinterpret_cast<const char*>(bytes), length);
        p2pFree(bytes);
    }
    GroupNeighbor* neighbor = findNeighbor(discriminator);
    if (!neighbor) {
        neighbor = new GroupNeighbor(this, discriminator);
        m_neighbors[discriminator] = neighbor;
        if (!targetMatched)
            return neighbor->openMembershipFlow(flow);
        return neighbor->attachMembershipIn(flow);
    }
    if (!targetMatched)
        return true;
    return neighbor->attachMembershipIn(flow);
}

void Group::onNeighborJoined(GroupNeighbor* neighbor) {
    PeerRecord* record = getPeerRecord(neighbor->discriminator(), true);
    if (!record)
        return;
    const uint32_t now = nowSeconds();
    record->backoff = PeerRecord::kFirstBackoff;
    record->lastConnected = now;
    if (int32_t(record->lastSeen - now) < 0 || !(record->flags & PeerRecord::kSeenConfirmed)) {
        record->lastSeen = now;
        record->flags |= PeerRecord::kSeenConfirmed;
    }
    record->flags = uint8_t((record->flags & ~PeerRecord::kHint) | PeerRecord::kConnected);
    record->setNeighbor(neighbor);
    const P2PRingId& own = getOwnGroupAddress();
    auto at = m_ring.begin();
    while (at != m_ring.end() && !ringWithin(neighbor->groupAddress(), own, (*at)->groupAddress()))
        ++at;
    m_ring.insert(at, neighbor);
    m_fetchList.push_back(neighbor);
    m_announceList.push_back(neighbor);
    if (!m_closed)
        m_delegate->onNeighborConnected(this, m_context, neighbor->groupAddress(), neighbor->discriminator());
    std::vector<MulticastStream*> streams;
    for (auto& entry : m_streams)
        streams.push_back(entry.second);
    for (MulticastStream* stream : streams)
        if (stream->isStarted())
            stream->partnerFor(neighbor, true);
    updateCoverage();
}

void Group::onNeighborLeft(GroupNeighbor* neighbor, const std::string& discriminator, bool wasJoined) {
    auto found = m_neighbors.find(discriminator);
    if (found == m_neighbors.end() || found->second != neighbor)
        return;
    m_neighbors.erase(found);
    if (PeerRecord* record = getPeerRecord(discriminator, false)) {
        if (record->neighbor == neighbor)
            record->setNeighbor(nullptr);
        record->flags &= uint8_t(~PeerRecord::kConnected);
        if (!wasJoined) {
            record->backoff = std::min<uint32_t>(record->backoff * 2, PeerRecord::kLongestBackoff);
            record->backoffStart = nowSeconds();
        }
    }
    std::vector<MulticastStream*> streams;
    for (auto& entry : m_streams)
        streams.push_back(entry.second);
    for (MulticastStream* stream : streams)
        if (MulticastPartner* partner = stream->partnerFor(neighbor, false))
            stream->closePartner(partner);
    // Only a joined neighbour is in these lists; a neighbour never leaves
    // a pointer behind.
    for (auto* list : {&m_ring, &m_fetchList, &m_announceList})
        list->erase(std::remove(list->begin(), list->end(), neighbor), list->end());
    if (wasJoined && !m_closed)
        m_delegate->onNeighborDisconnected(this, m_context, neighbor->groupAddress(), discriminator);
    updateCoverage();
    release(neighbor);
}

void Group::updateCoverage() {
    const P2PRingId& own = getOwnGroupAddress();
    P2PRingId from, to;
    if (m_receiveMode == kExact) {
        from.assign(own);
        to.assign(own);
    } else {
        GroupNeighbor* next = nullptr;
        GroupNeighbor* previous = nullptr;
        for (GroupNeighbor* neighbor : m_ring) {
            if (!(neighbor->flags() & GroupNeighbor::kNearestMode))
                continue;
            if (!next)
                next = neighbor;
            previous = neighbor;
        }
        if (!next) {
            P2PRingId half, one;
            half.setHalf();
            one.setOne();
            P2PRingId::add(own, half, from);
            P2PRingId::subtract(from, one, to);
        } else {
            P2PRingId gap, halfGap;
            P2PRingId::subtract(own, previous->groupAddress(), gap);
            P2PRingId::shiftRight1(gap, halfGap);
            P2PRingId::subtract(own, halfGap, from);
            P2PRingId::subtract(next->groupAddress(), own, gap);
            P2PRingId::shiftRight1(gap, halfGap);
            P2PRingId::add(own, halfGap, to);
        }
    }
    if (m_closed)
        return;
    if (P2PRingId::notEqual(from, m_coverageFrom) || P2PRingId::notEqual(to, m_coverageTo)) {
        m_coverageFrom.assign(from);
        m_coverageTo.assign(to);
        m_delegate->onCoverageChanged(this, m_context);
    }
}

void Group::getCoverage(P2PRingId* from, P2PRingId* to) const {
    from->assign(m_coverageFrom);
    to->assign(m_coverageTo);
}

void Group::setReceiveMode(int mode) {
    mode = mode == kExact ? kExact : kNearest;
    if (mode != m_receiveMode) {
        m_receiveMode = mode;
        for (GroupNeighbor* neighbor : m_ring)
            neighbor->sendReceiveMode();
    }
    updateCoverage();
}

double Group::estimatedMemberCount() const {
    const size_t n = m_ring.size();
    if (n <= 3)
        return double(n + 1);
    P2PRingId span;
    P2PRingId::subtract(m_ring[1]->groupAddress(), m_ring[n - 2]->groupAddress(), span);
    const double f = P2PRingId::toFraction(span);
    return f > 0 ? 4 / f + 1 : double(n + 1);
}

bool Group::findNearest(const P2PRingId& target, const P2PRingId& rangeFrom, const P2PRingId& rangeTo,
                        GroupNeighbor** next, bool* local) const {
    const P2PRingId& own = getOwnGroupAddress();
    P2PRingId best;
    best.setMax();
    *local = false;
    *next = nullptr;
    if (ringWithin(target, rangeFrom, rangeTo) && (m_receiveMode == kNearest || P2PRingId::equal(target, own))) {
        P2PRingId::distance(target, own, best);
        *local = true;
    }
    for (GroupNeighbor* neighbor : m_ring) {
        if (!ringWithin(neighbor->groupAddress(), rangeFrom, rangeTo))
            continue;
        P2PRingId d;
        P2PRingId::distance(target, neighbor->groupAddress(), d);
        if (P2PRingId::isZero(d) ||
            ((neighbor->flags() & GroupNeighbor::kNearestMode) && P2PRingId::less(d, best))) {
            *next = neighbor;
            best.assign(d);
        }
    }
    return *next || *local;
}

int Group::sendToNearest(const P2PRingId& target, const P2PRingId& rangeFrom, const P2PRingId& rangeTo,
                         const uint8_t* data, uint32_t length) {
    if (m_closed)
        return -2;
    GroupNeighbor* next = nullptr;
    bool local = false;
    if (!findNearest(target, rangeFrom, rangeTo, &next, &local))
        return -1;
    if (next)
        return next->sendRouted(data, length, nullptr) ? 0 : -2;
    m_delegate->onRoutedMessage(this, m_context, getOwnGroupAddress(), true, data, length);
    return 1;
}

int Group::sendToNeighbor(int mode, const uint8_t* data, uint32_t length) {
    if (m_closed)
        return -2;
    if (m_ring.empty())
        return -1;
    if (mode == 0)
        return m_ring.front()->sendRouted(data, length, nullptr) ? 0 : -2;
    if (mode == 1)
        return m_ring.back()->sendRouted(data, length, nullptr) ? 0 : -2;
    bool anyTook = false;
    const std::vector<GroupNeighbor*> ring = m_ring;
    for (GroupNeighbor* neighbor : ring)
        anyTook = neighbor->sendRouted(data, length, nullptr) || anyTook;
    return anyTook ? 0 : -1;
}

void Group::deliverRouted(const P2PRingId& fromAddress, const uint8_t* data, uint32_t length) {
    if (!m_closed)
        m_delegate->onRoutedMessage(this, m_context, fromAddress, false, data, length);
}

Group::Rates Group::statistics() const {
    Rates rates;
    auto rate = [](const Flow* flow) { return flow ? flow->getRate() : 0.0; };
    for (auto& entry : m_neighbors) {
        const GroupNeighbor* neighbor = entry.second;
        rates.routingSend += rate(neighbor->routingOut());
        for (const RecvFlow* flow : neighbor->routingIn())
            rates.routingReceive += rate(flow);
        rates.replicationSend += rate(neighbor->replicationOut());
        rates.replicationReceive += rate(neighbor->replicationIn());
        rates.postControlSend += rate(neighbor->postControlOut());
        rates.postDataSend += rate(neighbor->postDataOut());
        rates.postControlReceive += rate(neighbor->postControlIn());
        rates.postDataReceive += rate(neighbor->postDataIn());
    }
    return rates;
}

void Group::addLocalAddress(const RtmfpAddress& address) {
    for (const RtmfpAddress& known : m_localAddresses)
        if (known == address && known.origin() == address.origin())
            return;
    m_localAddresses.push_back(address);
}

void Group::collectAddresses(std::vector<RtmfpAddress>* out) const {
    auto add = [out](const RtmfpAddress& address) {
        for (const RtmfpAddress& known : *out)
            if (known == address)
                return;
        out->push_back(address);
    };
    for (GroupNeighbor* neighbor : m_ring)
        if (neighbor->hasObservedAddress())
            add(neighbor->observedAddress());
    for (const RtmfpAddress& address : m_localAddresses)
        add(address);
}

void Group::onExpiryTimer(P2PCallbackTimer* timer, uint32_t, void* context) {
    auto* group = static_cast<Group*>(context);
    if (group->m_closed) {
        timer->cancel();
        return;
    }
    group->expirePeers();
}

void Group::expirePeers() {
    std::vector<PeerRecord*> candidates;
    for (auto& entry : m_peers)
        if (!entry.second->neighbor)
            candidates.push_back(entry.second);
    std::stable_sort(candidates.begin(), candidates.end(), [](const PeerRecord* a, const PeerRecord* b) {
        if (a->lastSeen != b->lastSeen)
            return int32_t(a->lastSeen - b->lastSeen) < 0;
        return a->order < b->order;
    });
    const uint32_t cutoff = nowSeconds() - uint32_t((uint64_t(m_peerExpiry) + 999) / 1000);
    size_t extra = 0;
    if (candidates.size() >= 20 && candidates.size() >= 2 * m_neighbors.size())
        extra = candidates.size() / 8;
    size_t removed = 0;
    for (PeerRecord* record : candidates) {
        if (record->flags & PeerRecord::kPinned)
            continue;
        bool drop = int32_t(record->lastSeen - cutoff) < 0;
        if (!drop && removed < extra)
            drop = m_manager->randomUint() < GroupManager::kRandomMax / 4;
        if (!drop)
            continue;
        m_peers.erase(record->discriminator);
        release(record);
        ++removed;
    }
}
