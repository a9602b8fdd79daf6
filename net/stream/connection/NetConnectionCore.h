// NetConnectionCore: the engine side of one streaming connection: its URI,
// its clock, its object encoding, the messages it sends, the shared objects
// it keeps alive, and the handling of the messages it receives. An rtmp:
// connection owns an I/O engine (NetConnectionIO) and its command channel
// (stream id 0); the player services it once per frame from the idle pass,
// where received commands and status codes the network threads queued
// reach script through the virtual operations a script connection
// overrides. Without an engine the messages it sends are kept in order
// until a transport takes them. An http: or https: connection makes remote
// calls over HTTP instead (RemotingConnection batches, posted once per
// frame). Its streams (NetStreamEngine) send on it and get the messages the
// server sends them by stream id.
//
// It is a root of the collector: the legacy and script objects of every
// shared object registered with it stay alive while the connection lives.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "memory/GCRoot.h"
#include "memory/RCList.h"
#include "net/stream/NetStreamConnectionLink.h"
#include "net/stream/connection/ProxyDiscoveryOptions.h"
#include "net/stream/rtmp/MessageChannel.h"
#include "platform/ios/system/PlatformCriticalSection.h"

class CorePlayer;
class MediaMessage;
class NetConnectionIO;
class NetStreamEngine;
class PlayerSharedObject;
class RemotingConnection;
class ScriptAtom;
class ScriptObject;
class ScriptPlayer;

namespace Nerith {
class ScriptInstance;
}
namespace PlayerScript {
class EventDispatcherObject;
}
namespace TXgc {
class GCWeakRef;
}

// The legacy object kind of a NetConnection; its native data is the
// connection's NetConnectionCore.
constexpr uint8_t kObjectKindNetConnection = 15;

// Streaming message types the connection tells apart.
enum StreamingMessageType : uint8_t {
    kStreamingSharedObjectAmf3Legacy = 15,
    kStreamingSharedObjectAmf3 = 16,
    kStreamingSharedObjectAmf0 = 19,
};

class NetConnectionCore : public TXgc::GCRoot, public MessageChannelConnection, public NetStreamConnectionLink {
public:
    // One message handed to sendMessage.
    struct Message {
        int32_t channel = 0;
        uint8_t type = 0;
        uint32_t timestamp = 0;
        std::vector<uint8_t> bytes;
    };
    // The channel shared-object messages travel on.
    static constexpr int32_t kCommandChannel = 3;

    // Joins the player's list of connections.
    NetConnectionCore(CorePlayer* player, const char* uri);
    // Closes the connection when still open; batches of remote calls not
    // posted yet are dropped unsent.
    ~NetConnectionCore() override;
    NetConnectionCore(const NetConnectionCore&) = delete;
    NetConnectionCore& operator=(const NetConnectionCore&) = delete;

    CorePlayer* player() const { return m_player; }
    const char* uri() const { return m_uri.c_str(); }
    // The connection's clock in ms: the player's clock when the connection
    // was made, then real time. The chunk writer counts the messages' times
    // from the player's clock at its own start, so what the streams stamp
    // by this clock goes out from 0, never from before the writer began.
    virtual double currentTimeMs() const;
    uint32_t objectEncoding() const { return m_objectEncoding; }
    void setObjectEncoding(uint32_t encoding) { m_objectEncoding = encoding; }
    bool isClosed() const { return m_closed; }

    // Queues a message (the bytes copied): on the command channel when the
    // connection has an I/O engine. Nothing goes out once closed.
    void sendMessage(int32_t channel, uint8_t type, const uint8_t* bytes, int32_t length, uint32_t timestamp);
    // The oldest queued message, removed; false when none waits.
    bool takeSentMessage(Message& out);
    size_t pendingMessageCount() const { return m_sent.size(); }

    // An incoming message: shared-object messages (types 15, 16 and 19) go
    // to the player's shared objects (true). A message of any other type
    // is refused unread (false): the streams, calls and controls it would
    // serve are not built, and a peer's message must not stop the player.
    bool receiveMessage(uint8_t type, const uint8_t* bytes, int32_t length);

