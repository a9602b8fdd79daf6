// A neighbour's half of object replication: the messages of the
// replication flow (have, interest, choke, requests and objects), the
// fetch scheduler that picks what to ask this neighbour for, and serving
// the neighbour's requests one at a time through the application.
#include <vector>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupManager.h"
#include "net/p2p/group/GroupNeighbor.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/support/Vlu.h"

namespace {

constexpr double kLeastDrainRate = 128;

void appendReplicationVlu(std::string* out, uint64_t value) {
    uint8_t bytes[10];
    out->append(reinterpret_cast<const char*>(bytes), size_t(vluWrite(value, bytes)));
}

std::vector<std::pair<uint64_t, uint64_t>> rangesOf(const P2PRangeSet& set) {
    std::vector<std::pair<uint64_t, uint64_t>> out;
    set.forEachRange(
        [](uint64_t start, uint64_t end, void* context) {
            static_cast<std::vector<std::pair<uint64_t, uint64_t>>*>(context)->push_back({start, end});
            return 1;
        },
        &out);
    return out;
}

// The full description: every range, the first from 0.
std::string fullHeldDescription(const P2PRangeSet& held) {
    std::string out;
    bool first = true;
    uint64_t previousEnd = 0;
    for (const auto& range : rangesOf(held)) {
        if (first)
            appendReplicationVlu(&out, range.first);
        else
            appendReplicationVlu(&out, range.first - previousEnd - 2);
        appendReplicationVlu(&out, range.second - range.first);
        previousEnd = range.second;
        first = false;
    }
    return out;
}

}  // namespace

bool GroupNeighbor::readHeldDescription(const uint8_t* at, const uint8_t* end, P2PRangeSet* out) {
    uint64_t start = 0;
    int read = vluRead(at, &start, end);
    if (!read)
        return false;
    at += read;
    if (at == end) {
        out->addValue(start);
        return true;
    }
    for (;;) {
        uint64_t extra = 0;
        read = vluRead(at, &extra, end);
        if (!read || extra > UINT64_MAX - start)
            return false;
        at += read;
        const uint64_t rangeEnd = start + extra;
        out->addRange(start, rangeEnd);
        if (at == end)
            return true;
        uint64_t gap = 0;
        read = vluRead(at, &gap, end);
        // The next range would start past the last index.
        if (!read || rangeEnd > UINT64_MAX - 2 || gap > UINT64_MAX - 2 - rangeEnd)
            return false;
        at += read;
        start = rangeEnd + 2 + gap;
        if (at == end)
            return false;
    }
}

bool GroupNeighbor::writeReplication(const std::string& message) {
    return m_replicationOut && m_replicationOut->write(message.data(), uint32_t(message.size()));
}

bool GroupNeighbor::openReplicationFlow() {
    if (m_replicationOut)
        return true;
    m_replicationOut = openDataFlow(GroupManager::kCodeReplication, GroupManager::kReplication, 0);
    if (!m_replicationOut)
        return false;
    writeReplication(std::string(1, char(kHave)) + fullHeldDescription(m_group->heldSet()));
    // What the neighbour said it holds may already meet what we want.
    P2PRangeSet common;
    common.addSet(&m_peerHeld);
    common.intersectWith(&m_group->wantSet());
    if (!common.isEmpty())
        m_flags |= kInterested;
    if (m_flags & kInterested)
        writeReplication(std::string(1, char(kInterestedMessage)));
    return true;
}

void GroupNeighbor::notifyHeldChange(uint64_t first, uint64_t last, bool added) {
    if (!m_replicationOut) {
        openReplicationFlow();
        return;
    }
    std::string message(1, char(added ? kHave : kHaveNot));
    appendReplicationVlu(&message, first);
    if (last != first)
        appendReplicationVlu(&message, last - first);
    writeReplication(message);
}

void GroupNeighbor::notifyWantChange(bool added) {
    if (!m_replicationOut) {
        openReplicationFlow();
        return;
    }
    if (added != bool(m_flags & kInterested))
        updateInterest();
}

