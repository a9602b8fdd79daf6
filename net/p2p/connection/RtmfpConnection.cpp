#include "net/p2p/connection/RtmfpConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "net/p2p/connection/PeerInfoAddresses.h"
#include "net/p2p/connection/RtmfpConnectionOwner.h"
#include "net/p2p/connection/RtmfpFlowMessage.h"
#include "net/p2p/connection/RtmfpSocketAddress.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/support/P2PAlloc.h"
#include "net/socket/SocketFunctions.h"
#include "platform/ios/system/PlatformClock.h"

namespace {

std::mutex& rtmfpBindLock() {
    static std::mutex lock;
    return lock;
}
std::string& rtmfpBindAddress(int family) {
    static std::string ipv4;
    static std::string ipv6;
    return family == AF_INET ? ipv4 : ipv6;
}

}  // namespace

bool RtmfpConnection::bindSocket(PlatformUdpSocket& socket, int family) {
    if (!socket.open(family))
        return false;
    std::string named;
    {
        std::lock_guard<std::mutex> hold(rtmfpBindLock());
        named = rtmfpBindAddress(family);
    }
    SocketAddress local;
    if (named.empty()) {
        local.setAny(family);
    } else if (family == AF_INET) {
        sockaddr_in in = {};
        in.sin_family = AF_INET;
        if (inet_pton(AF_INET, named.c_str(), &in.sin_addr) != 1)
            return socket.close(), false;
        local.set(&in, int32_t(sizeof in));
    } else {
        sockaddr_in6 in6 = {};
        in6.sin6_family = AF_INET6;
        if (inet_pton(AF_INET6, named.c_str(), &in6.sin6_addr) != 1)
            return socket.close(), false;
        local.set(&in6, int32_t(sizeof in6));
    }
    if (socket.bind(local))
        return true;
    socket.close();
    return false;
}

std::vector<RtmfpAddress> RtmfpConnection::resolveHost(const std::string& host, int32_t port, size_t perFamily) {
    std::vector<RtmfpAddress> found;
    addrinfo* list = nullptr;
    if (resolveHostAddress(host.c_str(), port, 0, &list, SocketKind::kDatagram) != 0)
        return found;
    size_t ipv4 = 0;
    size_t ipv6 = 0;
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        SocketAddress resolved;
        resolved.set(entry->ai_addr, int32_t(entry->ai_addrlen));
        const RtmfpAddress address = toRtmfpAddress(resolved);
        if (!address.isValid() || std::find(found.begin(), found.end(), address) != found.end())
            continue;
        size_t& count = address.family() == P2PAddress::kFamilyIPv4 ? ipv4 : ipv6;
        if (count == perFamily)
            continue;
        ++count;
        found.push_back(address);
    }
    freeaddrinfo(list);
    return found;
}

void RtmfpConnection::setBindAddresses(const char* ipv4, const char* ipv6) {
    std::lock_guard<std::mutex> hold(rtmfpBindLock());
    rtmfpBindAddress(AF_INET) = ipv4 ? ipv4 : "";
    rtmfpBindAddress(AF_INET6) = ipv6 ? ipv6 : "";
}

RtmfpConnection::RtmfpConnection()
    : m_identity(new P2PCryptoAdapter(P2PCryptoAdapter::kStaticKey, nullptr, nullptr)),
      m_metadataCodec(new P2PFlowMetadataCodec(true)) {
    m_nearPeerIdText = m_identity->peerID();
    m_waitList = {&m_closeEvent, &m_watchIPv4,        &m_watchIPv6, &m_watchRelay,
                  &m_jobEvent,   &m_sessionKickEvent, &m_callEvent};
}

RtmfpConnection::~RtmfpConnection() {
    // A loop that never ran leaves its instance behind.
    teardownRtmfp();
    delete m_metadataCodec;
    delete m_identity;
}

uint32_t RtmfpConnection::now() const {
    return uint32_t(getMillisecondsSinceStart());
}

