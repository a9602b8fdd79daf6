// RtmfpConnection: runs one RTMFP protocol instance for a script
// NetConnection whose URI uses "rtmfp:". It owns the UDP sockets (one per
// family), the instance, the endpoint's identity and the flow metadata
// codec, and runs all of them on the connection's network thread in a
// select loop; script stays on the main thread.
//
// Three ways across: posted jobs (main to network thread, fire and
// forget), synchronous calls (the main thread waits while the network
// thread runs one function between two waits, so library state is only
// ever touched there) and connection events (network to main thread,
// through the owner).
//
// Without a server ("rtmfp:") the connect succeeds at once, and the
// NetConnection's own commands, which have nothing to go on, are dropped
// as they come up (a call that asked for an answer hears that it failed).
// With one, the connection's first flow (the server flow, priority 7,
// stream id 0) opens a session to the endpoint the URI names (its
// ancillary data) at the host's addresses; the NetConnection's queued
// messages go out on it, and the flows the server opens back in answer
// bring its messages in.
//
// A stream's messages go on flows of their own, one per media kind, on
// the server's session, or on a session to the peer the stream names
// (found through the server's redirect). A flow a peer opens toward one of
// our streams waits, paused, until the main thread takes it for a stream
// (at most maxPeerConnections of them) or refuses it.
//
// When the administrator names a relay (TURN) host, a third socket talks
// to it and the relayed address joins the announced ones. The group layer
// opens one socket per IP multicast group through the connection's
// multicast adapter; their datagrams go back to that group layer.
//
// One object serves every connect of its NetConnection: a reconnect after
// a close makes a new instance under the same identity.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/p2p/connection/RtmfpStreamChannel.h"
#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/group/P2PGroupListener.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "net/p2p/rtmfp/P2PTurnClient.h"
#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/OneShotTimer.h"
#include "net/p2p/rtmfp/RtmfpPlatform.h"
#include "net/socket/PlatformUdpSocket.h"
#include "net/socket/SocketSelector.h"

class P2PCryptoAdapter;
class P2PFlowGate;
class P2PFlowMetadataCodec;
class P2PGroupManager;
class RecvFlow;
class RtmfpConnectionOwner;
class RtmfpInstance;
class SendFlow;

class RtmfpConnection final : public RtmfpPlatform {
public:
    enum State : int { kIdle = 0, kOpen = 1, kClosing = 2, kClosed = 3 };
    static constexpr uint32_t kAnnounceDelayMs = 5000;
    static constexpr int32_t kDatagramLimit = 5000;
    static constexpr uint32_t kPeerSilenceTimeoutMs = 45000;
    static constexpr uint32_t kKeepaliveIdleMs = 20000;
    // The server session's: keepalive until the server says otherwise,
    // and peer silence.
    static constexpr uint32_t kServerKeepaliveMs = 90000;
    static constexpr uint32_t kServerSilenceTimeoutMs = 120000;
    static constexpr int kServerFlowPriority = 7;
    // Of the addresses a server's host resolves to, per family.
    static constexpr size_t kServerAddressesPerFamily = 6;
    static constexpr uint32_t kReceiveCapacity = 16383 * 1024;
    // Messages one kick sends at most before the loop looks elsewhere.
    static constexpr int kMessagesPerKick = 1024;
    // Where relay (TURN) servers listen.
    static constexpr int32_t kRelayPort = 3478;
    // Subscribers a published stream takes while the connection sets no
    // other number.
    static constexpr uint32_t kDefaultMaxPeerConnections = 8;

    // A flow a peer opened toward one of our streams, waiting for the main
    // thread to take it for a stream or refuse it.
    struct PendingPeerFlow {
        uint64_t id = 0;
        uint32_t streamId = 0;
        // The far end closed it meanwhile.
        bool closed = false;
    };
    // What a stream's peer session shows.
    struct PeerStreamState {
        bool known = false;
        bool peerConnected = false;
        bool peerGone = false;
        bool closed = false;
        std::string farPeerId;
        std::string nearNonce;
        std::string farNonce;
    };