    // Keeps the object's legacy object and script object (when it has one)
    // alive while the connection lives.
    void registerSharedObject(PlayerSharedObject* object);
    // A status of level "error" that no handler of a shared object took.
    // The connection's own status events are not built: they are kept in
    // order, as code and level.
    virtual void forwardStatus(const char* code, const char* level);
    const std::vector<std::pair<std::string, std::string>>& forwardedStatuses() const {
        return m_forwardedStatuses;
    }

    // The script NetConnection this connection serves (content with the
    // script VM): a refused remoting post is a "securityError" event on it
    // rather than a legacy status. Not kept alive by the connection.
    void setScriptDispatcher(PlayerScript::EventDispatcherObject* dispatcher);
    PlayerScript::EventDispatcherObject* scriptDispatcher() const;

    // ---- Remote calls over HTTP (NetConnectionRemoting.cpp) ----
    // The highest envelope version an answer may carry: 0, AMF0 only.
    virtual uint16_t amfVersion() const { return 0; }
    // Starts the batches of an http: or https: URI, delivering to `client`
    // (the connection's client object); false for any other URI.
    bool connectRemoting(ScriptObject* client);
    // A new batch of remote calls delivering to `client`; a script
    // connection makes one that answers script.
    virtual RemotingConnection* createRemotingConnection(ScriptObject* client);
    // The batch collecting calls now (null when none).
    RemotingConnection* remotingConnection() const;
    // The idle time-out, in milliseconds, that the script side gave the
    // posts of its remote calls (its "httpIdleTimeout", 0 or NaN too); none
    // for a connection without a script side.
    virtual std::optional<double> httpIdleTimeoutMs() const { return std::nullopt; }
    size_t remotingConnectionCount() const { return m_remoting.size(); }
    // A call: with a responder it is numbered and its response URI is "/"
    // and the number, else "/"; the arguments travel as one AMF0 array.
    // False when no batch takes calls or the arguments cannot be written.
    bool callRemote(const char* method, ScriptObject* responder, const ScriptAtom* arguments, int32_t count);
    // A header for this and every later envelope; undefined removes it.
    void addRemotingHeader(const char* name, bool mustUnderstand, ScriptAtom value);
    // Deletes the posted batches whose request target is gone, then posts
    // the collecting batch (the frame advance).
    void flushRemoting();
    // After a post: the next batch, with the posted one's headers, at the
    // head of the list.
    void startNextRemotingBatch(RemotingConnection* posted);
    // Takes a batch out of the list (it is not deleted).
    void removeRemotingConnection(RemotingConnection* batch);
    bool containsRemotingConnection(const RemotingConnection* batch) const;
    // The batch whose posted request delivers to `packet`, or null.
    RemotingConnection* remotingConnectionOf(ScriptObject* packet) const;
    // The player's URL callbacks for a posted envelope's request.
    void onRemotingData(ScriptObject* packet, const uint8_t* bytes, int32_t length);
    void finishRemotingCall(ScriptObject* packet);
    void sendRemotingStatus(ScriptObject* packet, const char* level, const char* code, const char* description,
                            const char* details);
    // The responders of numbered calls.
    uint32_t addPendingCall(ScriptObject* responder);
    ScriptObject* pendingResponder(int64_t id) const;
    void removePendingCall(int64_t id);
    size_t pendingCallCount() const { return m_pendingCallIds.size(); }

