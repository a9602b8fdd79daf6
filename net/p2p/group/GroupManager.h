// GroupManager: the group layer of one RTMFP instance. It holds the
// joined groups by identifier, listens to every group flow (classifying
// incoming ones by their metadata and routing each flow event to the
// neighbour it belongs to by the flow's kind), accepts join requests,
// owns the group layer's random source, and every 10 s picks the
// neighbours unchoked for object replication.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/support/P2PRingId.h"

class Group;
class GroupDelegate;
class GroupNeighbor;
class RecvFlow;
class SendFlow;

class GroupManager : public RtmfpGroupLayer {
public:
    // Group flow kinds, kept in the flow's kind field.
    enum FlowKind : uint32_t {
        kMembershipUnmatched = 256,
        kMembership = 272,
        kRouting = 288,
        kReplication = 304,
        kPartnerIn = 320,
        kPartnerOut = 336,
        kMulticastData = 352,
        kPostControl = 368,
        kPostData = 384,
    };
    // Flow-type codes of the metadata codec.
    enum FlowCode : int32_t {
        kCodePartner = 17,
        kCodeMulticastData = 18,
        kCodeReplication = 21,
        kCodePostControl = 24,
        kCodePostData = 25,
        kCodeMembership = 28,
        kCodeRouting = 29,
    };
    static constexpr uint32_t kRateRankedUnchokes = 3;
    static constexpr uint32_t kRandomUnchokes = 1;
    static constexpr uint32_t kRandomMax = 2147483647u;

    explicit GroupManager(RtmfpInstance* instance);
    ~GroupManager() override;

    bool start();
    // Null when the identifier is taken or the group does not start.
    Group* createGroup(const std::string& groupId, const std::string* groupKey, GroupDelegate* delegate,
                       void* context);
    void removeGroup(Group* group, const std::string& groupId);
    void closeAllGroups();
    void closeAll() override { closeAllGroups(); }
    Group* findGroup(const std::string& groupId) const;
    void mapNeighbor(GroupNeighbor* neighbor, SendFlow* membershipOut);
    void unmapNeighbor(SendFlow* membershipOut);
    // A new reference, listener and context not yet set; null on failure.
    SendFlow* openGroupFlow(int32_t code, Flow* associatedFlow, const std::string* discriminator,
                            uint32_t capacity, int priority);

    RtmfpInstance* instance() const { return m_instance; }
    const P2PRingId& ownGroupAddress() const { return m_ownAddress; }
    uint32_t randomUint();
    double randomUnit() { return double(randomUint()) / double(kRandomMax); }
    uint32_t unchokedCount() const { return m_unchokedCount; }
    // One maintenance round (also run by the 10 s timer).
    void maintain();

    void onIncomingFlow(RecvFlow* flow) override;
    void onMessage(RecvFlow* flow, void* context, const uint8_t* data, uint32_t length, uint64_t firstSeq,
                   uint32_t fragmentCount) override;
    bool onWritable(SendFlow* flow, void* context) override;
    void onRecvFlowClosed(RecvFlow* flow, void* context, int flag) override;
    void onSendFlowClosed(SendFlow* flow, void* context, uint64_t code) override;

    // The first message of an unmatched membership flow.
    void onJoinRequest(RecvFlow* flow, const uint8_t* data, uint32_t length);

private:
    static void onMaintenanceTimer(P2PCallbackTimer* timer, uint32_t now, void* context);

    RtmfpInstance* m_instance;
    uint32_t m_unchokedCount = 0;
    P2PRingId m_ownAddress;
    std::map<SendFlow*, GroupNeighbor*, InCreationOrder>
        m_byMembershipFlow;                                  // borrowed: the group holds neighbours
    std::map<std::string, Group*> m_groups;                  // retained
    uint32_t m_random = 1;
    P2PCallbackTimer* m_maintenanceTimer = nullptr;
};

// The instance's group layer, made and started on the first join; null
// when its timer cannot be made.
GroupManager* groupManagerOf(RtmfpInstance* instance);
// Joins a group on the instance (groupId: the 64-character group ID text;
// groupKey null for a group without a key). Null when the identifier is
// already joined or the group does not start.
Group* joinGroup(RtmfpInstance* instance, const std::string& groupId, const std::string* groupKey,
                 GroupDelegate* delegate, void* context);
