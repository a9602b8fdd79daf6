// Topology upkeep of a group: the desired neighbours (nearest on both
// sides, fingers at halving distances, the quickest, a random share of
// the rest), the 15 s round that joins them and thins out the others,
// and the same choice made for another member's address, which a peer
// exchange recommends to it.
#include <algorithm>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupManager.h"
#include "net/p2p/group/GroupNeighbor.h"
#include "net/p2p/rtmfp/SendFlow.h"

namespace {

constexpr uint32_t kStaleSeconds = 300;

uint32_t latencyOf(const PeerRecord* record) {
    const SendFlow* out = record->neighbor ? record->neighbor->membershipOut() : nullptr;
    return out ? out->getSmoothedRtt() : UINT32_MAX;
}

bool reportsOverConnection(const PeerRecord* record) {
    return record->neighbor && (record->neighbor->flags() & GroupNeighbor::kOverConnected);
}

}  // namespace

bool Group::joined(const PeerRecord* record) const {
    return record->neighbor && record->neighbor->isJoined();
}

bool Group::usable(const PeerRecord* record) const {
    return !record->inBackoff(nowSeconds());
}

std::vector<PeerRecord*> Group::clockwiseFrom(const P2PRingId& t, std::vector<PeerRecord*> records) const {
    std::sort(records.begin(), records.end(),
              [](const PeerRecord* a, const PeerRecord* b) { return a->order < b->order; });
    std::stable_sort(records.begin(), records.end(), [&t](const PeerRecord* a, const PeerRecord* b) {
        // a first when b does not lie in [t, a]; ties (equal addresses)
        // keep their order.
        return !ringWithin(b->groupAddress, t, a->groupAddress);
    });
    return records;
}

PeerRecord* Group::nearestRecord(const P2PRingId& point, bool joinedOnly) const {
    PeerRecord* best = nullptr;
    P2PRingId bestDistance;
    for (auto& entry : m_peers) {
        PeerRecord* record = entry.second;
        if (!record->neighbor && (joinedOnly || !usable(record)))
            continue;
        P2PRingId d;
        P2PRingId::distance(point, record->groupAddress, d);
        if (!best || P2PRingId::less(d, bestDistance)) {
            best = record;
            bestDistance.assign(d);
        }
    }
    return best;
}

bool Group::desiredNeighbors(std::set<PeerRecord*, InCreationOrder>* out, const P2PRingId& target,
                             bool joinedOnly) {
    const bool own = P2PRingId::equal(target, getOwnGroupAddress());
    const uint32_t now = nowSeconds();
    auto stale = [&](const PeerRecord* record) {
        return !record->neighbor &&
               (int32_t(now - record->lastSeen) > int32_t(kStaleSeconds) || (record->flags & PeerRecord::kHint));
    };
    out->clear();
    std::vector<PeerRecord*> all;
    for (auto& entry : m_peers)
        all.push_back(entry.second);
    if (own)
        for (PeerRecord* record : all)
            if ((record->flags & PeerRecord::kPinned) && (joinedOnly ? joined(record) : usable(record)))
                out->insert(record);
    std::vector<PeerRecord*> candidates;
    for (PeerRecord* record : all)
        if (joinedOnly ? joined(record) : usable(record))
            candidates.push_back(record);
    candidates = clockwiseFrom(target, candidates);
    if (!own)
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(), stale), candidates.end());
    if (candidates.empty())
        return true;
    std::vector<PeerRecord*> kept = candidates;
    // The nearest three on each side.
    size_t front = 0;
    size_t taken = 0;
    for (; front < candidates.size() && taken < 3; ++front) {
        if (P2PRingId::equal(candidates[front]->groupAddress, target))
            continue;
        out->insert(candidates[front]);
        ++taken;
    }
    for (size_t i = 0; i < 3 && candidates.size() > front + i; ++i)
        out->insert(candidates[candidates.size() - 1 - i]);
    // Fingers.
    for (int k = 1; k <= 256; ++k) {
        P2PRingId point;
        P2PRingId::add(target, ringFraction(k), point);
        PeerRecord* record = nearestRecord(point, joinedOnly);
        if (!record || record == candidates.front())
            break;
        out->insert(record);
    }
    // The quickest joined neighbours.
    std::vector<PeerRecord*> byLatency;
    for (PeerRecord* record : all)
        if (joined(record))
            byLatency.push_back(record);
    std::sort(byLatency.begin(), byLatency.end(),
              [](const PeerRecord* a, const PeerRecord* b) { return a->order < b->order; });
    std::stable_sort(byLatency.begin(), byLatency.end(), [&target](const PeerRecord* a, const PeerRecord* b) {
        const uint32_t ra = latencyOf(a), rb = latencyOf(b);
        if (ra != rb)
            return ra < rb;
        P2PRingId da, db;
        P2PRingId::distance(target, a->groupAddress, da);
        P2PRingId::distance(target, b->groupAddress, db);
        return P2PRingId::less(db, da);
    });
    uint32_t quick = 0;
    for (PeerRecord* record : byLatency) {
        if (quick >= kRandomNeighbors)
            break;
        if (out->count(record))
            continue;
        if (reportsOverConnection(record) && !(own && m_manager->randomUnit() < 0.9))
            continue;
        out->insert(record);
        ++quick;
    }
    // A random share of the rest.
    kept.erase(std::remove_if(kept.begin(), kept.end(), stale), kept.end());
    const int64_t need = int64_t(kRandomNeighbors) - quick + 1;
    const int64_t n = int64_t(kept.size()) - int64_t(out->size());
    if (n > 0 && need > 0) {
        const double p = double(need) / double(n);
        int64_t added = 0;
        for (PeerRecord* record : kept) {
            if (added >= need)
                break;
            if (out->count(record) || reportsOverConnection(record))
                continue;
            if (m_manager->randomUnit() < p) {
                out->insert(record);
                ++added;
            }
        }
    }
    return true;
}