int32_t RtmfpConnection::localPort(int family) const {
    return family == AF_INET ? m_portIPv4.load() : m_portIPv6.load();
}

void RtmfpConnection::openSockets() {
    // A family that cannot be opened leaves its watch empty; the other
    // carries the connection.
    m_watchIPv4.setSocket(bindSocket(m_socketIPv4, AF_INET) ? &m_socketIPv4 : nullptr);
    m_watchIPv6.setSocket(bindSocket(m_socketIPv6, AF_INET6) ? &m_socketIPv6 : nullptr);
    m_portIPv4 = m_socketIPv4.isOpen() ? m_socketIPv4.localPort() : 0;
    m_portIPv6 = m_socketIPv6.isOpen() ? m_socketIPv6.localPort() : 0;
}

int RtmfpConnection::connectRtmfp(const std::string& host, int32_t port, const std::string& uri) {
    if (m_state.load() == kOpen)
        return 1;
    m_serverless = uri.size() == 6 && strncasecmp(uri.c_str(), "rtmfp:", 6) == 0;
    {
        // What the streams of an earlier connect left unheard is theirs.
        std::lock_guard<std::mutex> hold(m_groupStreamEventsLock);
        m_groupStreamEvents.clear();
    }
    openSockets();
    m_loopTimeMs = now();
    if (m_instance == nullptr)
        m_instance = new RtmfpInstance(this, &m_delegate, m_identity, m_metadataCodec);
    // A group whose specifier names IP multicast addresses opens their
    // sockets through the adapter and announces itself on them.
    if (m_groupManager == nullptr)
        m_groupManager = new P2PGroupManager(m_instance, &m_multicastAdapter, nullptr);
    {
        std::lock_guard<std::mutex> hold(m_callLock);
        m_nearPeerIdText = m_identity->peerID();
    }
    m_interfaceIdIPv4 = m_instance->addInterface(1);
    m_interfaceIdIPv6 = m_instance->addInterface(2);
    setUpRelay();
    m_instance->setPeerSilenceTimeout(kPeerSilenceTimeoutMs);
    m_instance->setKeepaliveIdleTime(kKeepaliveIdleMs);
    m_blockedIPv4 = m_blockedIPv6 = m_blockedRelay = false;
    if (m_serverless) {
        m_sessionUp = true;
    } else if (!openServerFlow(host, port, uri)) {
        teardownRtmfp();
        return 0;
    }
    {
        // From here the loop answers synchronous calls: it runs next on
        // this thread.
        std::lock_guard<std::mutex> hold(m_callLock);
        m_loopAnswers = true;
        m_loopTakesHandles = true;
        m_state = kOpen;
    }
    if (m_serverless) {
        onConnectAcknowledged();
        if (m_owner != nullptr)
            m_owner->queueConnectionEvent(RtmfpConnectionOwner::kEventStatus, "NetConnection.Connect.Success",
                                          "status");
    }
    return 1;
}

bool RtmfpConnection::openServerFlow(const std::string& host, int32_t port, const std::string& uri) {
    const std::vector<RtmfpAddress> addresses = resolveHost(host, port, kServerAddressesPerFamily);
    if (addresses.empty())
        return false;
    // The server is named by the URI it serves, which any certificate that
    // takes ancillary data matches.
    P2PEndpointDiscriminator target;
    uint8_t* name = nullptr;
    uint32_t nameLength = 0;
    if (!target.setAncillaryData(reinterpret_cast<const uint8_t*>(uri.data()), uint32_t(uri.size())) ||
        !m_identity->serializeDiscriminator(&target, &name, &nameLength))
        return false;
    P2PFlowMetadata metadata;
    metadata.initStreamMetadata(0, 0);
    SendFlow* flow = m_instance->openFlowTo(name, nameLength, &metadata);
    p2pFree(name);
    if (flow == nullptr)
        return false;
    flow->setPriority(kServerFlowPriority);
    flow->setContext(&m_ownChannel);
    flow->requestWritable();
    m_serverFlow = flow;
    m_serverFlowSeen = false;
    m_serverKeepaliveMs = kServerKeepaliveMs;
    flow->addCandidateAddresses(addresses, 0, 0);
    return true;
}