    RtmfpConnection();
    ~RtmfpConnection() override;
    RtmfpConnection(const RtmfpConnection&) = delete;
    RtmfpConnection& operator=(const RtmfpConnection&) = delete;

    // Where the sockets bind: the wildcard addresses unless a test names
    // others (null restores the wildcard of that family).
    static void setBindAddresses(const char* ipv4, const char* ipv6);

    void attach(RtmfpConnectionOwner* owner) { m_owner = owner; }
    // Before a connect: the relay host the administrator named (empty for
    // none) and the player's version text, for the relay's software name.
    void setRelay(const std::string& host, const std::string& playerVersion);
    // Connection thread: 1 started (runEventLoop follows on the same
    // thread), 0 failed. A second connect while open answers 1.
    int connectRtmfp(const std::string& host, int32_t port, const std::string& uri);
    // Connection thread, until closed: 0 after an orderly close, -1 after
    // a wait error.
    int runEventLoop();
    // Main thread: closes an open connection and waits until every session
    // is gone.
    void shutdownRtmfp();
    // Any thread, without waiting: the loop closes at its next pass, or at
    // its first when it has not started yet.
    void requestClose();
    // Any thread: the server accepted the connect command; the network
    // thread announces the addresses.
    void acknowledgeConnect();
    // Any thread: the network thread pumps queued outgoing messages.
    void kickSessions();
    // Any thread: announce the addresses again within 5 s; announcements
    // asked for meanwhile fold into that one.
    void scheduleAnnounce();
    // Any thread: the "setPeerInfo" command through the owner.
    void sendPeerInfo();
    // Main thread, synchronous: empty when the call cannot run.
    std::string getNearIdText();
    // The server's peer ID once its flow opened.
    std::string getFarIdText();
    // The server session's nonces as hexadecimal (empty without one).
    std::string getNearNonceText();
    std::string getFarNonceText();
    // ---- Streams over flows (main thread, synchronous; false when the
    // connection is not open) ----
    // The stream's messages go on a session to the peer that `peerIdText`
    // names (found through the server) instead of the server's.
    bool setStreamPeer(uint32_t streamId, const std::string& peerIdText);
    // Sends what waits, then closes every flow of the stream. A server's
    // stream starts afresh with its next message, a stream of a far peer
    // opens a new session flow to it; a subscriber's stream stays closed.
    bool closeStreamFlows(uint32_t streamId);
    // Whether the stream's flow of that media kind takes more data now
    // (its queued bytes under its limit); kNoFlow while it has none.
    enum FlowRoom : int { kNoFlow = 0, kFlowFull = 1, kFlowHasRoom = 2 };
    FlowRoom streamFlowRoom(uint32_t streamId, int kind);
    // The smoothed round-trip time (ms) of the session under the stream's
    // flow of that media kind and the flow's delivery ratio; false while
    // it has no flow.
    bool streamFlowFigures(uint32_t streamId, int kind, uint32_t* smoothedRtt, double* deliveryRatio);
    std::vector<PendingPeerFlow> pendingPeerFlows();
    // Takes a pending peer flow for the stream `streamId`, or refuses it
    // (stream id 0, or `maxPeerConnections` peers already taken). True
    // when taken.
    bool acceptPeerFlow(uint64_t pendingId, uint32_t streamId, uint32_t maxPeerConnections);
    uint32_t acceptedPeerCount();
    PeerStreamState peerStreamState(uint32_t streamId);