void GroupNeighbor::updateInterest() {
    P2PRangeSet common;
    common.addSet(&m_peerHeld);
    common.intersectWith(&m_group->wantSet());
    const bool interested = !common.isEmpty();
    if (interested == bool(m_flags & kInterested))
        return;
    if (interested)
        m_flags |= kInterested;
    else
        m_flags &= uint16_t(~kInterested);
    if (!m_replicationOut)
        openReplicationFlow();  // sends the interest with the full description
    else
        writeReplication(std::string(1, char(interested ? kInterestedMessage : kNotInterested)));
}

void GroupNeighbor::unchoke() {
    if (m_flags & kUnchoked)
        return;
    if (m_replicationOut || openReplicationFlow())
        writeReplication(std::string(1, char(kUnchoke)));
    m_flags |= kUnchoked;
    m_notAvailableCount = 0;
}

void GroupNeighbor::choke() {
    if (!(m_flags & kUnchoked))
        return;
    writeReplication(std::string(1, char(kChoke)));
    m_flags &= uint16_t(~kUnchoked);
    std::vector<P2PObject*> queue;
    queue.swap(m_requestQueue);
    for (P2PObject* object : queue) {
        auto* request = static_cast<Group::Request*>(object);
        std::string message(1, char(kObjectNotAvailable));
        appendReplicationVlu(&message, request->index);
        writeReplication(message);
        release(request);
    }
}

void GroupNeighbor::sendObject(uint64_t index, const uint8_t* bytes, uint32_t length) {
    std::string message(1, char(kObject));
    appendReplicationVlu(&message, index);
    message.append(reinterpret_cast<const char*>(bytes), length);
    writeReplication(message);
    m_flags &= uint16_t(~kRequestWithApplication);
    if (m_replicationOut)
        m_replicationOut->requestWritable();
}

void GroupNeighbor::sendNotAvailable(uint64_t index) {
    if (m_replicationOut) {
        std::string message(1, char(kObjectNotAvailable));
        appendReplicationVlu(&message, index);
        writeReplication(message);
    }
    if (++m_notAvailableCount == 3)
        choke();
    m_flags &= uint16_t(~kRequestWithApplication);
    if (m_replicationOut)
        m_replicationOut->requestWritable();
}

bool GroupNeighbor::onReplicationWritable() {
    if (m_requestQueue.empty()) {
        m_flags &= uint16_t(~kRequestWithApplication);
        return false;
    }
    auto* request = static_cast<Group::Request*>(m_requestQueue.front());
    m_requestQueue.erase(m_requestQueue.begin());
    m_group->serveRequest(request);
    const bool answered = request->answered;
    release(request);
    if (answered)
        m_flags &= uint16_t(~kRequestWithApplication);
    else
        m_flags |= kRequestWithApplication;
    return answered;
}

void GroupNeighbor::onReplicationMessage(const uint8_t* bytes, uint32_t length) {
    if (!length)
        return;
    const uint8_t* end = bytes + length;
    // A closing neighbour still takes the answers it waits for.
    if (isClosing() && bytes[0] != kObject && bytes[0] != kObjectNotAvailable)
        return;
    retain(this);
    uint64_t index = 0;
    switch (bytes[0]) {
    case kHave:
    case kHaveNot: {
        P2PRangeSet described;
        readHeldDescription(bytes + 1, end, &described);
        const bool have = bytes[0] == kHave;
        if (have)
            m_peerHeld.addSet(&described);
        else
            m_peerHeld.subtractSet(&described);
        if (have != bool(m_flags & kInterested))
            updateInterest();
        runFetchScheduler();
        break;
    }
    case kInterestedMessage:
        m_flags |= kNeighborInterested;
        break;
    case kNotInterested:
        m_flags &= uint16_t(~kNeighborInterested);
        break;
    case kChoke:
        m_flags &= uint16_t(~kUnchokedByNeighbor);
        break;
    case kUnchoke:
        m_flags |= kUnchokedByNeighbor;
        runFetchScheduler();
        break;
    case kObject: {
        const int read = vluRead(bytes + 1, &index, end);
        if (read && m_outstanding.contains(index)) {
            m_outstanding.removeValue(index);
            const uint8_t* object = bytes + 1 + read;
            m_group->objectReceived(index, object, uint32_t(end - object));
            runFetchScheduler();
        }
        break;
    }
    case kObjectNotAvailable:
        if (vluRead(bytes + 1, &index, end) && m_outstanding.contains(index)) {
            m_outstanding.removeValue(index);
            m_group->fetchFailed(index, this);
        }
        break;
    case kObjectRequest:
        if (!vluRead(bytes + 1, &index, end))
            break;
        if (!(m_flags & kUnchoked)) {
            sendNotAvailable(index);
            break;
        }
        {
            auto* request = new Group::Request;
            request->neighbor = this;
            retain(this);
            request->index = index;
            m_requestQueue.push_back(request);
        }
        if (!(m_flags & kRequestWithApplication) && m_replicationOut)
            m_replicationOut->requestWritable();
        break;
    default:
        break;
    }
    release(this);
}

