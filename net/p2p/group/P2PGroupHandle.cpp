#include "net/p2p/group/P2PGroupHandle.h"

#include <vector>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/P2PGroup.h"
#include "net/p2p/group/P2PGroupListener.h"
#include "net/p2p/support/P2PRingId.h"

namespace {

int ringAddressDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

P2PGroupHandle::P2PGroupHandle(P2PGroup* group, void* owner, P2PGroupListener* listener, uint8_t flags)
    : m_group(static_cast<P2PGroup*>(retain(group))),
      m_owner(owner),
      m_listener(listener),
      m_flags(uint8_t((flags & (kMayPublish | kMayPost | kRoutingEnabled | kReplicationEnabled)) | kOpen)) {}

P2PGroupHandle::~P2PGroupHandle() {
    m_playTimeout.cancel();
    release(m_published);
    release(m_played);
    release(m_group);
}

void P2PGroupHandle::close() {
    if (!isOpen())
        return;
    m_flags &= uint8_t(~kOpen);
    retain(this);
    stopPublishing();
    stopPlaying();
    m_group->removeHandle(this);
    release(this);
}

bool P2PGroupHandle::post(const uint8_t* data, uint32_t length) {
    return isOpen() && mayPost() && m_group->post(data, length);
}

bool P2PGroupHandle::readRingAddress(const char* text, P2PRingId* out) {
    if (text == nullptr)
        return false;
    uint8_t bytes[32] = {};
    for (size_t i = 0; text[i] != 0 && i < 2 * sizeof bytes; ++i) {
        const int digit = ringAddressDigit(text[i]);
        if (digit < 0)
            return false;
        bytes[i / 2] |= uint8_t(i % 2 == 0 ? digit << 4 : digit);
    }
    out->fromBytes(bytes);
    return true;
}

int P2PGroupHandle::sendToNearest(const uint8_t* data, uint32_t length, const char* destination,
                                  const char* rangeFrom, const char* rangeTo) {
    if (!(m_flags & kRoutingEnabled) || !isOpen())
        return -2;
    P2PRingId target;
    P2PRingId from;
    P2PRingId to;
    if (!readRingAddress(destination, &target))
        return -2;
    if (rangeFrom == nullptr && rangeTo == nullptr) {
        from.setZero();
        to.setMax();
    } else if (!readRingAddress(rangeFrom, &from) || !readRingAddress(rangeTo, &to)) {
        return -2;
    }
    return m_group->core()->sendToNearest(target, from, to, data, length);
}

int P2PGroupHandle::sendToNeighbor(const uint8_t* data, uint32_t length, int direction) {
    if (!(m_flags & kRoutingEnabled) || !isOpen())
        return -2;
    return m_group->core()->sendToNeighbor(direction, data, length);
}

bool P2PGroupHandle::replicationAllowed() const {
    return (m_flags & kReplicationEnabled) && isOpen() && !m_group->isClosed();
}

bool P2PGroupHandle::changeHaveObjects(uint64_t first, uint64_t last, bool add) {
    if (!replicationAllowed())
        return false;
    m_group->core()->setHeld(first, last, add);
    return true;
}

bool P2PGroupHandle::changeWantObjects(uint64_t first, uint64_t last, bool add) {
    if (!replicationAllowed())
        return false;
    m_group->core()->setWanted(first, last, add);
    return true;
}

bool P2PGroupHandle::writeRequestedObject(uint32_t requestId, const uint8_t* data, uint32_t length) {
    if (!replicationAllowed())
        return false;
    m_group->core()->answerRequest(requestId, data, length);
    return true;
}

bool P2PGroupHandle::denyRequestedObject(uint32_t requestId) {
    if (!replicationAllowed())
        return false;
    m_group->core()->denyRequest(requestId);
    return true;
}

bool P2PGroupHandle::addNeighbor(const char* peerIdText, bool pinned) {
    return isOpen() && m_group->addNeighbor(peerIdText, pinned ? 1 : 0);
}

void P2PGroupHandle::deliverInitialState() {
    if (!isOpen() || (m_flags & kInitialStateDelivered))
        return;
    m_flags |= kInitialStateDelivered;
    // A copy: a listener may close the handle, and the group with it.
    const std::map<std::string, std::string> members = m_group->members();
    for (const auto& member : members) {
        if (!isOpen())
            return;
        m_listener->onNeighborConnect(this, m_owner, member.first.c_str(), member.second.c_str());
    }
    const std::vector<std::string> names = m_group->streamNames();
    for (const std::string& name : names) {
        if (!isOpen())
            return;
        m_listener->onStreamPublished(this, m_owner, name.c_str());
    }
}

void P2PGroupHandle::neighborConnect(const char* groupAddress, const char* peerId) {
    if (!isOpen())
        return;
    // The replay includes this neighbour: the group adds a member before it
    // tells the handles.
    if (!(m_flags & kInitialStateDelivered)) {
        deliverInitialState();
        return;
    }
    m_listener->onNeighborConnect(this, m_owner, groupAddress, peerId);
}

void P2PGroupHandle::neighborDisconnect(const char* groupAddress, const char* peerId) {
    if (isOpen())
        m_listener->onNeighborDisconnect(this, m_owner, groupAddress, peerId);
}

void P2PGroupHandle::localCoverage() {
    if (isOpen())
        m_listener->onLocalCoverage(this, m_owner);
}

void P2PGroupHandle::posting(const uint8_t* data, uint32_t length) {
    if (isOpen())
        m_listener->onPosting(this, m_owner, data, length);
}

void P2PGroupHandle::sendTo(const char* fromAddress, bool fromLocal, const uint8_t* data, uint32_t length) {
    if (isOpen())
        m_listener->onSendTo(this, m_owner, fromAddress, fromLocal, data, length);
}

void P2PGroupHandle::fetchSendNotify(uint64_t index) {
    if (isOpen())
        m_listener->onFetchSendNotify(this, m_owner, index);
}

void P2PGroupHandle::fetchFailed(uint64_t index) {
    if (isOpen())
        m_listener->onFetchFailed(this, m_owner, index);
}

void P2PGroupHandle::replicationRequest(uint64_t index, uint32_t requestId) {
    if (isOpen())
        m_listener->onReplicationRequest(this, m_owner, index, requestId);
}

void P2PGroupHandle::fetchResult(uint64_t index, const uint8_t* data, uint32_t length) {
    if (isOpen())
        m_listener->onFetchResult(this, m_owner, index, data, length);
}