void RtmfpConnection::acknowledgeConnect() {
    postJob([this] {
        if (m_state.load() == kOpen && !m_connectAcknowledged.load())
            onConnectAcknowledged();
    });
}

void RtmfpConnection::onConnectAcknowledged() {
    m_connectAcknowledged = true;
    if (m_owner != nullptr)
        m_owner->queueConnectionEvent(RtmfpConnectionOwner::kEventSendPeerInfo, nullptr, nullptr);
}

int RtmfpConnection::runEventLoop() {
    bool waitFailed = false;
    for (long pass = 0; m_state.load() != kClosed && m_instance != nullptr; ++pass) {
        const uint32_t timeout = (m_blockedIPv4 || m_blockedIPv6) ? 0 : m_instance->nextTimeout(0);
        // The multicast sockets follow the connection's own entries, in the
        // order they were opened; the selector numbers only the sources
        // that have a descriptor now.
        SocketSelector waiter;
        std::vector<SocketSelectSourceBase*> active;
        const auto watch = [&](SocketSelectSourceBase* source) {
            waiter.add(source);
            if (source->watchedDescriptor() >= 0)
                active.push_back(source);
        };
        for (SocketSelectSourceBase* source : m_waitList)
            watch(source);
        {
            std::lock_guard<std::mutex> hold(m_multicastLock);
            for (const std::unique_ptr<MulticastSocket>& multicast : m_multicastSockets)
                watch(&multicast->watch);
        }
        bool error = false;
        const int32_t ready = waiter.waitReadable(int32_t(timeout), error);
        m_loopTimeMs = now();
        SocketSelectSourceBase* source =
            ready > 0 && size_t(ready) <= active.size() ? active[ready - 1] : nullptr;
        if (error) {
            waitFailed = true;
            closeRtmfp();
            // Without a working wait the posted events (the instance's
            // closed notice among them) are worked off here.
            for (int i = 0; i < 100000 && m_state.load() != kClosed; ++i) {
                Job job;
                if (!takeJob(job))
                    break;
                if (job.isCallback)
                    job.callback();
                else
                    m_instance->dispatchEvent(job.eventKind, job.eventObject);
            }
            if (m_state.load() != kClosed)
                break;
        } else if (source == &m_closeEvent) {
            closeRtmfp();
        } else if (source == &m_jobEvent) {
            runOneJob();
        } else if (source == &m_watchIPv4) {
            receiveDatagram(m_socketIPv4, m_interfaceIdIPv4);
        } else if (source == &m_watchIPv6) {
            receiveDatagram(m_socketIPv6, m_interfaceIdIPv6);
        } else if (source == &m_watchRelay) {
            receiveRelayDatagram();
        } else if (source == &m_sessionKickEvent) {
            pumpSessions();
        } else if (source == &m_callEvent) {
            takeCall();
        } else if (source != nullptr) {
            receiveMulticastDatagram(source);
        }
        m_instance->runTimers();
        if (m_blockedIPv4)
            m_blockedIPv4 = m_instance->retryInterface(m_interfaceIdIPv4) == 2;
        if (m_blockedIPv6)
            m_blockedIPv6 = m_instance->retryInterface(m_interfaceIdIPv6) == 2;
        if (m_blockedRelay && m_relayClient != nullptr)
            m_blockedRelay = m_instance->retryInterface(m_interfaceIdRelay) == 2;
    }
    teardownRtmfp();
    return waitFailed ? -1 : 0;
}

void RtmfpConnection::receiveDatagram(PlatformUdpSocket& socket, int interfaceId) {
    uint8_t buffer[kDatagramLimit];
    SocketAddress source;
    const int32_t count = socket.receiveFrom(buffer, kDatagramLimit, source);
    if (count <= 0)
        return;
    const RtmfpAddress from = toRtmfpAddress(source);
    if (from.isValid())
        m_instance->receivePacket(buffer, uint32_t(count), from, interfaceId);
}

