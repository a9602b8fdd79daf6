// Group: one joined peer-to-peer group. It keeps the peers it knows
// (PeerRecord), its neighbours (GroupNeighbor) and the ring they form in
// clockwise order from the own address, the part of the ring this node
// answers for (its coverage), and routes messages to the member nearest an
// address. Everything that reaches the application goes through its
// GroupDelegate.
//
// Topology upkeep (which peers to join, which neighbours to drop) is
// GroupTopology.cpp. Network thread only, like the instance.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/p2p/group/GroupDelegate.h"
#include "net/p2p/group/PeerRecord.h"
#include "net/p2p/group/PostRecord.h"
#include "net/p2p/rtmfp/OneShotTimer.h"
#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "net/p2p/support/P2PRangeSet.h"
#include "net/p2p/support/P2PRingId.h"

class GroupManager;
class GroupNeighbor;
class MulticastStream;
struct MulticastStreamSettings;
class P2PCallbackTimer;
class RecvFlow;
class RtmfpInstance;

class Group : public P2PObject {
public:
    enum ReceiveMode : int { kExact = 0, kNearest = 1 };
    static constexpr uint32_t kRandomNeighbors = 6;
    static constexpr uint32_t kDefaultPeerExpiry = 3600000;
    static constexpr uint32_t kTopologyPeriod = 15000;
    static constexpr uint32_t kPeerExpiryPeriod = 16381;

    // A null delegate gets one that does nothing; a key of nullptr means an
    // open group (no proof asked).
    Group(RtmfpInstance* instance, GroupManager* manager, const std::string& groupId, const std::string* groupKey,
          GroupDelegate* delegate, void* context);
    ~Group() override;

    bool start();
    void close();
    void closeAndNotify();
    bool isClosed() const { return m_closed; }

    RtmfpInstance* getInstance() const { return m_instance; }
    GroupManager* getManager() const { return m_manager; }
    GroupDelegate* getDelegate() const { return m_delegate; }
    void* getDelegateContext() const { return m_context; }
    void setDelegateContext(void* context) { m_context = context; }
    RtmfpInstance* instance() const { return m_instance; }
    const std::string& groupId() const { return m_groupId; }
    bool hasKey() const { return m_hasKey; }
    const std::string& groupKey() const { return m_groupKey; }
    int getReceiveMode() const { return m_receiveMode; }
    size_t getNeighborCount() const { return m_ring.size(); }
    const P2PRingId& getOwnGroupAddress() const;
    void setPeerExpiry(uint32_t ms) { m_peerExpiry = ms; }
    uint32_t peerExpiry() const { return m_peerExpiry; }
    // The peer lifetime in whole seconds, rounded up.
    uint32_t peerLifetimeSeconds() const { return uint32_t((uint64_t(m_peerExpiry) + 999) / 1000); }
    uint32_t nowSeconds() const;

    // Peers.
    PeerRecord* getPeerRecord(const std::string& discriminator, bool create);
    bool markSeen(PeerRecord* record, uint32_t time);
    void setKnownAddresses(PeerRecord* record, const std::vector<RtmfpAddress>& addresses, bool replace);
    // Mode 1 pins the peer, mode 2 only hints at it (no join attempt).
    bool addPeer(const std::string& peerId, const std::vector<RtmfpAddress>& addresses, int mode);
    GroupNeighbor* ensureNeighbor(const std::string& discriminator);
    GroupNeighbor* findNeighbor(const std::string& discriminator) const;
    const std::map<std::string, PeerRecord*>& peerRecords() const { return m_peers; }
    const std::map<std::string, GroupNeighbor*>& neighbors() const { return m_neighbors; }
    const std::vector<GroupNeighbor*>& ring() const { return m_ring; }
    // The join request's checks.
    bool checkJoinProof(RecvFlow* flow, const uint8_t* proof, uint32_t length) const;
    bool attachIncomingMembership(RecvFlow* flow, bool targetMatched);

    // Neighbour events.
    void onNeighborJoined(GroupNeighbor* neighbor);
    void onNeighborLeft(GroupNeighbor* neighbor, const std::string& discriminator, bool wasJoined);

