// A group's half of object replication: the held, wanted and requested
// index sets, the requests handed to the application, and the
// availability map that rarest-first fetching reads.
#include <algorithm>
#include <vector>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupNeighbor.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"

void GroupDelegate::onObjectRequest(Group* group, void* context, uint64_t index, uint32_t requestId) {
    (void)context, (void)index;
    group->denyRequest(requestId);
}

Group::Request::~Request() {
    release(neighbor);
}

void Group::holdDraining(GroupNeighbor* neighbor) {
    retain(neighbor);
    m_draining.push_back(neighbor);
}

void Group::dropDraining(GroupNeighbor* neighbor) {
    auto at = std::find(m_draining.begin(), m_draining.end(), neighbor);
    if (at == m_draining.end())
        return;
    m_draining.erase(at);
    release(neighbor);
}

void Group::clearReplication() {
    std::vector<GroupNeighbor*> draining;
    draining.swap(m_draining);
    for (GroupNeighbor* neighbor : draining) {
        neighbor->finishDrain();
        release(neighbor);
    }
    std::map<uint32_t, Request*> requests;
    requests.swap(m_requests);
    for (auto& entry : requests)
        release(entry.second);
}

void Group::runFetchSchedulers(GroupNeighbor* last) {
    const std::vector<GroupNeighbor*> ring = m_ring;
    for (GroupNeighbor* neighbor : ring)
        if (neighbor != last)
            neighbor->runFetchScheduler();
    if (last)
        last->runFetchScheduler();
}

void Group::setWanted(uint64_t first, uint64_t last, bool add) {
    if (first > last)
        return;
    if (add) {
        m_want.addRange(first, last);
        m_held.removeRange(first, last);
    } else {
        m_want.removeRange(first, last);
    }
    const std::vector<GroupNeighbor*> ring = m_ring;
    for (GroupNeighbor* neighbor : ring)
        neighbor->notifyWantChange(add);
    runFetchSchedulers(nullptr);
}

void Group::setHeld(uint64_t first, uint64_t last, bool add) {
    if (first > last)
        return;
    if (add) {
        m_held.addRange(first, last);
        m_want.removeRange(first, last);
    } else {
        m_held.removeRange(first, last);
    }
    const std::vector<GroupNeighbor*> ring = m_ring;
    for (GroupNeighbor* neighbor : ring)
        neighbor->notifyHeldChange(first, last, add);
}

void Group::objectReceived(uint64_t index, const uint8_t* data, uint32_t length) {
    if (!m_requested.contains(index))
        return;
    m_requested.removeValue(index);
    m_want.removeValue(index);
    if (!m_closed && !m_delegate->onObjectReceived(this, m_context, index, data, length))
        m_want.addValue(index);
}

void Group::fetchFailed(uint64_t index, GroupNeighbor* neighbor) {
    if (!m_requested.contains(index))
        return;
    m_requested.removeValue(index);
    if (!m_closed)
        m_delegate->onFetchFailed(this, m_context, index);
    runFetchSchedulers(neighbor);
}

void Group::serveRequest(Request* request) {
    if (m_closed)
        return;
    if (m_held.contains(request->index)) {
        const uint32_t id = m_nextRequestId++;
        retain(request);
        m_requests[id] = request;
        m_delegate->onObjectRequest(this, m_context, request->index, id);
        return;
    }
    request->answered = true;
    request->neighbor->sendNotAvailable(request->index);
}

void Group::answerRequest(uint32_t requestId, const uint8_t* data, uint32_t length) {
    auto found = m_requests.find(requestId);
    if (found == m_requests.end())
        return;
    Request* request = found->second;
    m_requests.erase(found);
    request->answered = true;
    request->neighbor->sendObject(request->index, data, length);
    release(request);
}

void Group::denyRequest(uint32_t requestId) {
    auto found = m_requests.find(requestId);
    if (found == m_requests.end())
        return;
    Request* request = found->second;
    m_requests.erase(found);
    request->answered = true;
    request->neighbor->sendNotAvailable(request->index);
    release(request);
}

void Group::setReplicationStrategy(int strategy) {
    m_strategy = strategy;
    refreshAvailability();
}

void Group::refreshAvailability() {
    if (m_strategy != kRarestFirst)
        return;
    const uint32_t now = m_instance->now();
    if (m_availabilityRefreshed && now - m_lastAvailabilityRefresh < kAvailabilityRefresh)
        return;
    m_availabilityRefreshed = true;
    m_lastAvailabilityRefresh = now;
    m_availability.removeAll();
    for (GroupNeighbor* neighbor : m_ring)
        m_availability.addCountedSet(&neighbor->peerHeldSet());
}