void RtmfpConnection::pumpSessions() {
    for (int sent = 0; sent < kMessagesPerKick; ++sent)
        if (!sendOneMessage())
            break;
}

bool RtmfpConnection::sendOneMessage() {
    // Messages go once the server's session is up, or at once without a
    // server.
    if (m_owner == nullptr || m_state.load() != kOpen ||
        (!m_serverless.load() && (m_serverFlow == nullptr || !m_serverFlow->isWritable())))
        return false;
    if (!m_heldMessage.held) {
        if (!m_owner->takeOutgoingMessage(m_heldMessage.streamId, m_heldMessage.type, m_heldMessage.timestamp,
                                          m_heldMessage.payload))
            return false;
        m_heldMessage.held = true;
    }
    const int sent = sendMediaMessage(m_heldMessage.streamId, m_heldMessage.type, m_heldMessage.timestamp,
                                      m_heldMessage.payload);
    if (sent == 0)
        return false;
    m_heldMessage.held = false;
    m_heldMessage.payload.clear();
    return sent == 1;
}

void RtmfpConnection::onServerFlowWritable(SendFlow* flow) {
    if (m_serverFlowSeen)
        return;
    m_serverFlowSeen = true;
    if (P2PCertificate* far = flow->getPeerIdentity()) {
        P2PEndpointDiscriminator named;
        if (named.setFromCertificate(far) && named.peerID() != nullptr)
            m_farPeerIdText = named.peerID();
        release(far);
    }
    flow->setSessionKeepaliveIdleTime(m_serverKeepaliveMs);
    flow->setSessionPeerSilenceTimeout(kServerSilenceTimeoutMs);
}

void RtmfpConnection::onServerMessage(RecvFlow* flow, const uint8_t* data, uint32_t length) {
    takeServerFlowMessage(flow, m_instance, data, length, m_serverKeepaliveMs,
                          [this, flow](uint32_t streamId, const RtmfpFlowMessage& message) {
                              if (m_owner == nullptr)
                                  return;
                              m_owner->noteDeliveryRatio(streamId, message.type, flow->getDeliveryRatio());
                              m_owner->deliverIncomingMessage(streamId, message.type, message.timestamp,
                                                              message.payload, message.length);
                          });
}

void RtmfpConnection::Delegate::onIncomingFlow(RecvFlow* flow) {
    P2PFlowMetadata* metadata = flow->metadataHandle();
    int32_t streamId = 0;
    if (metadata == nullptr || metadata->metadataKind() != P2PFlowMetadata::kStream ||
        !metadata->metadataStreamID(&streamId))
        return;
    m_connection->takeIncomingFlow(flow, streamId);
}

void RtmfpConnection::Delegate::onMessage(RecvFlow* flow, void* context, const uint8_t* data, uint32_t length,
                                          uint64_t, uint32_t) {
    RtmfpConnection& connection = *m_connection;
    if (context == &connection.m_ownChannel)
        connection.onServerMessage(flow, data, length);
    else if (context != nullptr)
        connection.onStreamMessage(flow, *static_cast<Channel*>(context), data, length);
}

void RtmfpConnection::Delegate::onRecvFlowClosed(RecvFlow* flow, void* context, int) {
    RtmfpConnection& connection = *m_connection;
    if (flow == connection.m_serverControlFlow) {
        connection.m_serverControlFlow = nullptr;
        if (connection.m_groupManager != nullptr)
            connection.m_groupManager->setServerFlow(nullptr);
    }
    if (context != nullptr && context != &connection.m_ownChannel)
        connection.onStreamRecvFlowClosed(flow, *static_cast<Channel*>(context));
    for (PeerFlowEntry& entry : connection.m_pendingPeerFlows)
        if (entry.flow == flow) {
            entry.flow = nullptr;
            entry.pending.closed = true;
        }
}