void Group::connectPass() {
    std::set<PeerRecord*, InCreationOrder> desired;
    if (!desiredNeighbors(&desired, getOwnGroupAddress(), false))
        return;
    // In creation order: the outcome must not depend on where records live.
    std::vector<PeerRecord*> ordered(desired.begin(), desired.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const PeerRecord* a, const PeerRecord* b) { return a->order < b->order; });
    std::vector<std::string> toJoin;
    for (PeerRecord* record : ordered)
        if (!record->neighbor && P2PRingId::notEqual(record->groupAddress, getOwnGroupAddress()))
            toJoin.push_back(record->discriminator);
    for (const std::string& discriminator : toJoin)
        ensureNeighbor(discriminator);
}

void Group::onPeerExchangeReceived() {
    if (++m_peerExchanges <= 2)
        connectPass();
}

void Group::onTopologyTimer(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* group = static_cast<Group*>(context);
    group->m_topologyTimer.fired();
    group->topologyRound(now);
}

void Group::topologyRound(uint32_t now) {
    if (m_closed)
        return;
    retain(this);
    const int64_t sinceLast = int64_t(m_lastTopologyRun) + kTopologyPeriod - int64_t(now);
    const uint32_t wait = uint32_t(std::max<int64_t>(0, std::min<int64_t>(kTopologyPeriod, sinceLast)));
    const uint32_t spread = uint32_t(m_manager->randomUnit() * kTopologyPeriod);
    m_topologyTimer.start(m_instance, wait + spread, onTopologyTimer, this);
    m_lastTopologyRun = now;
    connectPass();
    // A peer exchange asking for an answer to one random joined neighbour.
    if (!m_ring.empty() && !m_closed) {
        size_t n = size_t(m_manager->randomUnit() * double(m_ring.size()));
        for (auto& entry : m_neighbors) {
            if (!entry.second->isJoined())
                continue;
            if (n-- == 0) {
                entry.second->sendPeerExchange(true);
                break;
            }
        }
    }
    std::set<PeerRecord*, InCreationOrder> desired;
    if (!m_closed && desiredNeighbors(&desired, getOwnGroupAddress(), true)) {
        std::set<GroupNeighbor*, InCreationOrder> wanted;
        for (PeerRecord* record : desired)
            if (record->neighbor)
                wanted.insert(record->neighbor);
        pruneNeighbors(wanted);
    }
    release(this);
}

void Group::pruneNeighbors(const std::set<GroupNeighbor*, InCreationOrder>& desired) {
    const double count = double(m_neighbors.size());
    m_overConnected = count > 2.5 * double(desired.size());
    const double dropChance = count > 3.0 * double(desired.size()) ? 0.1 : 0.0;
    std::vector<GroupNeighbor*> others;
    for (auto& entry : m_neighbors)
        if (entry.second->isJoined() && !desired.count(entry.second)) {
            retain(entry.second);
            others.push_back(entry.second);
        }
    for (GroupNeighbor* neighbor : others) {
        if (m_manager->randomUnit() < dropChance)
            neighbor->closeIfSettled();
        else
            neighbor->sendKeepaliveIfDue();
        release(neighbor);
    }
}
