#include "net/stream/connection/NetConnectionIO.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

#include "net/http/CFHttpPostRequest.h"
#include "net/http/ProxyServer.h"
#include "net/p2p/connection/RtmfpConnection.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/connection/ConnectionUrl.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "platform/ios/system/PlatformClock.h"

namespace {

constexpr uint32_t kRetiredStopMilliseconds = 1000;
constexpr uint32_t kWeightOfCommands = 10;
constexpr int32_t kKindOfCommands = 2;

// Engines whose connection went, until both their threads have ended.
std::mutex& retiredLock() {
    static std::mutex lock;
    return lock;
}
std::vector<NetConnectionIO*>& retiredEngines() {
    static std::vector<NetConnectionIO*> engines;
    return engines;
}

struct AttemptRecord {
    std::mutex lock;
    bool recording = false;
    bool refusing = false;
    std::vector<NetConnectionIO::ConnectAttempt> attempts;
};
AttemptRecord& attemptRecord() {
    static AttemptRecord record;
    return record;
}

struct ProxyAnswer {
    std::mutex lock;
    bool set = false;
    std::string host;
    int32_t port = 0;
};
ProxyAnswer& proxyAnswer() {
    static ProxyAnswer answer;
    return answer;
}

// The proxy a request to host:port goes through, as the provider answers.
bool proxyFor(const std::string& host, int32_t port, bool secure, std::string& proxyHost, int32_t& proxyPort) {
    {
        ProxyAnswer& answer = proxyAnswer();
        std::lock_guard<std::mutex> hold(answer.lock);
        if (answer.set) {
            proxyHost = answer.host;
            proxyPort = answer.port;
            return !answer.host.empty();
        }
    }
    static ProxyServer settings;
    return settings.getProxyForHost(host.c_str(), port, secure ? ProxyServer::kSecure : ProxyServer::kPlain,
                                    proxyHost, proxyPort);
}

}  // namespace

void NetConnectionIO::recordConnectAttempts(bool refuse) {
    AttemptRecord& record = attemptRecord();
    std::lock_guard<std::mutex> hold(record.lock);
    record.recording = true;
    record.refusing = refuse;
    record.attempts.clear();
}

void NetConnectionIO::setProxyAnswer(const char* host, int32_t port) {
    ProxyAnswer& answer = proxyAnswer();
    std::lock_guard<std::mutex> hold(answer.lock);
    answer.set = true;
    answer.host = host != nullptr ? host : "";
    answer.port = port;
}

void NetConnectionIO::clearProxyAnswer() {
    ProxyAnswer& answer = proxyAnswer();
    std::lock_guard<std::mutex> hold(answer.lock);
    answer.set = false;
}

void NetConnectionIO::stopRecordingConnectAttempts() {
    AttemptRecord& record = attemptRecord();
    std::lock_guard<std::mutex> hold(record.lock);
    record.recording = false;
    record.refusing = false;
}

std::vector<NetConnectionIO::ConnectAttempt> NetConnectionIO::recordedConnectAttempts() {
    AttemptRecord& record = attemptRecord();
    std::lock_guard<std::mutex> hold(record.lock);
    return record.attempts;
}

bool NetConnectionIO::noteConnectAttempt(const ConnectAttempt& attempt) {
    AttemptRecord& record = attemptRecord();
    std::lock_guard<std::mutex> hold(record.lock);
    if (record.recording)
        record.attempts.push_back(attempt);
    return record.refusing;
}

NetConnectionIO::NetConnectionIO(NetConnectionCore* connection)
    : m_connection(connection),
      m_player(connection->player()),
      m_reader(this),
      m_writer(this),
      m_startTime(getMillisecondsSinceStart()) {
    m_tunnel.setContentType("application/x-zcs");
    m_reader.setByteSource(&NetConnectionIO::readSource, this);
    m_reader.setEventSink(&NetConnectionIO::onChunkEvent, this);
    m_writer.setByteSink(&NetConnectionIO::writeSink, this);
    m_writer.addStream(connection->commandChannel().chunkStream(), kWeightOfCommands, kKindOfCommands);
}