bool RtmfpConnection::Delegate::onWritable(SendFlow* flow, void* context) {
    RtmfpConnection& connection = *m_connection;
    connection.m_sessionUp = true;
    if (flow == connection.m_serverFlow)
        connection.onServerFlowWritable(flow);
    if (context != nullptr && context != &connection.m_ownChannel) {
        StreamFlows* stream = static_cast<Channel*>(context)->stream;
        if (stream != nullptr && stream->nearNonce.empty()) {
            uint8_t nonce[32];
            stream->nearNonce =
                rtmfpchannel::hexText(nonce, std::min<uint32_t>(flow->getNearNonce(nonce, sizeof nonce), 32));
            stream->farNonce =
                rtmfpchannel::hexText(nonce, std::min<uint32_t>(flow->getFarNonce(nonce, sizeof nonce), 32));
        }
    }
    return connection.sendOneMessage();
}

void RtmfpConnection::Delegate::onSendFlowClosed(SendFlow* flow, void* context, uint64_t) {
    RtmfpConnection& connection = *m_connection;
    if (context != nullptr && context != &connection.m_ownChannel) {
        connection.onStreamSendFlowClosed(flow, *static_cast<Channel*>(context));
        return;
    }
    if (flow != connection.m_serverFlow)
        return;
    connection.m_serverFlow = nullptr;
    connection.m_farPeerIdText.clear();
    release(flow);
    // Without its server the connection is over: the NetConnection hears
    // of it as the loop ends (a failed connect, or a close).
    connection.closeRtmfp();
}

P2PGroupManager* RtmfpConnection::groupManager() {
    if (m_groupManager == nullptr || m_state.load() != kOpen)
        return nullptr;
    if (m_groupManager->serverFlow() != m_serverControlFlow)
        m_groupManager->setServerFlow(m_serverControlFlow);
    return m_groupManager;
}

void RtmfpConnection::kickSessions() {
    if (m_sessionUp.load())
        m_sessionKickEvent.wake();
}

bool RtmfpConnection::takeJob(Job& out) {
    std::lock_guard<std::mutex> hold(m_jobsLock);
    if (m_jobs.empty())
        return false;
    out = std::move(m_jobs.front());
    m_jobs.pop_front();
    return true;
}

void RtmfpConnection::enqueue(Job job) {
    {
        std::lock_guard<std::mutex> hold(m_jobsLock);
        m_jobs.push_back(std::move(job));
    }
    m_jobEvent.wake();
}

void RtmfpConnection::runOneJob() {
    Job job;
    if (!takeJob(job))
        return;
    if (job.isCallback)
        job.callback();
    else if (m_instance != nullptr)
        m_instance->dispatchEvent(job.eventKind, job.eventObject);
}

void RtmfpConnection::postJob(std::function<void()> callback) {
    Job job;
    job.isCallback = true;
    job.callback = std::move(callback);
    enqueue(std::move(job));
}

bool RtmfpConnection::postEvent(int type, P2PObject* object) {
    Job job;
    job.eventKind = type;
    job.eventObject = object;
    enqueue(std::move(job));
    return true;
}

bool RtmfpConnection::runOnNetworkThread(const std::function<void()>& call) {
    std::unique_lock<std::mutex> hold(m_callLock);
    if (m_state.load() != kOpen || !m_loopAnswers || m_call != nullptr)
        return false;
    m_call = &call;
    m_callDone = false;
    m_callRan = false;
    if (!m_callEvent.wake()) {
        m_call = nullptr;
        return false;
    }
    // The loop answers every call it took, and any still pending when it
    // ends, so this wait always ends.
    m_replied.wait(hold, [this] { return m_callDone; });
    m_call = nullptr;
    return m_callRan;
}