void GroupNeighbor::runFetchScheduler() {
    if (!(m_flags & kUnchokedByNeighbor) || !m_replicationOut || !(m_flags & kInterested) || isClosing() ||
        m_outstanding.valueCount() >= kMostOutstanding)
        return;
    retain(this);
    m_group->refreshAvailability();
    P2PRangeSet candidates;
    candidates.addSet(&m_group->wantSet());
    candidates.subtractSet(&m_group->requestedSet());
    candidates.intersectWith(&m_peerHeld);
    while (!candidates.isEmpty() && m_outstanding.valueCount() < kMostOutstanding && !m_group->isClosed() &&
           (m_flags & kInterested) && !isClosing()) {
        uint64_t index = candidates.lowest();
        if (m_group->getReplicationStrategy() == Group::kHighestFirst) {
            index = candidates.highest();
        } else if (m_group->getReplicationStrategy() == Group::kRarestFirst) {
            P2PList pieces(retainIfNotNull, release);
            m_group->availability().countsOver(&candidates, &pieces);
            uint32_t fewest = UINT32_MAX;
            for (int at = pieces.next(0); at > 0; at = pieces.next(at)) {
                const auto* piece = static_cast<const P2PCountedRange*>(pieces.objectAt(at));
                if (piece->count < fewest) {
                    fewest = piece->count;
                    index = piece->start;
                }
            }
        }
        if (m_group->getDelegate()->onFetchSend(m_group, m_group->getDelegateContext(), index)) {
            std::string message(1, char(kObjectRequest));
            appendReplicationVlu(&message, index);
            writeReplication(message);
            m_outstanding.addValue(index);
            m_group->requestedSetForUpdate().addValue(index);
        } else {
            m_group->setWanted(index, index, false);
        }
        candidates.removeValue(index);
    }
    release(this);
}

void GroupNeighbor::failOutstanding() {
    std::vector<uint64_t> indices;
    m_outstanding.forEachValue(
        [](uint64_t value, void* context) {
            static_cast<std::vector<uint64_t>*>(context)->push_back(value);
            return 1;
        },
        &indices);
    m_outstanding.removeAll();
    for (uint64_t index : indices)
        m_group->fetchFailed(index, this);
}

void GroupNeighbor::onReplicationInClosed() {
    // Closing can let go of the group's last hold on this neighbour.
    retain(this);
    close();
    m_flags &= uint16_t(~kUnchokedByNeighbor);
    if (!m_drainTimer.running())
        failOutstanding();
    release(this);
}

void GroupNeighbor::onDrainTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* neighbor = static_cast<GroupNeighbor*>(context);
    neighbor->m_drainTimer.fired();
    RecvFlow* in = neighbor->m_replicationIn;
    if (in && in->isOpen() && in->getRate() >= kLeastDrainRate && !neighbor->m_outstanding.isEmpty()) {
        neighbor->m_drainTimer.start(neighbor->m_group->getInstance(), kDrainPeriod, onDrainTimer, neighbor);
        return;
    }
    neighbor->finishDrain();
    neighbor->m_group->dropDraining(neighbor);
}

void GroupNeighbor::finishDrain() {
    m_drainTimer.cancel();
    if (m_replicationIn) {
        m_replicationIn->close();
        m_replicationIn->setContext(nullptr);
    }
    m_flags &= uint16_t(~kUnchokedByNeighbor);
    failOutstanding();
}