NetConnectionIO::~NetConnectionIO() {
    m_connectorThread.stop(TSafeThread::kDestructorStopMilliseconds);
    m_ioThread.stop(TSafeThread::kDestructorStopMilliseconds);
    CriticalSectionHolder hold(&m_stateLock);
    while (m_pendingHead != nullptr) {
        MediaMessage* message = m_pendingHead;
        m_pendingHead = message->next;
        MediaMessage::release(message);
    }
    if (m_connectWithZpad != nullptr)
        MediaMessage::release(m_connectWithZpad);
    if (m_connectWithoutZpad != nullptr)
        MediaMessage::release(m_connectWithoutZpad);
}

int32_t NetConnectionIO::getTimeMs() const {
    return getMillisecondsSinceStart();
}

std::unique_ptr<HttpPostRequest> NetConnectionIO::newPostRequest() {
    return std::make_unique<CFHttpPostRequest>(m_player);
}

int64_t NetConnectionIO::playerTimeMs() {
    return getMillisecondsSinceStart();
}

void NetConnectionIO::pause(int32_t milliseconds) {
    sleepMilliseconds(uint32_t(milliseconds));
}

void NetConnectionIO::requestIdlePoll() {
    m_idleRequested.store(true);
    wake();
}

bool NetConnectionIO::isClosing() {
    return isClosed();
}

bool NetConnectionIO::isTunnelled() const {
    return m_transportKind == kTunnelHttp || m_transportKind == kTunnelHttps;
}

int32_t NetConnectionIO::defaultPort(int32_t kind) {
    switch (kind) {
        case kRtmp:
        case kRtmfp:
            return 1935;
        case kRtmpt:
            return 80;
        case kRtmps:
            return 443;
        default:
            return -1;
    }
}

int32_t NetConnectionIO::proxyModeOf(const char* proxyType) {
    if (proxyType == nullptr)
        return kProxyNone;
    static const struct {
        const char* name;
        int32_t mode;
    } kModes[] = {{"HTTP", kProxyHttp}, {"CONNECT", kProxyConnect}, {"best", kProxyBest},
                  {"CONNECTOnly", kProxyConnectOnly}};
    for (const auto& entry : kModes)
        if (strcasecmp(proxyType, entry.name) == 0)
            return entry.mode;
    return kProxyNone;
}

const char* NetConnectionIO::tlsStatusCode(int code) {
    switch (code) {
        case 1:
            return "NetConnection.Connect.CertificateAPIError";
        case 2:
            return "NetConnection.Connect.CertificateExpired";
        case 3:
            return "NetConnection.Connect.CertificateInvalid";
        case 4:
            return "NetConnection.Connect.CertificatePrincipalMismatch";
        case 5:
            return "NetConnection.Connect.CertificateRevoked";
        case 6:
            return "NetConnection.Connect.CertificateUntrustedSigner";
        case 7:
            return "NetConnection.Connect.SSLHandshakeFailed";
        case 9:
            return "NetConnection.Connect.SSLNotAvailable";
        default:
            return nullptr;
    }
}

const char* NetConnectionIO::protocolName() const {
    switch (m_transportKind) {
        case kTunnelHttps:
            return "rtmps";
        case kTunnelHttp:
            return "rtmpt";
        default:
            if (m_rtmfp != nullptr)
                return "rtmfp";
            return "rtmp";
    }
}

void NetConnectionIO::setConnectCommands(MediaMessage* withZpad, MediaMessage* withoutZpad) {
    CriticalSectionHolder hold(&m_stateLock);
    m_connectWithZpad = withZpad;
    m_connectWithoutZpad = withoutZpad;
}

bool NetConnectionIO::startConnect(const char* host, int32_t port, int32_t kind, int32_t proxyMode,
                                   int32_t contentVersion) {
    m_contentVersion = contentVersion;
    m_host = host != nullptr ? host : "";
    m_port = port;
    m_kind = kind;
    m_proxyMode = proxyMode;
    if (kind == kRtmfp) {
        m_uri = m_connection->uri();
        m_objectEncoding = m_connection->objectEncoding();
        m_rtmfp = std::make_unique<RtmfpConnection>();
        m_rtmfp->attach(this);
        m_rtmfp->setRelay(m_relayHost, m_playerVersion);
    }
    if (!startSafeThread(&m_connectorThread, &NetConnectionIO::connectorBody, this, int32_t(kConnectorThreadKind),
                         "NetConnection")) {
        setClosed();
        return false;
    }
    wake();
    return true;
}