void RtmfpConnection::releaseGroupHandle(P2PGroupHandle* handle) {
    if (handle == nullptr)
        return;
    const auto giveBack = [handle] {
        handle->close();
        release(handle);
    };
    if (runOnNetworkThread(giveBack))
        return;
    {
        // A loop that is ending still closes its groups, the handle's
        // among them: touching the handle here would race with it.
        std::lock_guard<std::mutex> hold(m_callLock);
        if (m_loopTakesHandles) {
            m_handedHandles.push_back(handle);
            return;
        }
    }
    giveBack();
}

void RtmfpConnection::takeCall() {
    const std::function<void()>* call = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_callLock);
        if (m_call == nullptr || m_callDone)
            return;
        call = m_call;
    }
    // The caller waits on the reply, so its function and its captures stay
    // whole while this runs.
    (*call)();
    std::lock_guard<std::mutex> hold(m_callLock);
    m_callRan = true;
    m_callDone = true;
    m_replied.notify_all();
}

std::string RtmfpConnection::getNearIdText() {
    std::string answer;
    runOnNetworkThread([&] {
        std::lock_guard<std::mutex> hold(m_callLock);
        answer = m_nearPeerIdText;
    });
    return answer;
}

std::string RtmfpConnection::getFarIdText() {
    std::string answer;
    runOnNetworkThread([&] { answer = m_farPeerIdText; });
    return answer;
}

std::string RtmfpConnection::serverNonceText(bool near) {
    if (m_serverFlow == nullptr)
        return std::string();
    uint8_t nonce[32];
    const uint32_t length = near ? m_serverFlow->getNearNonce(nonce, sizeof nonce)
                                 : m_serverFlow->getFarNonce(nonce, sizeof nonce);
    return rtmfpchannel::hexText(nonce, std::min<uint32_t>(length, sizeof nonce));
}

std::string RtmfpConnection::getNearNonceText() {
    std::string answer;
    runOnNetworkThread([&] { answer = serverNonceText(true); });
    return answer;
}

std::string RtmfpConnection::getFarNonceText() {
    std::string answer;
    runOnNetworkThread([&] { answer = serverNonceText(false); });
    return answer;
}

void RtmfpConnection::setInterfaceBlocked(uint32_t interfaceKind) {
    if (interfaceKind == 1)
        m_blockedIPv4 = true;
    else if (interfaceKind == 2)
        m_blockedIPv6 = true;
    else if (interfaceKind == 3)
        m_blockedRelay = true;
}

void RtmfpConnection::sendDatagram(const uint8_t* bytes, uint32_t length, const RtmfpAddress& address,
                                   uint32_t interfaceKind) {
    const int state = m_state.load();
    if (state != kOpen && state != kClosing)
        return;
    if (interfaceKind == 3) {
        if (m_relayClient != nullptr && m_relay->socket.isOpen())
            m_relayClient->sendTo(bytes, length, address.sockaddr());
        return;
    }
    PlatformUdpSocket* socket = nullptr;
    if (interfaceKind == 1 && address.family() == P2PAddress::kFamilyIPv4)
        socket = &m_socketIPv4;
    else if (interfaceKind == 2 && address.family() == P2PAddress::kFamilyIPv6)
        socket = &m_socketIPv6;
    if (socket == nullptr || !socket->isOpen())
        return;
    socket->sendTo(bytes, int32_t(length), toSocketAddress(address));
}

void RtmfpConnection::closeRtmfp() {
    const int state = m_state.load();
    if (state == kClosing || state == kClosed)
        return;
    m_state = kClosing;
    m_announceTimer.cancel();
    m_instance->close(RtmfpSession::kCloseAbort);
}

void RtmfpConnection::instanceClosed() {
    if (m_state.load() != kClosing)
        return;
    std::lock_guard<std::mutex> hold(m_closeLock);
    m_state = kClosed;
    m_closedSignal.notify_all();
}

void RtmfpConnection::shutdownRtmfp() {
    if (m_state.load() != kOpen)
        return;
    {
        std::lock_guard<std::mutex> hold(m_callLock);
        m_nearPeerIdText.clear();
    }
    m_closeEvent.wake();
    std::unique_lock<std::mutex> hold(m_closeLock);
    m_closedSignal.wait(hold, [this] { return m_state.load() == kClosed; });
}