    // ---- Streams within a group (RtmfpGroupStreams.cpp; main thread) ----
    // The stream lives within the group the specifier names: its data flow
    // opens at once, which for such a stream is its join. Its messages
    // then go to the group's multicast stream it publishes, and those of
    // the one it plays come back as the stream's. False when the
    // connection is not open or the join is refused (its messages are then
    // dropped; each asks for the join again). Once closed, the stream never
    // joins again.
    bool setStreamGroup(uint32_t streamId, const std::string& specifier);
    // 0 started (the name cut to 64 bytes; the result is not reported), 1
    // failed: the stream has no group.
    int publishToGroup(uint32_t streamId, const std::string& name);
    // Ends publishing and playing.
    void unpublishFromGroup(uint32_t streamId);
    // Null only stops. 0 success, 1 failure (no group, no multicast in the
    // group, or the stream's group closed).
    int playFromGroup(uint32_t streamId, const std::string* name);
    // The six multicast settings by index (push neighbour limit, window
    // duration, relay margin, availability update period, fetch period,
    // availability to all), in script units: a count, seconds, a flag.
    // The setter returns before the value applies; the getter reads 0
    // without a group or for an index outside 0..5.
    static constexpr int kMulticastSettings = 6;
    bool setMulticastSetting(uint32_t streamId, int index, double value);
    double getMulticastSetting(uint32_t streamId, int index);
    // The values behind multicastInfo; false (the record untouched) without
    // a group or an active multicast stream.
    bool getMulticastStatistics(uint32_t streamId, P2PGroupHandle::MulticastInfo* out);
    // What befell streams within a group since the last call, in order: a
    // stream was bound to its group stream (its join), lost it (its close,
    // or the group's), or the multicast stream it plays (re)started while
    // the connection was open and acknowledged.
    enum GroupStreamEventKind : int { kGroupStreamBound = 0, kGroupStreamLost = 1, kGroupStreamReset = 2 };
    struct GroupStreamEvent {
        uint32_t streamId = 0;
        GroupStreamEventKind kind = kGroupStreamBound;
    };
    std::vector<GroupStreamEvent> takeGroupStreamEvents();
    // The conversions of the settings (unsigned 32-bit milliseconds or a
    // count, clamped; a flag).
    static void applyMulticastSetting(MulticastStreamSettings* settings, int index, double value);
    static double multicastSettingValue(const MulticastStreamSettings& settings, int index);

    // Network thread (a posted job or a synchronous call): the groups of
    // this connection, null while it is not open. Its server flow follows
    // the server's answering flow.
    P2PGroupManager* groupManager();

    // Any thread: queues the job for the network thread.
    void postJob(std::function<void()> job);
    // Main thread: runs `call` on the network thread and waits for it;
    // false (without running it) unless the connection is open.
    bool runOnNetworkThread(const std::function<void()>& call);
    // Main thread: closes and gives back a group handle joined on this
    // connection. While the loop takes calls that happens on the network
    // thread; while it takes none yet still runs (closing, or busy with
    // another caller's call) the handle goes to the loop's end, which gives
    // it back once the groups are closed; with no loop, here.
    void releaseGroupHandle(P2PGroupHandle* handle);

    // Network thread: what the group layer opens its IP multicast sockets
    // through.
    P2PMulticastSocketProvider* multicastAdapter() { return &m_multicastAdapter; }
    // Whether the relay has reported an allocation; for tests.
    bool relayAllocated() const { return m_relayAllocated.load(); }

    int state() const { return m_state.load(); }
    bool isServerless() const { return m_serverless.load(); }
    bool connectAcknowledged() const { return m_connectAcknowledged.load(); }
    // The unicast sockets' local ports (0 when not open); for tests.
    int32_t localPort(int family) const;

    // ---- RtmfpPlatform (network thread) ----
    uint32_t currentTimeMs() override { return m_loopTimeMs; }
    bool postEvent(int type, P2PObject* object) override;
    void setInterfaceBlocked(uint32_t interfaceKind) override;
    void sendDatagram(const uint8_t* bytes, uint32_t length, const RtmfpAddress& address,
                      uint32_t interfaceKind) override;
    void instanceClosed() override;

private:
    struct Job {
        bool isCallback = false;
        std::function<void()> callback;
        int eventKind = 0;
        P2PObject* eventObject = nullptr;
    };
    // The flow and session callbacks of the instance.
    class Delegate final : public FlowListener {
    public:
        explicit Delegate(RtmfpConnection* connection) : m_connection(connection) {}
        void onIncomingFlow(RecvFlow* flow) override;
        void onMessage(RecvFlow* flow, void* context, const uint8_t* data, uint32_t length, uint64_t firstSeq,
                       uint32_t fragmentCount) override;
        void onRecvFlowClosed(RecvFlow* flow, void* context, int flag) override;
        bool onWritable(SendFlow* flow, void* context) override;
        void onSendFlowClosed(SendFlow* flow, void* context, uint64_t code) override;