void NetConnectionIO::signalWake() {
    m_wakeEvent.signal();
    if (m_rtmfp != nullptr)
        m_rtmfp->kickSessions();
}

bool NetConnectionIO::isClosed() {
    CriticalSectionHolder hold(&m_stateLock);
    return m_closed;
}

void NetConnectionIO::setClosed() {
    {
        CriticalSectionHolder hold(&m_stateLock);
        m_closed = true;
    }
    wake();
}

bool NetConnectionIO::isOpen() {
    return !isClosed();
}

bool NetConnectionIO::threadsEnded() {
    return !m_ioThread.isRunning() && !m_connectorThread.isRunning();
}

void NetConnectionIO::closeIO(int reason) {
    if (reason != 0) {
        setClosed();
        wakeDiscoverer();
    }
    if (m_rtmfp != nullptr) {
        // The loop closes its sessions and ends the connector thread; a
        // loop not started yet finds the request waiting.
        m_rtmfp->requestClose();
        return;
    }
    // A read in progress ends with the socket; later ones answer -1. A
    // tunnel's blocked read gives up; the connector thread closes the
    // tunnel once the input thread left it, so no caller waits here.
    if (isTunnelled())
        m_tunnel.abort();
    else
        m_socket.close();
}

void NetConnectionIO::retire() {
    {
        CriticalSectionHolder hold(&m_receiveLock);
        m_connection = nullptr;
    }
    closeIO(1);
    std::lock_guard<std::mutex> hold(retiredLock());
    retiredEngines().push_back(this);
}