void RtmfpConnection::requestClose() {
    {
        std::lock_guard<std::mutex> hold(m_callLock);
        m_nearPeerIdText.clear();
    }
    m_closeEvent.wake();
}

void RtmfpConnection::teardownRtmfp() {
    {
        // A call that came in while the loop was ending gets its answer
        // (not run) before the loop goes.
        std::lock_guard<std::mutex> hold(m_callLock);
        m_loopAnswers = false;
        if (m_call != nullptr && !m_callDone) {
            m_callDone = true;
            m_callRan = false;
            m_replied.notify_all();
        }
    }
    m_announceTimer.cancel();
    m_announcePending = false;
    // The groups close their flows while the sessions still stand.
    if (m_groupManager != nullptr) {
        m_groupManager->closeAllGroups();
        release(m_groupManager);
        m_groupManager = nullptr;
    }
    // Handles given back while the loop could take no call: their groups
    // are closed now, and later ones are given back where they are.
    std::vector<P2PGroupHandle*> handed;
    {
        std::lock_guard<std::mutex> hold(m_callLock);
        m_loopTakesHandles = false;
        handed.swap(m_handedHandles);
    }
    for (P2PGroupHandle* handle : handed) {
        handle->close();
        release(handle);
    }
    closeMulticastSockets();
    tearDownRelay();
    if (m_serverFlow != nullptr) {
        release(m_serverFlow);
        m_serverFlow = nullptr;
    }
    m_serverControlFlow = nullptr;
    releaseStreams();
    m_heldMessage = HeldMessage();
    m_farPeerIdText.clear();
    m_connectAcknowledged = false;
    m_sessionUp = false;
    if (m_instance != nullptr) {
        // Events still queued name objects the instance holds: they go
        // with it.
        {
            std::lock_guard<std::mutex> hold(m_jobsLock);
            m_jobs.clear();
        }
        release(m_instance);
        m_instance = nullptr;
    }
    m_watchIPv4.setSocket(nullptr);
    m_watchIPv6.setSocket(nullptr);
    m_portIPv4 = 0;
    m_portIPv6 = 0;
    m_socketIPv4.close();
    m_socketIPv6.close();
}

void RtmfpConnection::scheduleAnnounce() {
    if (m_announcePending.exchange(true))
        return;
    postJob([this] {
        if (m_instance == nullptr || m_state.load() != kOpen) {
            m_announcePending = false;
            return;
        }
        m_announceTimer.start(m_instance, kAnnounceDelayMs, onAnnounceTimer, this);
        m_instance->pingOpenSessions();
    });
}

void RtmfpConnection::onAnnounceTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* self = static_cast<RtmfpConnection*>(context);
    self->m_announceTimer.fired();
    self->m_announcePending = false;
    if (self->m_owner != nullptr)
        self->m_owner->requestPeerRefresh();
}

void RtmfpConnection::sendPeerInfo() {
    std::vector<SocketAddress> addresses;
    // The sockets belong to the network thread: their ports are read from
    // the copies it keeps, and the list is asked of a socket of our own.
    const PlatformUdpSocket lister;
    for (int family : {AF_INET, AF_INET6}) {
        const int32_t port = localPort(family);
        if (port == 0)
            continue;
        std::unique_ptr<SocketAddress[]> listed;
        int32_t count = 0;
        if (!lister.listInterfaceAddresses(family, listed, count))
            continue;
        for (int32_t i = 0; i < count; ++i) {
            SocketAddress withPort;
            withPort.copyWithPort(listed[i], port);
            addresses.push_back(withPort);
        }
    }
    std::vector<std::string> texts = announcedAddressTexts(addresses);
    const std::string relayed = relayedAddressText();
    if (!relayed.empty())
        texts.push_back(relayed);
    if (m_owner != nullptr)
        m_owner->sendPeerInfoCommand(texts);
}
