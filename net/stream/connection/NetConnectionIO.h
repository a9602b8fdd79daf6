// NetConnectionIO: the input/output engine of one streaming connection,
// made with it and serving exactly one connect. A connector thread picks
// and opens the transport (plain TCP with its port fallbacks, TLS, a
// CONNECT proxy's tunnel or the RTMPT tunnel over HTTP or HTTPS), hands
// the connection the connect command, starts the input thread and then runs
// the paced send loop; the input thread feeds the chunk reader and hands
// every whole message to the connection's command channel (stream id 0) or
// keeps it for the stream id it names. The main thread talks to it through
// `closed` (under the state lock), the message channels and the wake event.
//
// An "rtmfp:" connect (kind 7) runs an RtmfpConnection on the connector
// thread instead: its event loop is that thread's work until the
// connection closes; it takes the command channel's messages (the connect
// command first) for the server flow, hands what the server sends to the
// channel, and what it reports becomes queued status codes.
//
// A connection that goes away retires its engine: the player reaps it once
// both threads have ended, so the main thread never waits for them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/p2p/connection/RtmfpConnectionOwner.h"
#include "net/socket/CFStreamSocketTransport.h"
#include "net/socket/ZpadMessage.h"
#include "net/stream/connection/ProxyDiscoveryOptions.h"
#include "net/stream/rtmp/GatheredChunkBatch.h"
#include "net/stream/rtmp/RtmpChunkReader.h"
#include "net/stream/rtmp/RtmpChunkWriter.h"
#include "net/stream/rtmp/RtmpClock.h"
#include "net/stream/rtmp/RtmptTunnel.h"
#include "net/stream/rtmp/RtmptTunnelEngine.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ios/system/TSafeThread.h"
#include "platform/ios/system/ThreadEvent.h"

class CorePlayer;
class MediaMessage;
class NetConnectionCore;
class RtmfpConnection;
class ZpadDiscoverer;
struct RtmpReaderEvent;

class NetConnectionIO final : private RtmpClock, private RtmptTunnelEngine, private RtmfpConnectionOwner {
public:
    // The connection code's transport numbers (by URL scheme).
    enum Kind : int32_t { kRtmp = 1, kRemoting = 2, kRtmpt = 3, kRtmps = 4, kRtmfp = 7 };
    // What transportKind names: connectedProxyType "none", "HTTP",
    // "HTTPS" and "CONNECT".
    enum TransportKind : int32_t { kDirect = 0, kTunnelHttp = 1, kTunnelHttps = 2, kProxyTunnel = 3 };
    // The proxyType option.
    enum ProxyMode : int32_t { kProxyNone = 0, kProxyHttp = 1, kProxyConnect = 2, kProxyBest = 3, kProxyConnectOnly = 4 };

    static constexpr int32_t kReceiveBufferBytes = 4096;
    static constexpr int32_t kSendBufferBytes = 8192;
    static constexpr int32_t kSocketSendCapacity = 4096;
    static constexpr int32_t kTunnelSendCapacity = 8192;
    // A pass over a plain socket gathers whole chunks, their payloads
    // uncopied, into one vectored write of up to this many bytes: small
    // writes would cost a system call per 4 KiB for nothing.
    static constexpr int32_t kGatheredSendCapacity = 65536;
    // How long the connector thread waits for the input thread to leave a
    // tunnel before it closes it.
    static constexpr int32_t kTunnelCloseWaitMs = 2000;
    static constexpr uint32_t kInitialSendInterval = 40;
    static constexpr uint32_t kIoThreadKind = 106;
    static constexpr uint32_t kConnectorThreadKind = 107;
    // The one read of a proxy's answer to CONNECT.
    static constexpr int32_t kProxyAnswerBytes = 256;
    static constexpr int32_t kProxyAnswerWaitMs = 5000;
    // Chunk-layer control messages one take of an RTMFP message passes over.
    static constexpr int kChunkLayerMessagesPerTake = 64;

    // The connection's command channel joins the writer (weight 10, kind 2).
    explicit NetConnectionIO(NetConnectionCore* connection);
    // Both threads must have ended (see retire and reap).
    ~NetConnectionIO();
    NetConnectionIO(const NetConnectionIO&) = delete;
    NetConnectionIO& operator=(const NetConnectionIO&) = delete;

    static int32_t defaultPort(int32_t kind);
    static int32_t proxyModeOf(const char* proxyType);
    // The status a TLS outcome is reported with, or null.
    static const char* tlsStatusCode(int code);

