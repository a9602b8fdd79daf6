// GroupNeighbor: one neighbour of a group, a peer with which this node
// holds the group's flows over one RTMFP session. The record, keepalive
// and settled close are here (GroupNeighbor.cpp); the flows, the joining
// steps and the membership messages are NeighborMembership.cpp.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "net/p2p/rtmfp/OneShotTimer.h"
#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "net/p2p/support/P2PRangeSet.h"
#include "net/p2p/support/P2PRingId.h"

class Group;
class PostRecord;
class RecvFlow;
class SendFlow;
struct MessageLimits;

class GroupNeighbor : public P2PObject {
public:
    enum Flag : uint16_t {
        kJoined = 0x001,
        kClosing = 0x002,
        kJoinRequestSent = 0x004,
        kReadySent = 0x008,
        kOverConnected = 0x010,
        kNearestMode = 0x020,
        kInterested = 0x040,
        kNeighborInterested = 0x080,
        kUnchoked = 0x100,
        kUnchokedByNeighbor = 0x200,
        kRequestWithApplication = 0x400,
    };
    // Membership flow messages.
    enum Message : uint8_t {
        kJoinRequest = 0x01,
        kReady = 0x02,
        kPeerExchange = 0x0a,
        kKeepalive = 0x0c,
        kModeExact = 0x0e,
        kModeNearest = 0x0f,
    };
    static constexpr uint32_t kKeepaliveSeconds = 90;
    static constexpr uint32_t kSettledSeconds = 45;
    static constexpr uint32_t kJoinTimeout = 120000;
    static constexpr uint32_t kMembershipWindow = 130048;
    static constexpr uint32_t kDataWindow = 16776192;
    // Addresses of the neighbour itself and of each peer entry.
    static constexpr size_t kMostAddresses = 8;

    GroupNeighbor(Group* group, const std::string& discriminator);
    ~GroupNeighbor() override;

    Group* group() const { return m_group; }
    const std::string& discriminator() const { return m_discriminator; }
    const P2PRingId& groupAddress() const { return m_groupAddress; }
    uint16_t flags() const { return m_flags; }
    bool isJoined() const { return m_flags & kJoined; }
    bool isClosing() const { return m_flags & kClosing; }
    uint32_t joinTime() const { return m_joinTime; }
    uint32_t lastKeepalive() const { return m_lastKeepalive; }
    uint32_t servingKey() const { return m_servingKey; }
    void setServingKey(uint32_t key) { m_servingKey = key; }
    SendFlow* membershipOut() const { return m_membershipOut; }
    RecvFlow* membershipIn() const { return m_membershipIn; }
    SendFlow* routingOut() const { return m_routingOut; }
    const std::set<RecvFlow*, InCreationOrder>& routingIn() const { return m_routingIn; }
    SendFlow* replicationOut() const { return m_replicationOut; }
    RecvFlow* replicationIn() const { return m_replicationIn; }
    bool hasObservedAddress() const { return m_hasObserved; }
    const RtmfpAddress& observedAddress() const { return m_observedAddress; }
    // The unchoke choice of the manager's round.
    void setUnchoked(bool unchoked);
    void setNeighborInterested(bool interested);
    // Tests and statistics put flows whose rates rank neighbours.
    void setReplicationFlows(SendFlow* out, RecvFlow* in);

    void sendKeepaliveIfDue();
    void closeIfSettled();
    void close();

    // Flows and membership (NeighborMembership.cpp).
    bool openMembershipFlow(RecvFlow* incoming);
    bool attachMembershipIn(RecvFlow* flow);
    bool checkJoined();
    bool sendPeerExchange(bool wantAnswer);
    bool sendRouted(const uint8_t* bytes, uint32_t length, const MessageLimits* limits);
    bool sendReceiveMode();
    bool onMembershipWritable();
    void onMembershipMessage(const uint8_t* bytes, uint32_t length);
    void onRoutedMessage(const uint8_t* bytes, uint32_t length);
    // The first message of a partner's stream flow: the stream's description.
    void onPartnerFlowMessage(RecvFlow* flow, const uint8_t* bytes, uint32_t length);
    // By the flow's kind; false leaves the flow unaccepted.
    bool attachIncomingFlow(RecvFlow* flow);
    void onRecvFlowClosed(RecvFlow* flow);