    // ---- The connection to a streaming server (NetConnectionStreaming.cpp) ----
    // Makes the I/O engine and starts its connect (host, port or -1, the
    // scheme's transport number, the proxy mode) with the two prepared
    // connect commands ("zpad" true and false, taken over), after the proxy
    // discovery the options ask for. False when the engine could not start.
    bool startConnect(const char* host, int32_t port, int32_t kind, int32_t proxyMode, MediaMessage* withZpad,
                      MediaMessage* withoutZpad, const ProxyDiscoveryOptions& discovery = {});
    NetConnectionIO* io() const { return m_io; }
    MessageChannel& commandChannel() { return *m_commandChannel; }
    // The transport's connect command waits in the slot until the command
    // channel takes it; null clears the slot (the answer came: see
    // connectAnswered) and lets the queued commands go.
    void setConnectCommand(MediaMessage* message);
    // The server answered the connect (accepted or refused it): the
    // connect time-out no longer applies.
    void connectAnswered() { m_awaitingConnectAnswer = false; }
    MediaMessage* takeConnectCommand(bool* holdBack) override;
    void wakeEngine() override;
    MediaMessage* takePendingMessages(uint32_t streamId) override;
    // Any thread: a status the next frame's service delivers.
    void queueStatusCode(const char* code);
    uint32_t nextTransactionId() const { return m_nextTransactionId; }
    uint32_t takeTransactionId() { return m_nextTransactionId++; }
    // Main thread, for every connection when the device's network changed:
    // a connection to a server reports "NetConnection.Connect.NetworkChange"
    // at once; then, unless closed or tunnelled over HTTP, its transport is
    // closed (the platform cannot tell whether the local address it used
    // still serves), which the next frame reports.
    void networkChanged();
    // The per-frame service: received commands (at most 16), shared-object
    // messages (at most 16), queued status codes, the connect time-out,
    // then a transport that ended is reported once and the connection
    // dropped (see hasCapability32 for the servers that keep it).
    void serviceFrame();
    // A command message (type 20, or 17); false when it was malformed, which
    // leaves the rest of the frame's commands for the next frame.
    virtual bool processCommandMessage(const MediaMessage& message);
    // Per frame, before the streams: the peers' flows waiting for a stream.
    virtual void servicePeerFlows() {}
    // Per frame, after the peers' flows: the peer-to-peer groups' events.
    virtual void serviceGroups() {}
    // A queued status code (level "status").
    virtual void deliverStatusCode(const char* code);
    // The transport ended.
    virtual void reportEnded();
    // A connection to a server that announced capability bit 0x20 outlives
    // its transport: a dead transport is reported once and the connection
    // stays (bound to its script object) while streams still use it; a
    // script's close detaches it from script and leaves it to the frame
    // service, which drops it once its transport is gone.
    bool hasCapability32() const { return m_io != nullptr && (uint32_t(serverCapabilities()) & 0x20) != 0; }
    // Main thread, once the script object let go of the connection: closes
    // the transport; the next frame's service drops the connection.
    void dropWhenIdle();
    bool isDroppingWhenIdle() const { return m_dropWhenIdle; }
    bool transportEndReported() const { return m_closedReported; }
    // The frame service drops a connection whose transport ended: ends its
    // link to the script object and hands it to the player to delete.
    virtual void dropAfterTransportEnd();
    // The content whose code made the connection (null: none, or gone).
    virtual ScriptPlayer* creatorContent() const { return nullptr; }
    // That content unloads: the script's own close.
    virtual void closeForContent() {}
    // The player is being deleted with this connection open: a connection
    // nothing but the player deletes lets the player drop it (no script runs).
    virtual void releaseAtPlayerEnd() {}
    static constexpr int32_t kCommandsPerFrame = 16;
    // A connect the server has not answered this long after it started
    // fails: its transport is closed, and the frame service reports it.
    static constexpr int32_t kConnectTimeoutMs = 15000;
    static constexpr int32_t kSharedObjectMessagesPerFrame = 16;