    private:
        RtmfpConnection* m_connection;
    };
    // The relay server's addresses and socket; the TURN client's glue.
    class RelayEndpoint final : public P2PTurnSocketListener {
    public:
        explicit RelayEndpoint(RtmfpConnection* connection) : m_connection(connection) {}
        void onAllocated(P2PTurnClient* client, void* argument) override;
        void onAllocationFailed(P2PTurnClient* client, void* argument) override;
        void onDatagram(P2PTurnClient* client, void* argument, const uint8_t* bytes, uint32_t length,
                        const uint8_t* from, uint32_t fromLength, int extra) override;
        void sendDatagram(P2PTurnClient* client, void* argument, const uint8_t* bytes, uint32_t length,
                          const uint8_t* to, uint32_t toLength) override;
        // (Re)opens the socket for the current address's family; true when
        // open.
        bool openSocket();

        std::vector<RtmfpAddress> addresses;
        size_t current = 0;
        PlatformUdpSocket socket;

    private:
        RtmfpConnection* m_connection;
    };
    // The group layer's sockets.
    class MulticastAdapter final : public P2PMulticastSocketProvider {
    public:
        explicit MulticastAdapter(RtmfpConnection* connection) : m_connection(connection) {}
        int32_t openMulticastSocket(P2PGroupManager* manager, void* argument, const P2PAddress& group,
                                    const P2PAddress* source, int32_t registrationId) override;
        void closeMulticastSocket(P2PGroupManager* manager, void* argument, int32_t handle) override;
        void sendMulticast(P2PGroupManager* manager, void* argument, const uint8_t* bytes, uint32_t length,
                           const P2PAddress& address) override;

    private:
        RtmfpConnection* m_connection;
    };
    struct MulticastSocket {
        PlatformUdpSocket socket;
        SocketSelectSource watch{&socket};
        int32_t id = 0;
        // The group layer's registration for the address.
        int32_t interfaceId = 0;
        P2PGroupManager* manager = nullptr;
    };
    struct StreamFlows;
    // Every flow's context: one of a stream's four channels, or (without a
    // stream) the connection's own.
    struct Channel {
        StreamFlows* stream = nullptr;
        int kind = rtmfpchannel::kData;
        // Held (a reference) while open; the own channel's flow is the
        // server flow.
        SendFlow* flow = nullptr;
    };
    struct StreamFlows {
        uint32_t streamId = 0;
        Channel channels[rtmfpchannel::kKinds];
        // Every flow the far end opened toward the stream.
        std::vector<RecvFlow*> flows;
        bool namesPeer = false;
        std::string peerText;
        RecvFlow* incomingFlow = nullptr;
        bool hadIncomingFlow = false;
        bool acceptedPeer = false;
        bool closed = false;
        bool peerConnected = false;
        bool peerGone = false;
        std::string farPeerId;
        std::string nearNonce;
        std::string farNonce;
        // 1 after data, 2 after media: a switch sends a flow sync first.
        int lastSendChannel = 0;
        P2PFlowGate* syncGate = nullptr;
        // A stream within a group (`peerText` its specifier): its handle on
        // the group (retained) from its first open flow until its close.
        bool namesGroup = false;
        P2PGroupHandle* groupStream = nullptr;
    };
    // What a group tells a stream within it: the messages of the stream it
    // plays (the owner is the stream's record).
    class StreamGroupListener final : public P2PGroupListener {
    public:
        explicit StreamGroupListener(RtmfpConnection* connection) : m_connection(connection) {}
        void onStreamData(P2PGroupHandle* handle, void* owner, const uint8_t* data, uint32_t length,
                          uint64_t firstFragment, uint32_t fragments) override;
        void onStreamStart(P2PGroupHandle* handle, void* owner) override;