    // Object replication, the neighbour's half (NeighborReplication.cpp).
    enum ReplicationMessage : uint8_t {
        kHave = 0x10,
        kHaveNot = 0x11,
        kInterestedMessage = 0x14,
        kNotInterested = 0x15,
        kChoke = 0x16,
        kUnchoke = 0x17,
        kObject = 0x18,
        kObjectNotAvailable = 0x19,
        kObjectRequest = 0x1a,
    };
    static constexpr uint64_t kMostOutstanding = 4;
    static constexpr uint32_t kDrainPeriod = 30000;
    bool openReplicationFlow();
    void onReplicationMessage(const uint8_t* bytes, uint32_t length);
    void notifyHeldChange(uint64_t first, uint64_t last, bool added);
    void notifyWantChange(bool added);
    void updateInterest();
    void unchoke();
    void choke();
    void sendObject(uint64_t index, const uint8_t* bytes, uint32_t length);
    void sendNotAvailable(uint64_t index);
    bool onReplicationWritable();
    void onReplicationInClosed();
    // Ends a close's wait for answers on the way: the incoming
    // replication flow closes and what is still outstanding fails.
    void finishDrain();
    void runFetchScheduler();
    const P2PRangeSet& peerHeldSet() const { return m_peerHeld; }
    const P2PRangeSet& outstandingSet() const { return m_outstanding; }
    size_t queuedRequests() const { return m_requestQueue.size(); }
    // The held-set description's reader: false when a VLU is cut short (the
    // ranges read before it stay applied).
    static bool readHeldDescription(const uint8_t* at, const uint8_t* end, P2PRangeSet* out);

    // Posting (NeighborPosting.cpp).
    enum PostMessage : uint8_t { kAnnounce = 0x30, kCancel = 0x39, kRequest = 0x3a, kNotAvailable = 0x3e };
    static constexpr uint32_t kPostIdSize = 8;
    static constexpr int32_t kRequestAbandon = 5000;
    bool openPostControlFlow();
    bool openPostDataFlow();
    void queueAnnouncement(PostRecord* record);
    uint32_t sendAnnouncements();
    bool requestPost(PostRecord* record);
    void forgetFetch(PostRecord* record);
    void onPostControlMessage(const uint8_t* bytes, uint32_t length);
    void onPostDataMessage(const uint8_t* bytes, uint32_t length);
    SendFlow* postControlOut() const { return m_postControlOut; }
    RecvFlow* postControlIn() const { return m_postControlIn; }
    RecvFlow* postDataIn() const { return m_postDataIn; }
    SendFlow* postDataOut() const { return m_postDataOut; }
    void onSendFlowClosed(SendFlow* flow);

private:
    static void onJoinTimeout(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onDrainTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    void failOutstanding();
    bool writeReplication(const std::string& message);
    void onJoined();
    bool writeMembership(const void* bytes, uint32_t length);
    bool sendJoinRequest();
    void onPeerExchange(const uint8_t* bytes, const uint8_t* end);
    void onKeepalive();
    SendFlow* openDataFlow(int32_t code, uint32_t kind, int priority);

    Group* m_group;
    std::string m_discriminator;
    P2PRingId m_groupAddress;
    SendFlow* m_membershipOut = nullptr;  // retained
    RecvFlow* m_membershipIn = nullptr;   // retained
    uint32_t m_lastKeepalive;
    uint32_t m_joinTime;
    std::set<RecvFlow*, InCreationOrder> m_partnerIn;  // retained
    SendFlow* m_routingOut = nullptr;  // retained
    std::set<RecvFlow*, InCreationOrder> m_routingIn;  // retained
    RtmfpAddress m_observedAddress;
    bool m_hasObserved = false;
    SendFlow* m_replicationOut = nullptr;  // retained
    RecvFlow* m_replicationIn = nullptr;   // retained
    P2PRangeSet m_peerHeld;
    P2PRangeSet m_outstanding;
    std::vector<P2PObject*> m_requestQueue;  // Group::Request, retained
    uint32_t m_notAvailableCount = 0;
    OneShotTimer m_drainTimer;
    SendFlow* m_postControlOut = nullptr;  // retained
    RecvFlow* m_postControlIn = nullptr;   // retained
    SendFlow* m_postDataOut = nullptr;     // retained
    RecvFlow* m_postDataIn = nullptr;      // retained
    std::set<PostRecord*, InCreationOrder> m_fetching;  // retained
    std::vector<PostRecord*> m_announce;   // retained, in queueing order
    uint32_t m_servingKey = 0xffffffff;
    uint16_t m_flags = 0;
    bool m_membershipOpened = false;
    OneShotTimer m_joinTimer;
};