    // Coverage.
    void updateCoverage();
    void getCoverage(P2PRingId* from, P2PRingId* to) const;
    void setReceiveMode(int mode);
    double estimatedMemberCount() const;

    // Routing: 1 delivered here, 0 sent, -1 no route, -2 closed or failed.
    int sendToNearest(const P2PRingId& target, const P2PRingId& rangeFrom, const P2PRingId& rangeTo,
                      const uint8_t* data, uint32_t length);
    // Mode 0 the next neighbour clockwise, 1 the one before, 2 all.
    int sendToNeighbor(int mode, const uint8_t* data, uint32_t length);
    void deliverRouted(const P2PRingId& fromAddress, const uint8_t* data, uint32_t length);
    // The next hop (null with local set for this node); false: no route.
    bool findNearest(const P2PRingId& target, const P2PRingId& rangeFrom, const P2PRingId& rangeTo,
                     GroupNeighbor** next, bool* local) const;

    // Rates in bytes a second, summed over the neighbours (absent flows
    // count 0).
    struct Rates {
        double routingSend = 0, routingReceive = 0;
        double replicationSend = 0, replicationReceive = 0;
        double postControlSend = 0, postDataSend = 0, postControlReceive = 0, postDataReceive = 0;
    };
    Rates statistics() const;

    // Addresses.
    void addLocalAddress(const RtmfpAddress& address);
    void collectAddresses(std::vector<RtmfpAddress>* out) const;

    // Topology (GroupTopology.cpp).
    bool desiredNeighbors(std::set<PeerRecord*, InCreationOrder>* out, const P2PRingId& target,
                          bool joinedOnly);
    PeerRecord* nearestRecord(const P2PRingId& point, bool joinedOnly) const;
    void connectPass();
    void onPeerExchangeReceived();
    void topologyRound(uint32_t now);
    bool isOverConnected() const { return m_overConnected; }
    // Pruning with D desired neighbours: the over-connected flag and the
    // drop probability (0.1 past three times D).
    void pruneNeighbors(const std::set<GroupNeighbor*, InCreationOrder>& desired);
    void expirePeers();

    // Object replication, the group's half (GroupReplication.cpp).
    enum Strategy : int { kLowestFirst = 0, kHighestFirst = 1, kRarestFirst = 2 };
    static constexpr uint32_t kAvailabilityRefresh = 10000;
    struct Request : P2PObject {
        GroupNeighbor* neighbor = nullptr;  // retained
        uint64_t index = 0;
        bool answered = false;
        ~Request() override;
    };
    void setWanted(uint64_t first, uint64_t last, bool add);
    void setHeld(uint64_t first, uint64_t last, bool add);
    void objectReceived(uint64_t index, const uint8_t* data, uint32_t length);
    void fetchFailed(uint64_t index, GroupNeighbor* neighbor);
    void serveRequest(Request* request);
    void answerRequest(uint32_t requestId, const uint8_t* data, uint32_t length);
    void denyRequest(uint32_t requestId);
    void setReplicationStrategy(int strategy);
    int getReplicationStrategy() const { return m_strategy; }
    void refreshAvailability();
    const P2PRangeSet& wantSet() const { return m_want; }
    const P2PRangeSet& heldSet() const { return m_held; }
    const P2PRangeSet& requestedSet() const { return m_requested; }
    P2PRangeSet& requestedSetForUpdate() { return m_requested; }
    const P2PCountedRangeSet& availability() const { return m_availability; }
    // Closed neighbours waiting for answers on the way.
    void holdDraining(GroupNeighbor* neighbor);
    void dropDraining(GroupNeighbor* neighbor);
    // Every ring neighbour's fetch scheduler, `last` (when given) last.
    void runFetchSchedulers(GroupNeighbor* last);

    // Multicast streams (GroupStreams.cpp).
    // A new stream this member publishes, under 32 fresh random bytes;
    // settings (when given) and an idle time-out (0: the default) go into
    // its description.
    class LocalMulticastStream* publishStream(const std::string& name = std::string(),
                                              const MulticastStreamSettings* settings = nullptr,
                                              uint32_t idleTimeout = 0);
    // The stream a description names: a known one, or a new one told to
    // the delegate; null when the description is refused.
    MulticastStream* streamFromMetadata(const uint8_t* bytes, uint32_t length);
    MulticastStream* findStream(const std::string& key) const;
    void removeStream(MulticastStream* stream, const std::string& key);
    size_t streamCount() const { return m_streams.size(); }

