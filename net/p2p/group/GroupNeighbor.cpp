#include "net/p2p/group/GroupNeighbor.h"

#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupManager.h"
#include "net/p2p/group/PostRecord.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/session/P2PCryptoAdapter.h"

GroupNeighbor::GroupNeighbor(Group* group, const std::string& discriminator)
    : m_group(group), m_discriminator(discriminator) {
    group->getInstance()->getCrypto()->addressOf(reinterpret_cast<const uint8_t*>(discriminator.data()),
                                                 uint32_t(discriminator.size()), &m_groupAddress);
    m_lastKeepalive = m_joinTime = group->nowSeconds();
}

GroupNeighbor::~GroupNeighbor() {
    m_joinTimer.cancel();
    m_drainTimer.cancel();
    for (P2PObject* request : m_requestQueue)
        release(request);
    release(m_membershipOut);
    release(m_membershipIn);
    release(m_routingOut);
    for (RecvFlow* flow : m_routingIn)
        release(flow);
    for (RecvFlow* flow : m_partnerIn)
        release(flow);
    release(m_replicationOut);
    release(m_replicationIn);
    release(m_postControlOut);
    release(m_postControlIn);
    release(m_postDataOut);
    release(m_postDataIn);
    for (PostRecord* record : m_fetching)
        release(record);
    for (PostRecord* record : m_announce)
        release(record);
}

void GroupNeighbor::setUnchoked(bool unchoked) {
    if (unchoked)
        unchoke();
    else
        choke();
}

void GroupNeighbor::setNeighborInterested(bool interested) {
    if (interested)
        m_flags |= kNeighborInterested;
    else
        m_flags &= uint16_t(~kNeighborInterested);
}

void GroupNeighbor::setReplicationFlows(SendFlow* out, RecvFlow* in) {
    retainIfNotNull(out);
    release(m_replicationOut);
    m_replicationOut = out;
    retainIfNotNull(in);
    release(m_replicationIn);
    m_replicationIn = in;
}

void GroupNeighbor::sendKeepaliveIfDue() {
    const uint32_t now = m_group->nowSeconds();
    if (!isJoined() || now - m_lastKeepalive < kKeepaliveSeconds)
        return;
    const uint8_t message = kKeepalive;
    writeMembership(&message, 1);
    m_lastKeepalive = now;
}

void GroupNeighbor::closeIfSettled() {
    if (isJoined() && m_group->nowSeconds() - m_joinTime >= kSettledSeconds)
        close();
}

void GroupNeighbor::close() {
    if (m_flags & kClosing)
        return;
    m_flags |= kClosing;
    retain(this);
    m_joinTimer.cancel();
    // Closed flows still report to the manager; without a context they
    // no longer reach this neighbour, which may be gone by then.
    auto finish = [](Flow* flow) {
        if (flow) {
            flow->close();
            flow->setContext(nullptr);
        }
    };
    if (m_membershipOut)
        m_group->getManager()->unmapNeighbor(m_membershipOut);
    finish(m_membershipOut);
    finish(m_membershipIn);
    finish(m_routingOut);
    for (RecvFlow* flow : std::set<RecvFlow*, InCreationOrder>(m_routingIn))
        finish(flow);
    finish(m_replicationOut);
    for (P2PObject* request : m_requestQueue)
        release(request);
    m_requestQueue.clear();
    if (m_replicationIn && m_replicationIn->isOpen() && !m_outstanding.isEmpty() && !m_group->isClosed()) {
        // Answers already on their way may still come in; the group keeps
        // the neighbour meanwhile.
        m_group->holdDraining(this);
        m_drainTimer.start(m_group->getInstance(), kDrainPeriod, onDrainTimer, this);
    } else {
        finish(m_replicationIn);
        m_flags &= uint16_t(~kUnchokedByNeighbor);
        failOutstanding();
    }
    finish(m_postControlOut);
    finish(m_postControlIn);
    finish(m_postDataOut);
    finish(m_postDataIn);
    // Their holders are asked next, at once.
    while (!m_fetching.empty()) {
        PostRecord* record = *m_fetching.begin();
        m_fetching.erase(m_fetching.begin());
        if (record->fetchSource == this)
            record->fireFetch();
        release(record);
    }
    for (PostRecord* record : m_announce)
        release(record);
    m_announce.clear();
    for (RecvFlow* flow : std::set<RecvFlow*, InCreationOrder>(m_partnerIn))
        finish(flow);
    m_group->onNeighborLeft(this, m_discriminator, m_flags & kJoined);
    release(this);
}