    private:
        RtmfpConnection* m_connection;
    };
    struct PeerFlowEntry {
        PendingPeerFlow pending;
        RecvFlow* flow = nullptr;
    };
    // A message taken from the owner that found no flow yet.
    struct HeldMessage {
        bool held = false;
        uint32_t streamId = 0;
        uint8_t type = 0;
        uint32_t timestamp = 0;
        std::vector<uint8_t> payload;
    };

    // Opens the socket and binds it to the family's wildcard address (or
    // the one a test named).
    static bool bindSocket(PlatformUdpSocket& socket, int family);
    // The host's addresses in resolution order, at most `perFamily` of
    // each.
    static std::vector<RtmfpAddress> resolveHost(const std::string& host, int32_t port, size_t perFamily);
    static void onAnnounceTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    void onConnectAcknowledged();
    bool openServerFlow(const std::string& host, int32_t port, const std::string& uri);
    bool sendOneMessage();
    // ---- Stream flows (RtmfpStreamFlows.cpp) ----
    StreamFlows& streamFlows(uint32_t streamId);
    // What a message of a stream (or of the connection) goes on: the
    // channel's flow, or for a stream within a group its group stream.
    struct OpenedFlow {
        SendFlow* flow = nullptr;
        P2PGroupHandle* groupStream = nullptr;
        // The stream cannot send now (closed, its peer unreachable, its
        // group refused it).
        bool failed = false;
    };
    // The channel's flow, opened when it has none; a stream within a group
    // joins the group the first time instead. Neither while the connection
    // closes or a server stream waits for the server's session.
    OpenedFlow openFlow(uint32_t streamId, int kind, StreamFlows* stream);
    void sendFlowSync(StreamFlows& stream);
    // 1 sent or dropped (more may go), 2 sent (its flow is full), 0 not
    // sent (it waits for a flow).
    int sendMediaMessage(uint32_t streamId, uint8_t type, uint32_t timestamp,
                         const std::vector<uint8_t>& payload);
    void takeIncomingFlow(RecvFlow* flow, int32_t streamId);
    void onStreamMessage(RecvFlow* flow, Channel& channel, const uint8_t* data, uint32_t length);
    void onStreamSendFlowClosed(SendFlow* flow, Channel& channel);
    // Network thread: the send flow of a stream's channel of that kind, or
    // null.
    const SendFlow* streamChannelFlow(uint32_t streamId, int kind) const;
    void onStreamRecvFlowClosed(RecvFlow* flow, Channel& channel);
    void closeStreamFlowsNow(StreamFlows& stream);
    // Joins the group the stream's specifier names; null when refused.
    P2PGroupHandle* joinGroupStream(StreamFlows& stream);
    // A message of a stream within a group: to its published stream.
    void sendGroupMessage(P2PGroupHandle* groupStream, uint8_t type, uint32_t timestamp,
                          const std::vector<uint8_t>& payload);
    void closeGroupStream(StreamFlows& stream);
    void queueGroupStreamEvent(uint32_t streamId, GroupStreamEventKind kind);
    P2PGroupHandle* groupStreamOf(uint32_t streamId);
    static bool hasChannelFlow(const StreamFlows& stream);
    void releaseStreams();
    void onServerFlowWritable(SendFlow* flow);
    void onServerMessage(RecvFlow* flow, const uint8_t* data, uint32_t length);
    std::string serverNonceText(bool near);
    void closeRtmfp();
    void teardownRtmfp();
    void openSockets();
    void receiveDatagram(PlatformUdpSocket& socket, int interfaceId);
    // ---- Relay and multicast sockets (RtmfpRelaySockets.cpp) ----
    void setUpRelay();
    void startRelayAllocation();
    void tearDownRelay();
    void receiveRelayDatagram();
    void receiveMulticastDatagram(SocketSelectSourceBase* ready);
    void closeMulticastSockets();
    // The relayed address's text for the next announcement (empty: none).
    std::string relayedAddressText();
    void pumpSessions();
    void runOneJob();
    void takeCall();
    bool takeJob(Job& out);
    void enqueue(Job job);
    uint32_t now() const;