void NetConnectionIO::reapRetired(bool shutdown) {
    std::vector<NetConnectionIO*> ended;
    {
        std::lock_guard<std::mutex> hold(retiredLock());
        std::vector<NetConnectionIO*>& engines = retiredEngines();
        for (auto it = engines.begin(); it != engines.end();) {
            NetConnectionIO* engine = *it;
            if (shutdown && !engine->threadsEnded()) {
                engine->signalWake();
                engine->m_connectorThread.stop(kRetiredStopMilliseconds);
                engine->m_ioThread.stop(kRetiredStopMilliseconds);
            }
            if (engine->threadsEnded()) {
                ended.push_back(engine);
                it = engines.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (NetConnectionIO* engine : ended)
        delete engine;
}

MediaMessage* NetConnectionIO::takePendingMessages(uint32_t streamId) {
    CriticalSectionHolder hold(&m_stateLock);
    MediaMessage* takenHead = nullptr;
    MediaMessage* takenTail = nullptr;
    MediaMessage* previous = nullptr;
    for (MediaMessage* message = m_pendingHead; message != nullptr;) {
        MediaMessage* next = message->next;
        if (message->streamId() == streamId) {
            if (previous == nullptr)
                m_pendingHead = next;
            else
                previous->next = next;
            if (m_pendingTail == message)
                m_pendingTail = previous;
            message->next = nullptr;
            if (takenTail == nullptr)
                takenHead = message;
            else
                takenTail->next = message;
            takenTail = message;
        } else {
            previous = message;
        }
        message = next;
    }
    return takenHead;
}

// ---- The connector thread ----

void NetConnectionIO::connectorBody(void* engine) {
    static_cast<NetConnectionIO*>(engine)->connectWorker();
}

void NetConnectionIO::receiveBody(void* engine) {
    static_cast<NetConnectionIO*>(engine)->receiveLoop();
}

void NetConnectionIO::connectWorker() {
    if (m_rtmfp != nullptr) {
        runRtmfp();
        return;
    }
    const int32_t port = m_port != -1 ? m_port : defaultPort(m_kind);
    const DiscoveryOutcome discovery = connectThroughDiscovery(m_host);
    bool connected = discovery == kDiscoveryConnected;
    if (discovery == kDiscoveryNone) {
        connected = selectTransport(m_host, port, m_port, m_kind);
        if (!connected && m_port == -1 && m_kind == kRtmp && m_proxyMode != kProxyConnectOnly)
            connected = connectTransport(m_host, 80, kRtmpt, false, false);
    }
    if (!connected || isClosed()) {
        setClosed();
        return;
    }
    sendConnectCommand();
    chooseSendPath();
    if (!startSafeThread(&m_ioThread, &NetConnectionIO::receiveBody, this, int32_t(kIoThreadKind), "NetConnection")) {
        setClosed();
    } else {
        sendLoop();
    }
    if (isTunnelled()) {
        m_tunnel.abort();
        for (int32_t waited = 0; m_ioThread.isRunning() && waited < kTunnelCloseWaitMs; waited += RtmptTunnel::kPauseMs)
            sleepMilliseconds(RtmptTunnel::kPauseMs);
        m_tunnel.close();
    }
}

bool NetConnectionIO::selectTransport(const std::string& host, int32_t port, int32_t requestedPort, int32_t kind) {
    const int32_t mode = isClosed() ? kProxyNone : m_proxyMode;
    bool done = false;
    switch (kind) {
        case kRtmp:
            if (mode == kProxyConnectOnly) {
                done = connectTransport(host, port, kRtmp, false, true);
            } else {
                done = connectTransport(host, port, kRtmp, false, false);
                if (!done && (mode == kProxyConnect || mode == kProxyBest))
                    done = connectTransport(host, port, kRtmp, false, true);
            }
            break;
        case kRtmpt:
            if (mode == kProxyConnectOnly) {
                done = connectTransport(host, port, kRtmpt, false, false);
            } else {
                if (mode == kProxyConnect || mode == kProxyBest)
                    done = connectTransport(host, port, kRtmp, false, true);
                if (!done)
                    done = connectTransport(host, port, kRtmpt, false, false);
            }
            break;
        case kRtmps:
            if (mode == kProxyConnectOnly) {
                done = connectTransport(host, port, kRtmps, true, true);
            } else if (mode == kProxyConnect || mode == kProxyBest) {
                done = connectTransport(host, port, kRtmps, true, false) ||
                       connectTransport(host, port, kRtmps, true, true);
                if (!done && mode == kProxyBest)
                    done = connectTransport(host, port, kRtmps, false, false);
            } else {
                done = connectTransport(host, port, kRtmps, false, false);
            }
            break;
        default:
            done = connectTransport(host, port, kind, false, false);
            break;
    }
    if (!done && kind == kRtmp && requestedPort == -1 && mode != kProxyConnectOnly)
        done = connectTransport(host, 443, kRtmp, false, false) || connectTransport(host, 80, kRtmp, false, false);
    return done;
}

bool NetConnectionIO::connectTransport(const std::string& host, int32_t port, int32_t kind, bool nativeTls,
                                       bool viaProxy) {
    if (isClosed())
        return false;
    m_transportKind = kDirect;
    m_usingTLS = 0;
    if (noteConnectAttempt({host, port, kind, nativeTls, viaProxy}))
        return false;
    switch (kind) {
        case kRtmp:
            m_sendCapacity = kSocketSendCapacity;
            if (viaProxy)
                return connectThroughProxy(host, port, false);
            return m_socket.open(host.c_str(), port, false);
        case kRtmpt:
            return openTunnel(host, port, false);
        case kRtmps: {
            if (!nativeTls)
                return openTunnel(host, port, true);
            m_sendCapacity = kSocketSendCapacity;
            if (viaProxy) {
                // TLS cannot be started on the tunnelled stream here.
                if (connectThroughProxy(host, port, true) && m_socket.startSecure() == CFStreamSocketTransport::kSecureOpened)
                    return true;
                m_socket.close();
                m_transportKind = kDirect;
                return false;
            }
            const int answer = m_socket.openSecure(host.c_str(), port);
            if (answer == CFStreamSocketTransport::kSecureOpened) {
                m_usingTLS = 1;
                return true;
            }
            if (const char* status = tlsStatusCode(answer))
                queueStatusCode(status);
            return false;
        }
        default:
            // Kind 7 runs its own engine (runRtmfp); no other kind is known.
            return false;
    }
}

void NetConnectionIO::runRtmfp() {
    // A server hears the connect command first; without one nothing is sent.
    if (!connectionurl::isServerlessPeerUrl(m_uri))
        sendConnectCommand();
    const int32_t port = m_port != -1 ? m_port : defaultPort(kRtmfp);
    if (!isClosed() && m_rtmfp->connectRtmfp(m_host, port, m_uri) == 1) {
        // A close asked for while the connect ran has not reached the loop.
        if (isClosed())
            m_rtmfp->requestClose();
        m_rtmfp->runEventLoop();
    }
    setClosed();
}

void NetConnectionIO::queueConnectionEvent(int kind, const char* code, const char*) {
    // The engine raises statuses of level "status" only.
    if (kind == kEventStatus && code != nullptr)
        queueStatusCode(code);
    // Without a server nobody hears "setPeerInfo".
    else if (kind == kEventSendPeerInfo && !m_rtmfp->isServerless())
        m_rtmfp->sendPeerInfo();
}

void NetConnectionIO::requestPeerRefresh() {
    if (!m_rtmfp->isServerless())
        m_rtmfp->sendPeerInfo();
}

void NetConnectionIO::sendPeerInfoCommand(const std::vector<std::string>& addresses) {
    // AMF0: the name, transaction 0, null, one string per address; in the
    // AMF3 command type after one 0 byte.
    const bool amf3 = m_objectEncoding >= 3;
    std::vector<uint8_t> bytes;
    if (amf3)
        bytes.push_back(0);
    const auto text = [&](const std::string& value) {
        bytes.push_back(2);
        bytes.push_back(uint8_t(value.size() >> 8));
        bytes.push_back(uint8_t(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
    };
    text("setPeerInfo");
    bytes.push_back(0);
    bytes.insert(bytes.end(), 8, 0);
    bytes.push_back(5);
    for (const std::string& address : addresses)
        text(address);
    CriticalSectionHolder hold(&m_receiveLock);
    if (m_connection != nullptr)
        m_connection->commandChannel().sendMessage(amf3 ? 17 : 20, bytes.data(), int32_t(bytes.size()),
                                                   uint32_t(getMillisecondsSinceStart()));
}

bool NetConnectionIO::takeOutgoingMessage(uint32_t& streamId, uint8_t& type, uint32_t& timestamp,
                                          std::vector<uint8_t>& payload) {
    // The writer's scheduler picks among the command channel and every
    // stream's channels, as it would for chunks.
    for (int skipped = 0; skipped < kChunkLayerMessagesPerTake; ++skipped) {
        void* owner = nullptr;
        int32_t id = 0;
        int32_t stamp = 0;
        MediaMessage* message = nullptr;
        {
            CriticalSectionHolder hold(&m_receiveLock);
            if (m_connection != nullptr)
                message = m_writer.takeNextMessage(&owner, &id, &stamp);
        }
        if (message == nullptr)
            return false;
        type = message->type();
        // Chunk sizes, windows and acknowledgements belong to the chunk
        // layer, which flows replace.
        if (type == 1 || type == 2 || type == 3 || type == 5 || type == 6) {
            MediaMessage::release(message);
            continue;
        }
        streamId = uint32_t(id);
        // A stamp from before the writer's start (a publisher's clock that
        // began later than the connection's) goes as 0, not wrapped to the
        // far end's distant future.
        timestamp = stamp < 0 ? 0 : uint32_t(stamp);
        payload.assign(message->data(), message->data() + message->length());
        MediaMessage::release(message);
        return true;
    }
    return false;
}

rtmfpchannel::Reliability NetConnectionIO::streamReliability(uint32_t streamId) {
    rtmfpchannel::Reliability reliability;
    CriticalSectionHolder hold(&m_receiveLock);
    if (m_connection != nullptr)
        m_connection->streamReliability(streamId, reliability.audio, reliability.video, reliability.data);
    return reliability;
}

bool NetConnectionIO::holdsPeerFlows() {
    CriticalSectionHolder hold(&m_receiveLock);
    return m_connection != nullptr && m_connection->holdsPeerFlows();
}

void NetConnectionIO::deliverIncomingMessage(uint32_t streamId, uint8_t type, uint32_t timestamp,
                                             const uint8_t* payload, uint32_t length) {
    MediaMessage* message = MediaMessage::create(length);
    if (!message->append(payload, length)) {
        MediaMessage::release(message);
        return;
    }
    message->setType(type);
    message->setTimestamp(timestamp);
    message->setStreamId(streamId);
    CriticalSectionHolder hold(&m_receiveLock);
    if (m_connection == nullptr)
        MediaMessage::release(message);
    else if (streamId == 0)
        m_connection->commandChannel().appendIncoming(message);
    else if (!m_connection->deliverStreamMessage(message))
        MediaMessage::release(message);
}

void NetConnectionIO::noteDeliveryRatio(uint32_t streamId, uint8_t type, double deliveryRatio) {
    CriticalSectionHolder hold(&m_receiveLock);
    if (m_connection != nullptr && streamId != 0)
        m_connection->storeStreamLossRate(streamId, type, 1 - deliveryRatio);
}

bool NetConnectionIO::openTunnel(const std::string& host, int32_t port, bool secure) {
    m_sendCapacity = kTunnelSendCapacity;
    m_transportKind = secure ? kTunnelHttps : kTunnelHttp;
    if (m_tunnel.open(host.c_str(), port, secure) == 1)
        return true;
    m_transportKind = kDirect;
    return false;
}

void NetConnectionIO::queueStatusCode(const char* code) {
    CriticalSectionHolder hold(&m_receiveLock);
    if (m_connection != nullptr)
        m_connection->queueStatusCode(code);
}

bool NetConnectionIO::connectThroughProxy(const std::string& host, int32_t port, bool secure) {
    std::string proxyHost;
    int32_t proxyPort = 0;
    if (!proxyFor(host, port, secure, proxyHost, proxyPort) || !m_socket.open(proxyHost.c_str(), proxyPort, false))
        return false;
    // Content before SWF 17 puts a blank before the line end.
    const std::string request = "CONNECT " + host + ":" + std::to_string(port) +
                                (m_contentVersion < 17 ? " HTTP/1.1 \r\n\r\n" : " HTTP/1.1\r\n\r\n");
    int32_t sent = 0;
    for (int32_t waited = 0; sent < int32_t(request.size()) && waited < kProxyAnswerWaitMs;) {
        const int count = m_socket.write(reinterpret_cast<const uint8_t*>(request.data()) + sent,
                                         int32_t(request.size()) - sent);
        if (count < 0)
            break;
        if (count == 0) {
            sleepMilliseconds(1);
            waited++;
        }
        sent += count;
    }
    // One read answers; the transport's reads pause 20 ms while nothing came.
    uint8_t answer[kProxyAnswerBytes];
    int count = 0;
    for (int32_t waited = 0; sent == int32_t(request.size()) && count == 0 && waited < kProxyAnswerWaitMs &&
                             !isClosed();
         waited += 20)
        count = m_socket.read(answer, kProxyAnswerBytes);
    if (count > 11) {
        const std::string status(reinterpret_cast<const char*>(answer) + 9, 3);
        if (status == "200") {
            m_transportKind = kProxyTunnel;
            return true;
        }
        if (status == "401")
            queueStatusCode("NetConnection.Connect.ProxyAuthFailed");
    }
    m_socket.close();
    return false;
}

void NetConnectionIO::sendConnectCommand() {
    MediaMessage* chosen = nullptr;
    {
        CriticalSectionHolder hold(&m_stateLock);
        // The server learns whether a discovered proxy carries the connection.
        MediaMessage*& kept = m_discoveredProxy.has_value() ? m_connectWithZpad : m_connectWithoutZpad;
        MediaMessage*& dropped = m_discoveredProxy.has_value() ? m_connectWithoutZpad : m_connectWithZpad;
        chosen = kept;
        kept = nullptr;
        if (dropped != nullptr)
            MediaMessage::release(dropped);
        dropped = nullptr;
    }
    CriticalSectionHolder hold(&m_receiveLock);
    if (m_connection != nullptr && chosen != nullptr)
        m_connection->setConnectCommand(chosen);
    else if (chosen != nullptr)
        MediaMessage::release(chosen);
}
