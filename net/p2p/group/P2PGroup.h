// P2PGroup: one joined group on one connection, between the group core
// (neighbours, routing, posting, replication) and the handles through
// which scripts use it. It turns the core's events into handle events for
// every open handle, keeps the members and the coverage texts, and closes
// the core with its last handle.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/OneShotTimer.h"
#include "net/p2p/rtmfp/RateMeter.h"
#include "net/p2p/support/P2PAes.h"
#include "net/p2p/support/P2PHmacSha256.h"
#include "net/p2p/support/P2PObject.h"

class Group;
class MulticastStream;
class P2PGroupHandle;
class P2PGroupManager;
class P2PMulticastAddress;
class P2PRingId;
class RecvFlow;
class RtmfpAddress;
class SendFlow;

class P2PGroup : public P2PObject {
public:
    enum Flag : uint8_t {
        kClosed = 1,
        kRoutingEnabled = 2,
        kMulticastEnabled = 4,
        kReplicationEnabled = 8,
        kPostingEnabled = 16,
        kMemberUpdatesEnabled = 32,
    };
    static constexpr uint32_t kLargestAcceptedPost = 16384;

    // flags: the service flags of the specifier (kRoutingEnabled ..
    // kMemberUpdatesEnabled).
    P2PGroup(const std::string& groupIdText, const std::string& canonicalText, Group* core,
             P2PGroupManager* manager, uint64_t version, uint8_t flags);
    ~P2PGroup() override;

    bool isClosed() const { return (m_flags & kClosed) != 0; }
    bool has(Flag flag) const { return (m_flags & flag) != 0; }
    const std::string& groupIdText() const { return m_groupIdText; }
    const std::string& canonicalText() const { return m_canonicalText; }
    uint64_t version() const { return m_version; }
    Group* core() const { return m_core; }
    P2PGroupManager* manager() const { return m_manager; }
    const std::string& coverageFrom() const { return m_coverageFrom; }
    const std::string& coverageTo() const { return m_coverageTo; }
    // Group address text → peer ID text of every connected neighbour.
    const std::map<std::string, std::string>& members() const { return m_members; }

    void addHandle(P2PGroupHandle* handle);
    // Removing the last handle closes the group.
    void removeHandle(P2PGroupHandle* handle);
    size_t handleCount() const { return m_handles.size(); }
    void close();

    bool post(const uint8_t* data, uint32_t length);
    // The group address of a peer ID: the address of the discriminator that
    // names it. False for a text that does not decode.
    bool convertPeerIDToGroupAddress(const char* peerId, uint8_t out[32]) const;

    // The server channel (P2PGroupServerChannel.cpp): a flow on the
    // rendezvous server's session that asks it for the group's members,
    // who come back as fingerprints on the server's answering flow.
    static constexpr uint32_t kServerChannelCapacity = 0x10000;
    static constexpr int kServerChannelPriority = 3;
    static constexpr uint32_t kIncomingFlowCapacity = 130048;
    // Once, and only while the manager has a server flow.
    bool openServerChannel();
    bool hasServerChannel() const { return m_serverChannel != nullptr; }
    // The peer whose peer ID has these bytes becomes a neighbour candidate,
    // reached through the server; false without a server flow.
    bool addNeighbourByFingerprint(const std::string& fingerprint, int mode);
    // The same for a peer ID text; false when it does not decode.
    bool addNeighbor(const char* peerIdText, int mode);

    // The core's events.
    void onNeighborConnected(const P2PRingId& groupAddress, const std::string& discriminator);
    void onNeighborDisconnected(const P2PRingId& groupAddress, const std::string& discriminator);
    void onCoverageChanged();
    void onRoutedMessage(const P2PRingId& fromAddress, bool fromLocal, const uint8_t* data, uint32_t length);
    bool onFetchSend(uint64_t index);
    void onFetchFailed(uint64_t index);
    void onReplicationRequest(uint64_t index, uint32_t requestId);
    bool onFetchResult(uint64_t index, const uint8_t* data, uint32_t length);
    bool onPostingReceived(const uint8_t* data, uint32_t length);