    // The post store (PostStore.cpp).
    static constexpr uint32_t kPostFetchDelay = 350;
    static constexpr uint32_t kAnnounceJitter = 100;
    static constexpr uint32_t kPostLifetime = 300000;
    bool post(const uint8_t* data, uint32_t length, bool storeOnly);
    bool receivePost(const uint8_t* data, uint32_t length, GroupNeighbor* neighbor);
    PostRecord* getPostRecord(const std::string& postId, bool create);
    void scheduleFetch(PostRecord* record);
    void fetchNext(PostRecord* record, uint32_t now);
    size_t postCount() const { return m_posts.size(); }
    bool announceTimerRunning() const { return m_announceTimer.running(); }
    uint32_t announceTimerDue() const { return m_announceTimer.due(); }
    bool postExpiryRunning() const { return m_postExpiryTimer.running(); }

private:
    static void onAnnounceTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onFetchTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onPostExpiryTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    bool takeIn(const uint8_t* data, uint32_t length, GroupNeighbor* neighbor, bool storeOnly);
    uint32_t announceDelay();
    void runAnnouncements();
    void runFetches(uint32_t now);
    void expirePosts(uint32_t now);
    void clearPosts();
    void clearReplication();
    void closeStreams();
    static void onTopologyTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onExpiryTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    bool usable(const PeerRecord* record) const;
    bool joined(const PeerRecord* record) const;
    // Sorted clockwise from t, ties in creation order.
    std::vector<PeerRecord*> clockwiseFrom(const P2PRingId& t, std::vector<PeerRecord*> records) const;

    RtmfpInstance* m_instance;
    GroupManager* m_manager;
    GroupDelegate* m_delegate;
    void* m_context;
    std::string m_groupId;
    std::string m_groupKey;
    bool m_hasKey;
    std::map<std::string, GroupNeighbor*> m_neighbors;  // retained
    std::map<std::string, PeerRecord*> m_peers;         // retained
    std::vector<GroupNeighbor*> m_ring;                 // borrowed from m_neighbors
    std::vector<RtmfpAddress> m_localAddresses;
    uint64_t m_nextRecordOrder = 0;
    uint32_t m_lastTopologyRun = 0;
    uint32_t m_peerExchanges = 0;
    uint32_t m_peerExpiry = kDefaultPeerExpiry;
    bool m_closed = false;
    bool m_overConnected = false;
    int m_receiveMode = kNearest;
    P2PRingId m_coverageFrom;
    P2PRingId m_coverageTo;
    P2PRangeSet m_want;
    P2PRangeSet m_held;
    P2PRangeSet m_requested;
    std::map<uint32_t, Request*> m_requests;  // retained
    std::vector<GroupNeighbor*> m_draining;   // retained
    uint32_t m_nextRequestId = 0;
    int m_strategy = kLowestFirst;
    uint32_t m_lastAvailabilityRefresh = 0;
    bool m_availabilityRefreshed = false;
    P2PCountedRangeSet m_availability;
    std::map<std::string, MulticastStream*> m_streams;  // retained
    std::map<std::string, PostRecord*> m_posts;  // retained
    std::vector<PostRecord*> m_postOrder;         // borrowed from m_posts
    std::vector<PostRecord*> m_fetchQueue;        // retained
    std::vector<GroupNeighbor*> m_fetchList;      // joined neighbours, borrowed
    std::vector<GroupNeighbor*> m_announceList;   // joined neighbours, borrowed
    OneShotTimer m_announceTimer;
    OneShotTimer m_fetchTimer;
    OneShotTimer m_postExpiryTimer;
    OneShotTimer m_topologyTimer;
    P2PCallbackTimer* m_expiryTimer = nullptr;
};

// Ring helpers: x in [p, q] going clockwise from p.
inline bool ringWithin(const P2PRingId& x, const P2PRingId& p, const P2PRingId& q) {
    return P2PRingId::isWithinClockwise(p, q, x);
}
// 2^256 / 2^k for k in 1..256.
P2PRingId ringFraction(int k);