    RtmfpConnectionOwner* m_owner = nullptr;
    std::atomic<int> m_state{kIdle};
    std::atomic<bool> m_serverless{false};
    int m_interfaceIdIPv4 = 0;
    int m_interfaceIdIPv6 = 0;
    int m_interfaceIdRelay = 0;
    bool m_blockedIPv4 = false;
    bool m_blockedIPv6 = false;
    bool m_blockedRelay = false;
    std::atomic<bool> m_sessionUp{false};
    std::atomic<bool> m_connectAcknowledged{false};
    uint32_t m_loopTimeMs = 0;
    // Set from a schedule until the announce timer fires.
    std::atomic<bool> m_announcePending{false};
    OneShotTimer m_announceTimer;

    Delegate m_delegate{this};
    Channel m_ownChannel;
    // Network thread: the streams by id, the peers' pending flows and the
    // count of peers taken.
    std::map<uint32_t, std::unique_ptr<StreamFlows>> m_streams;
    std::vector<PeerFlowEntry> m_pendingPeerFlows;
    uint64_t m_nextPendingPeerFlowId = 1;
    uint32_t m_acceptedPeerCount = 0;
    uint32_t m_flowSyncSequence = 0;
    HeldMessage m_heldMessage;
    // Network thread. The server flow is held (a reference) until it closes.
    SendFlow* m_serverFlow = nullptr;
    RecvFlow* m_serverControlFlow = nullptr;
    bool m_serverFlowSeen = false;
    uint32_t m_serverKeepaliveMs = kServerKeepaliveMs;
    P2PCryptoAdapter* m_identity;
    P2PFlowMetadataCodec* m_metadataCodec;
    RtmfpInstance* m_instance = nullptr;
    // Network thread: lives with the instance.
    P2PGroupManager* m_groupManager = nullptr;

    // The sockets' local ports, for the main thread (0 while closed).
    std::atomic<int32_t> m_portIPv4{0};
    std::atomic<int32_t> m_portIPv6{0};
    PlatformUdpSocket m_socketIPv4;
    PlatformUdpSocket m_socketIPv6;
    SocketWakePipe m_closeEvent;
    SocketWakePipe m_jobEvent;
    SocketWakePipe m_sessionKickEvent;
    SocketWakePipe m_callEvent;
    SocketSelectSource m_watchIPv4;
    SocketSelectSource m_watchIPv6;
    SocketSelectSource m_watchRelay;
    // In the order of preference when several are ready at once.
    std::vector<SocketSelectSourceBase*> m_waitList;

    // The relay, set before a connect and used on the network thread.
    std::string m_relayHost;
    std::string m_relaySoftware;
    std::unique_ptr<RelayEndpoint> m_relay;
    P2PTurnClient* m_relayClient = nullptr;
    std::atomic<bool> m_relayAllocated{false};
    // The relayed address as the main thread announces it.
    std::mutex m_relayedLock;
    std::string m_relayedText;

    MulticastAdapter m_multicastAdapter{this};
    StreamGroupListener m_streamGroupListener{this};
    std::mutex m_groupStreamEventsLock;
    std::vector<GroupStreamEvent> m_groupStreamEvents;  // under m_groupStreamEventsLock
    // Guards the list against the loop's search for a ready socket.
    std::mutex m_multicastLock;
    std::vector<std::unique_ptr<MulticastSocket>> m_multicastSockets;
    int32_t m_nextMulticastId = 0;

    std::mutex m_jobsLock;
    std::deque<Job> m_jobs;

    // The synchronous call: the caller's function, whether the loop still
    // answers, and the reply. Under m_callLock.
    std::mutex m_callLock;
    std::condition_variable m_replied;
    const std::function<void()>* m_call = nullptr;
    bool m_callDone = false;
    bool m_callRan = false;
    bool m_loopAnswers = false;
    // From the connect to the loop's end, handles given back that the loop
    // could not take at once wait here for that end.
    bool m_loopTakesHandles = false;
    std::vector<P2PGroupHandle*> m_handedHandles;  // retained
    std::string m_nearPeerIdText;
    std::string m_farPeerIdText;

    // Closing: shutdownRtmfp waits here for instanceClosed.
    std::mutex m_closeLock;
    std::condition_variable m_closedSignal;
};