    // Multicast streams (P2PGroupStreams.cpp), by name: the core's streams
    // that other members publish, the handles that play them, and those
    // waiting for a name no stream has yet.
    void onStreamAdded(MulticastStream* stream);
    void onStreamStatus(MulticastStream* stream, const uint8_t* data, uint32_t length, uint64_t firstFragment,
                        uint32_t fragments);
    void onStreamRemoved(MulticastStream* stream);
    void onStreamEvent(MulticastStream* stream, uint64_t fragment);
    void onStreamFeedback(MulticastStream* stream, uint64_t fragment);
    std::vector<std::string> streamNames() const;
    // The specifier's stream keys (each a stream's description): on the
    // first timer turn the core obtains the stream of each, which then
    // lives until it ends (no idle expiry), as a stream a member announced.
    void obtainStreamKeys(const std::set<std::string>& keys);
    size_t pendingStreamKeyCount() const { return m_streamKeys.size(); }
    size_t trackedStreamCount() const { return m_streamPlayers.size(); }
    void waitForStream(P2PGroupHandle* handle);
    void stopWaiting(P2PGroupHandle* handle);
    bool isWaiting(P2PGroupHandle* handle) const { return m_waiting.count(handle) != 0; }
    void detachPlayer(MulticastStream* stream, P2PGroupHandle* handle);
    // What a far end pushing the stream brought, and what IP multicast
    // brought, into the handle's record.
    void addPushedStreamInfo(MulticastStream* stream, P2PGroupHandle::MulticastInfo* out) const;
    void addMulticastReceiveInfo(MulticastStream* stream, P2PGroupHandle::MulticastInfo* out) const;

    // A far end pushing a stream to us: its data flow (the first message
    // the stream's description, then fragments, numbers it holds and
    // report requests) and our control flow back (reports and the
    // fragments our partners did not bring in time).
    static constexpr uint32_t kControlFlowCapacity = 0x10000;
    static constexpr int kControlFlowPriority = 1;
    static constexpr uint32_t kPushedFetchMargin = 2000;
    static constexpr uint32_t kFeedbackLimit = 2000;
    struct PushedStream : P2PObject {
        MulticastStream* stream = nullptr;  // retained
        RecvFlow* data = nullptr;           // retained
        SendFlow* control = nullptr;        // retained
        bool controlTried = false;
        uint64_t highestPushed = 0, fragmentsPushed = 0, bytesPushed = 0;
        uint64_t fragmentsReceived = 0, bytesReceived = 0;
        ~PushedStream() override;
    };
    const PushedStream* pushedStream(MulticastStream* stream) const;

    // IP multicast (P2PGroupMulticast.cpp). The keys come from the
    // specifier: AES-128 with the first 16 bytes of H1, the tag's HMAC
    // keyed with the canonical text.
    static constexpr uint32_t kFastAnnouncements = 2;
    static constexpr uint32_t kMembersAddedAsNeighbours = 10;
    static constexpr uint32_t kTagSize = 8;
    static constexpr uint32_t kLongestDatagram = 8192;
    // Streams a datagram's stream keys may add while fewer are tracked.
    static constexpr size_t kMulticastStreamLimit = 16;
    // What IP multicast datagrams brought a tracked stream.
    struct MulticastReceived {
        explicit MulticastReceived(uint32_t now) : rate(now) {}
        uint64_t fragments = 0;
        uint64_t bytes = 0;
        RateMeter rate;
    };
    // Null for a stream that is not tracked.
    const MulticastReceived* multicastReceived(MulticastStream* stream) const;
    bool setMulticastKeys(const uint8_t* h1, const std::string& canonicalText);
    // Each new address is registered with the manager (which opens its
    // socket); with member updates on, two fast announcements follow.
    void addMulticastAddresses(const std::vector<P2PMulticastAddress*>& addresses);
    void receiveMulticast(const uint8_t* datagram, uint32_t length, const RtmfpAddress& from);
    const std::vector<P2PMulticastAddress*>& multicastAddresses() const { return m_addresses; }
    bool announcementDue() const { return m_announcementTimer.running(); }
    uint32_t announcementDueTime() const { return m_announcementTimer.due(); }