    // The two prepared connect commands ("zpad" true and false), taken over.
    void setConnectCommands(MediaMessage* withZpad, MediaMessage* withoutZpad);
    // Before startConnect: the relay host an "rtmfp:" connect uses (empty
    // for none) and the player's version text it names itself with.
    void setRelay(const std::string& host, const std::string& playerVersion) {
        m_relayHost = host;
        m_playerVersion = playerVersion;
    }
    // Main thread: starts the connector thread. False when it cannot run.
    // `contentVersion`: the SWF version of the connecting content (the
    // proxy's CONNECT line depends on it).
    bool startConnect(const char* host, int32_t port, int32_t kind, int32_t proxyMode, int32_t contentVersion);

    RtmpChunkWriter& writer() { return m_writer; }
    bool isOpen();
    bool threadsEnded();
    // Stops the engine (reason 0 leaves it open) and closes its transport.
    void closeIO(int reason);
    // The connection goes: nothing reaches it any more; the engine closes.
    void retire();
    // Any thread: something waits to be sent.
    void signalWake();
    // Deletes the retired engines whose threads have ended; with `shutdown`
    // it first stops the threads of the others (bounded) and waits for them.
    static void reapRetired(bool shutdown);

    // ---- Test hook: a record of connect attempts, which may refuse them ----
    struct ConnectAttempt {
        std::string host;
        int32_t port;
        int32_t kind;
        bool nativeTls;
        bool viaProxy;
    };
    static void recordConnectAttempts(bool refuse);
    // What the proxy provider answers from now on (a null host: no proxy;
    // clearProxyAnswer gives the platform's settings back).
    static void setProxyAnswer(const char* host, int32_t port);
    static void clearProxyAnswer();
    static void stopRecordingConnectAttempts();
    static std::vector<ConnectAttempt> recordedConnectAttempts();

    // ---- Proxy auto-discovery (NetConnectionDiscovery.cpp) ----
    // Main thread, before startConnect.
    void setDiscoveryOptions(const ProxyDiscoveryOptions& options) { m_discovery = options; }
    // The proxy discovery found and the transport went through, if any.
    std::optional<ZpadResponse> discoveredProxy();
    // Test hook: from now on a discovery sends no request and finds
    // `answer` (null: nothing); each discovery's options are recorded.
    // clearDiscoveryAnswer lets discoveries send again.
    static void setDiscoveryAnswer(const ZpadResponse* answer);
    static void clearDiscoveryAnswer();
    static std::vector<ProxyDiscoveryOptions> answeredDiscoveries();

    int32_t transportKind() const { return m_transportKind; }
    bool usingTLS() const { return m_usingTLS != 0; }
    const char* protocolName() const;
    // The peer-to-peer engine of a kind 7 connect (null for any other).
    RtmfpConnection* rtmfp() const { return m_rtmfp.get(); }
    // Messages kept for a stream id no stream had, oldest first, linked
    // through `next`.
    MediaMessage* takePendingMessages(uint32_t streamId);

private:
    int32_t getTimeMs() const override;
    // ---- What the tunnel needs ----
    std::unique_ptr<HttpPostRequest> newPostRequest() override;
    int64_t playerTimeMs() override;
    void pause(int32_t milliseconds) override;
    void requestIdlePoll() override;
    bool isClosing() override;
    bool isTunnelled() const;
    void wake() override { m_wakeEvent.signal(); }

    static void connectorBody(void* engine);
    static void receiveBody(void* engine);
    void connectWorker();
    bool selectTransport(const std::string& host, int32_t port, int32_t requestedPort, int32_t kind);
    bool connectTransport(const std::string& host, int32_t port, int32_t kind, bool nativeTls, bool viaProxy);
    void sendConnectCommand();
    bool connectThroughProxy(const std::string& host, int32_t port, bool secure);
    bool openTunnel(const std::string& host, int32_t port, bool secure);
    void queueStatusCode(const char* code);
    // Connector thread, before the transport is chosen: runs the discovery
    // the options ask for (none for a loopback host) and connects through
    // the proxy it found. kDiscoveryConnected when that transport is open,
    // kDiscoveryFailed when nothing was found and only a discovered proxy
    // may serve, else kDiscoveryNone.
    enum DiscoveryOutcome { kDiscoveryNone, kDiscoveryConnected, kDiscoveryFailed };
    DiscoveryOutcome connectThroughDiscovery(const std::string& host);
    // The discovery's answer: the test hook's, or a discoverer's run.
    std::optional<ZpadResponse> discoverProxy();
    // Any thread: ends a running discovery's wait.
    void wakeDiscoverer();
    // The connector thread's work for kind 7.
    void runRtmfp();
    // ---- What the peer-to-peer engine asks (its network thread) ----
    void queueConnectionEvent(int kind, const char* code, const char* level) override;
    void requestPeerRefresh() override;
    void sendPeerInfoCommand(const std::vector<std::string>& addresses) override;
    bool takeOutgoingMessage(uint32_t& streamId, uint8_t& type, uint32_t& timestamp,
                             std::vector<uint8_t>& payload) override;
    rtmfpchannel::Reliability streamReliability(uint32_t streamId) override;
    // A peer's flow waits for the main thread while one of the
    // connection's streams publishes to peers; else it is refused.
    bool holdsPeerFlows() override;
    void deliverIncomingMessage(uint32_t streamId, uint8_t type, uint32_t timestamp, const uint8_t* payload,
                                uint32_t length) override;
    void noteDeliveryRatio(uint32_t streamId, uint8_t type, double deliveryRatio) override;
    bool isClosed();
    void setClosed();
    // Whether the record of attempts refused this one.
    static bool noteConnectAttempt(const ConnectAttempt& attempt);