    // ---- Streams (NetConnectionStreams.cpp) ----
    // What a stream engine asks of its connection.
    int32_t streamClockMs() override { return int32_t(currentTimeMs()); }
    bool isNullConnection() override;
    bool canSendMedia() override { return !m_closed && m_io != nullptr; }
    const char* connectionUri() override { return m_uri.c_str(); }
    bool hasServerCapability(uint32_t bit) override { return (uint32_t(serverCapabilities()) & bit) != 0; }
    uint32_t streamObjectEncoding() override { return m_objectEncoding; }
    MessageChannelConnection* channelConnection() override { return this; }
    void addChunkStream(ChunkStream* stream, uint32_t weight, int32_t kind) override;
    void sendConnectionCommand(uint8_t type, const uint8_t* bytes, int32_t length) override;
    void queueUserControl(const uint8_t* bytes, int32_t length) override;
    void closeStreamFlows(NetStreamEngine& stream) override;
    bool peerFlowFigures(NetStreamEngine& stream, int kind, PeerFlowFigures* figures) override;
    void setStreamActive(bool active) override;
    void notifyOtherStreams(NetStreamEngine& stream, bool flag) override;
    // The capabilities figure of the server's connect answer.
    virtual int32_t serverCapabilities() const { return 0; }
    // The stream list, newest first (the stream-list lock; the I/O thread
    // reads it): of two streams with one id, the newer hears it.
    void addStream(NetStreamEngine* stream);
    void removeStream(NetStreamEngine* stream) override;
    size_t streamCount();
    // A copy of the list, for the main thread's searches.
    std::vector<NetStreamEngine*> listedStreams();
    // Network threads: whether a listed stream takes peers' flows.
    bool holdsPeerFlows();
    // Main thread: the stream id of the next stream of a far peer (they
    // count up from 2000000, clear of the server's ids).
    uint32_t takeLocalStreamId() { return uint32_t(m_nextLocalStreamId++); }
    // Network threads: a message for a listed stream's id goes to the
    // newest stream of that id (true); false leaves it to the caller. A
    // publisher to peers takes none: its id (1) is also the server's first,
    // and only its subscribers' ids reach the wire.
    bool deliverStreamMessage(MediaMessage* message);
    // Network threads: whether the listed stream of that id sends each
    // kind until acknowledged (the flags stay as given without one).
    void streamReliability(uint32_t streamId, bool& audio, bool& video, bool& data);
    // Network threads: the listed stream of that id keeps the loss rate of
    // messages of `type` that its flows' transport learnt.
    void storeStreamLossRate(uint32_t streamId, uint8_t type, double rate);
    // The server's user control stream events (begin, end, dry, recorded).
    void deliverStreamEvent(uint16_t event, uint32_t streamId);
    // Per frame, for each stream: its commands (at most 16), its data
    // messages (at most 17), then its engine step.
    void serviceStreams();
    static constexpr int32_t kStreamCommandsPerFrame = 16;
    static constexpr int32_t kStreamDataPerFrame = 17;

    // Drops the connection: its shared objects lose their sync state, the
    // registered objects are let go and no message is queued any more;
    // every batch of remote calls is closed; the I/O engine is retired; the
    // connection leaves the player's list.
    void close();

private:
    CorePlayer* m_player;
    std::string m_uri;
    uint32_t m_objectEncoding = 3;
    bool m_closed = false;
    std::chrono::steady_clock::time_point m_start;
    int32_t m_startPlayerMs;
    std::deque<Message> m_sent;
    std::vector<std::pair<std::string, std::string>> m_forwardedStatuses;
    TXgc::GCWeakRef* m_scriptDispatcher = nullptr;
    TXgc::RCList<ScriptObject> m_legacyObjects;
    TXgc::RCList<Nerith::ScriptInstance> m_scriptObjects;
    // The collecting batch first, then the posted ones.
    std::vector<RemotingConnection*> m_remoting;
    // Numbered calls' responders, with their numbers in the same order.
    TXgc::RCList<ScriptObject> m_pendingCalls;
    std::vector<uint32_t> m_pendingCallIds;
    uint32_t m_nextTransactionId = 1;
    // Declared before the channel, which may ask for the slot until it goes.
    PlatformCriticalSection m_connectCommandLock;
    MediaMessage* m_connectCommand = nullptr;
    bool m_connectCommandSent = false;
    PlatformCriticalSection m_statusCodesLock;
    std::vector<std::string> m_statusCodes;
    bool m_closedReported = false;
    // Armed by the start of a connect to a server (an RTMFP connect times
    // its own sessions out), from the player's clock.
    bool m_awaitingConnectAnswer = false;
    int32_t m_connectStartMs = 0;
    bool m_dropWhenIdle = false;
    std::unique_ptr<MessageChannel> m_commandChannel;
    NetConnectionIO* m_io = nullptr;
    PlatformCriticalSection m_streamListLock;
    std::vector<NetStreamEngine*> m_streams;
    int32_t m_nextLocalStreamId = 2000000;
};