    // 64 lower-case hexadecimal digits of a ring address.
    static std::string ringAddressText(const P2PRingId& address);

private:
    // The group's own flows (the server channel and the flows answering
    // it) report here.
    class FlowEvents final : public FlowListener {
    public:
        explicit FlowEvents(P2PGroup* group) : m_group(group) {}
        void onIncomingFlow(RecvFlow* flow) override;
        void onMessage(RecvFlow* flow, void* context, const uint8_t* data, uint32_t length, uint64_t firstSeq,
                       uint32_t fragmentCount) override;
        void onRecvFlowClosed(RecvFlow* flow, void* context, int flag) override;
        void onSendFlowClosed(SendFlow* flow, void* context, uint64_t code) override;

    private:
        P2PGroup* m_group;
    };

    void onGroupConnectionMessage(const uint8_t* data, uint32_t length);
    void onPushedStreamFirstMessage(RecvFlow* flow, const uint8_t* data, uint32_t length);
    void onPushedStreamMessage(PushedStream* pushed, const uint8_t* data, uint32_t length);
    SendFlow* controlFlowOf(PushedStream* pushed);
    bool writeReport(PushedStream* pushed);
    void closePushedStream(PushedStream* pushed);
    void onControlFlowClosed(SendFlow* flow);
    void closeStreams();
    static void onStreamKeyTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    void closeServerFlows();
    void updateCoverageTexts();
    static void onAnnouncementTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    void announce();
    void scheduleAnnouncement(uint32_t lowest, uint32_t width);
    uint32_t randomBelow(uint32_t width);
    // Enciphers the padded plaintext in place and appends the tag; false
    // when the keys refuse.
    bool sealDatagram(std::string* packet);
    // A datagram's stream fragments (options 13), in order, for the stream
    // its option 1 names.
    struct MulticastPiece {
        const uint8_t* bytes;
        uint32_t length;
    };
    void receiveMulticastFragments(const std::string& key, const MulticastPiece* pieces, size_t count);
    void unregisterMulticastAddresses();
    // Each open handle in turn, held for the call: a handle may close
    // itself, or the group, from its listener.
    template <class Call>
    void forEachHandle(Call&& call);

    std::string m_groupIdText;
    std::string m_canonicalText;
    Group* m_core;                // retained
    P2PGroupManager* m_manager;   // borrowed, null once closed: the manager closes its groups first
    uint64_t m_version;
    uint8_t m_flags;
    std::set<P2PGroupHandle*, InCreationOrder> m_handles;  // retained
    std::map<std::string, std::string> m_members;
    std::string m_coverageFrom;
    std::string m_coverageTo;
    std::vector<P2PMulticastAddress*> m_addresses;  // retained, in compare order
    P2PAes m_encrypt;
    P2PAes m_decrypt;
    P2PHmacSha256 m_tagKey;
    OneShotTimer m_announcementTimer;
    uint32_t m_fastAnnouncementsLeft = 0;
    uint32_t m_announcementsToSkip = 0;
    uint32_t m_membersAdded = 0;
    FlowEvents m_flowEvents{this};
    SendFlow* m_serverChannel = nullptr;            // retained
    RecvFlow* m_incomingGroupConnection = nullptr;  // retained
    std::map<std::string, std::set<MulticastStream*, InCreationOrder>>
        m_streamsByName;  // borrowed from m_streamPlayers
    std::map<MulticastStream*, std::set<P2PGroupHandle*, InCreationOrder>, InCreationOrder>
        m_streamPlayers;                                      // streams retained, handles borrowed
    std::set<P2PGroupHandle*, InCreationOrder> m_waiting;     // borrowed: open handles
    std::set<RecvFlow*, InCreationOrder> m_pendingDataFlows;  // retained
    std::map<MulticastStream*, PushedStream*, InCreationOrder> m_pushed;  // retained
    std::map<MulticastStream*, MulticastReceived*, InCreationOrder> m_multicastReceived;  // owned
    bool m_serverChannelOpened = false;
    std::vector<std::string> m_streamKeys;  // waiting to be obtained
    OneShotTimer m_streamKeyTimer;
};