    // ---- The loops (NetConnectionIOLoops.cpp) ----
    void receiveLoop();
    void dispatchReceived();
    void sendLoop();
    // Connector thread, once the transport is open: a plain socket takes
    // the writer's chunks gathered; TLS and the tunnel keep the byte sink
    // and the send buffer.
    void chooseSendPath();
    // One pass's chunks, as far as the allowance goes: the bytes taken.
    int32_t fillSendBuffer(uint64_t allowance);
    int32_t fillGatheredBatch(uint64_t allowance);
    int readTransport(uint8_t* dst, int32_t n);
    int writeTransport(const uint8_t* src, int32_t n);
    bool flushSendBuffer();
    // Writes the batch in vectored writes, resuming a partial one where it
    // stopped; false when the transport failed or the engine closed. The
    // batch is finished either way.
    bool flushGatheredBatch();
    static int32_t readSource(void* engine, uint8_t* dst, int32_t n, bool* more);
    static int32_t writeSink(void* engine, const uint8_t* src, int32_t n);
    static int onChunkEvent(void* engine, const RtmpReaderEvent& event);
    int handleChunkEvent(const RtmpReaderEvent& event);

    // Guards `m_connection` against teardown while a pass dispatches.
    PlatformCriticalSection m_receiveLock;
    NetConnectionCore* m_connection;
    CorePlayer* m_player;
    CFStreamSocketTransport m_socket;
    RtmptTunnel m_tunnel{this};
    // Set by the tunnel's reader, taken by the send loop.
    std::atomic<bool> m_idleRequested{false};
    std::atomic<int32_t> m_usingTLS{0};
    std::atomic<int32_t> m_transportKind{kDirect};
    RtmpChunkReader m_reader;
    RtmpChunkWriter m_writer;
    TSafeThread m_ioThread{int32_t(kIoThreadKind)};
    TSafeThread m_connectorThread{int32_t(kConnectorThreadKind)};
    ThreadEvent m_wakeEvent{&m_connectorThread};
    // Guards `m_closed` and `m_pending`.
    PlatformCriticalSection m_stateLock;
    bool m_closed = false;
    MediaMessage* m_pendingHead = nullptr;
    MediaMessage* m_pendingTail = nullptr;
    // The connect request; the whole URI for kind 7.
    std::string m_uri;
    std::string m_host;
    int32_t m_port = -1;
    int32_t m_kind = 0;
    int32_t m_proxyMode = kProxyNone;
    int32_t m_contentVersion = 0;
    std::string m_relayHost;
    std::string m_playerVersion;
    // The connection's, when the connect started: how its commands are
    // written.
    uint32_t m_objectEncoding = 0;
    MediaMessage* m_connectWithZpad = nullptr;
    MediaMessage* m_connectWithoutZpad = nullptr;
    ProxyDiscoveryOptions m_discovery;
    // Under m_stateLock: the discoverer while one runs (a close wakes it),
    // and the proxy it found once the transport went through it.
    ZpadDiscoverer* m_discoverer = nullptr;
    std::optional<ZpadResponse> m_discoveredProxy;
    int32_t m_startTime;
    // Made by a kind 7 connect before its connector thread starts; it goes
    // with the engine, after both threads have ended.
    std::unique_ptr<RtmfpConnection> m_rtmfp;

    uint8_t m_receiveBuffer[kReceiveBufferBytes];
    int32_t m_receiveConsumed = 0;
    int32_t m_receiveAvailable = 0;
    uint8_t m_sendBuffer[kSendBufferBytes];
    int32_t m_sendLength = 0;
    int32_t m_sendCapacity = kSocketSendCapacity;
    // The send path over a plain socket (chooseSendPath).
    bool m_gathering = false;
    GatheredChunkBatch m_gatheredBatch{kGatheredSendCapacity};
    uint32_t m_lastSendTime = 0;
    uint32_t m_sendInterval = kInitialSendInterval;
    bool m_sentSomething = false;
};
