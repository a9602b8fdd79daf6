#include "net/p2p/rtmfp/RtmfpInstance.h"

#include <algorithm>
#include <cstdlib>

#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/KeyingJob.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpPlatform.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/rtmfp/StartupSession.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/support/P2PAlloc.h"

std::string addressKey(const RtmfpAddress& address) {
    return address.key();
}

RtmfpInstance::RtmfpInstance(RtmfpPlatform* platform, FlowListener* delegate, P2PCryptoAdapter* crypto,
                             P2PFlowMetadataCodec* codec)
    : m_platform(platform), m_delegate(delegate), m_crypto(crypto), m_codec(codec), m_timers(new Timers(this)) {
    if (!platform || !delegate || !crypto || !codec)
        std::abort();
    if (!crypto->randomBytes(m_cookieSecret, kSecretSize) || !crypto->randomBytes(m_cookieSuffix, kCookieSuffixSize) ||
        !crypto->randomBytes(m_mobilitySecret, kSecretSize))
        std::abort();
    m_startup = new StartupSession(this);
    m_lastSendAt = now() - 1;
    m_uptimeTimer = createTimer(1000, 1000, onUptime, this, false);
    m_idleSweep = createTimer(m_idleSweepDelay, 5000, onIdleSweep, this, false);
}

RtmfpInstance::~RtmfpInstance() {
    // Nobody is left to hear the closed notice.
    m_closedNotified = true;
    close(RtmfpSession::kCloseAbort);
    // Sessions that linger after an abort are gone once cleaned up; what is
    // still listed is dropped here, while the instance is whole.
    while (!m_sessions.empty()) {
        RtmfpSession* session = m_sessions.begin()->second;
        m_sessions.erase(m_sessions.begin());
        release(session);
    }
    for (SendFlow* flow : m_pendingFlows)
        release(flow);
    m_pendingFlows.clear();
    for (auto& entry : m_held)
        for (int i = 0; i < entry.second; ++i)
            release(entry.first);
    m_held.clear();
    release(m_startup);
    release(m_groupLayer);
    release(m_uptimeTimer);
    release(m_idleSweep);
    for (Interface& interface : m_interfaces)
        for (auto& queue : interface.queues)
            for (SessionBase* session : queue)
                release(session);
    while (P2PTimer* timer = m_timers->first())
        timer->cancel();
    release(m_timers);
}

uint32_t RtmfpInstance::now() {
    return m_platform->currentTimeMs();
}

uint32_t RtmfpInstance::Timers::now() {
    return m_owner->now();
}

void RtmfpInstance::Timers::changed() {
    m_owner->timersChanged();
}

void RtmfpInstance::timersChanged() {
    if (!m_timersRunning)
        return;
    uint32_t earliest = 0;
    if (m_timers->nextDueTime(&earliest) && earliest != m_lastWake) {
        m_lastWake = earliest;
        m_platform->timersChanged();
    }
}

void RtmfpInstance::onUptime(P2PCallbackTimer*, uint32_t, void* context) {
    static_cast<RtmfpInstance*>(context)->m_uptime++;
}

void RtmfpInstance::onIdleSweep(P2PCallbackTimer* timer, uint32_t now, void* context) {
    auto* self = static_cast<RtmfpInstance*>(context);
    const uint32_t idleAt = self->m_lastSendAt + self->m_idleSweepDelay;
    if (timeBefore(now, idleAt)) {
        timer->setDueTime(idleAt);
        return;
    }
    RtmfpSession* oldest = nullptr;
    for (auto& entry : self->m_byAddress) {
        RtmfpSession* session = entry.second;
        if (session->bytesInFlight() == 0 && (!oldest || timeBefore(session->lastActivity(), oldest->lastActivity())))
            oldest = session;
    }
    if (oldest)
        oldest->sendPing();
}

P2PCallbackTimer* RtmfpInstance::createTimer(uint32_t firstDelay, uint32_t interval,
                                             P2PCallbackTimer::Callback callback, void* context,
                                             bool retainContext) {
    if (!callback || interval > uint32_t(INT32_MAX))
        return nullptr;
    auto* timer = new P2PCallbackTimer(callback, context, retainContext);
    if (!m_timers->schedulePeriodic(timer, firstDelay, int32_t(interval))) {
        timer->cancel();
        release(timer);
        return nullptr;
    }
    return timer;
}

int RtmfpInstance::runTimers() {
    m_timersRunning = false;
    return m_timers->runDue();
}

uint32_t RtmfpInstance::nextTimeout(int running) {
    m_timersRunning = running != 0;
    if (running) {
        uint32_t earliest = 0;
        m_lastWake = m_timers->nextDueTime(&earliest) ? earliest : now() + kLongestWait;
    }
    return m_timers->timeUntilNext(kLongestWait);
}

int RtmfpInstance::addInterface(uint32_t kind) {
    Interface interface;
    interface.kind = kind;
    m_interfaces.push_back(std::move(interface));
    return int(m_interfaces.size());
}

bool RtmfpInstance::hasInterface(int index) const {
    return index >= 1 && index <= int(m_interfaces.size());
}

uint32_t RtmfpInstance::interfaceKind(int index) const {
    return hasInterface(index) ? m_interfaces[size_t(index - 1)].kind : 0;
}

bool RtmfpInstance::scheduleSession(int interfaceIndex, SessionBase* session, int priority) {
    if (!hasInterface(interfaceIndex) || !session || priority < 0 || priority > 7)
        return false;
    Interface& interface = m_interfaces[size_t(interfaceIndex - 1)];
    if (interface.queued[priority].insert(session).second) {
        retain(session);
        interface.queues[priority].push_back(session);
    }
    m_platform->setInterfaceBlocked(interface.kind);
    return true;
}

int RtmfpInstance::retryInterface(int index) {
    if (!hasInterface(index))
        return 0;
    Interface& interface = m_interfaces[size_t(index - 1)];
    int last = 0;
    bool sent = false;
    for (int priority = 7; priority >= 0 && !sent; --priority) {
        auto& queue = interface.queues[priority];
        while (!queue.empty() && !sent) {
            SessionBase* session = queue.front();
            const int result = session->fillPacket(index, interface.kind, priority);
            // The fill may have queued more sessions: look the queue up again.
            auto& current = interface.queues[priority];
            if (result == 2) {
                current.erase(current.begin());
                current.push_back(session);
                m_lastSendAt = now();
                return 2;
            }
            current.erase(current.begin());
            interface.queued[priority].erase(session);
            release(session);
            last = result;
            if (result == 1) {
                sent = true;
                m_lastSendAt = now();
            }
        }
    }
    for (auto& queue : interface.queues)
        if (!queue.empty())
            return 2;
    return last == 1 ? 1 : 0;
}

bool RtmfpInstance::postEvent(int type, P2PObject* object) {
    if (object) {
        retain(object);
        m_held[object]++;
    }
    if (m_platform->postEvent(type, object))
        return true;
    return false;
}

void RtmfpInstance::dropHold(P2PObject* object) {
    auto found = m_held.find(object);
    if (found == m_held.end())
        return;
    if (--found->second == 0)
        m_held.erase(found);
    release(object);
}

void RtmfpInstance::dispatchEvent(int type, P2PObject* object) {
    if (object && m_held.find(object) == m_held.end())
        return;
    switch (type) {
    case kEventComputeInitiatorKeying:
        static_cast<KeyingJob*>(object)->session->computeInitiatorKeying(static_cast<KeyingJob*>(object));
        break;
    case kEventInstallInitiatorKeying:
        static_cast<KeyingJob*>(object)->session->installInitiatorKeying(static_cast<KeyingJob*>(object));
        break;
    case kEventComputeResponderKeying:
        computeResponderKeying(static_cast<KeyingJob*>(object));
        break;
    case kEventCreateResponder:
        createResponder(static_cast<KeyingJob*>(object));
        break;
    case kEventSendResponderKeying:
        static_cast<RtmfpSession*>(object)->sendResponderKeying();
        break;
    case kEventVerifyResponderKeying:
        static_cast<KeyingJob*>(object)->session->verifyResponderKeying(static_cast<KeyingJob*>(object));
        break;
    case kEventInitiatorOpen:
        static_cast<KeyingJob*>(object)->session->completeInitiator(static_cast<KeyingJob*>(object));
        break;
    case kEventRebuildInitiatorKeying:
        static_cast<KeyingJob*>(object)->session->rebuildInitiatorKeying(static_cast<KeyingJob*>(object));
        break;
    case kEventInstallRebuiltKeying:
        static_cast<KeyingJob*>(object)->session->installRebuiltKeying(static_cast<KeyingJob*>(object));
        break;
    case kEventWritable:
        static_cast<SendFlow*>(object)->dispatchWritable();
        break;
    case kEventDeliver:
        static_cast<RecvFlow*>(object)->onDeliveryEvent();
        break;
    case kEventClosed:
        m_platform->instanceClosed();
        break;
    case kEventNotifyFlows:
        static_cast<RtmfpSession*>(object)->notifyFlows();
        break;
    default:
        break;
    }
    if (object)
        dropHold(object);
}

void RtmfpInstance::computeResponderKeying(KeyingJob* job) {
    if (!m_crypto->acceptCertificate(job->certificate, 0) ||
        !m_crypto->verifySignature(reinterpret_cast<const uint8_t*>(job->message.data()), uint32_t(job->message.size()),
                                   reinterpret_cast<const uint8_t*>(job->signature.data()),
                                   uint32_t(job->signature.size()), job->certificate))
        return;
    P2PSessionCrypto* crypto = nullptr;
    uint8_t* component = nullptr;
    uint32_t length = 0;
    if (!m_crypto->responderComponent(job->certificate, reinterpret_cast<const uint8_t*>(job->component.data()),
                                      uint32_t(job->component.size()), &crypto, &component, &length))
        return;
    job->sessionCrypto = crypto;
    job->ownComponent.assign(reinterpret_cast<const char*>(component), length);
    p2pFree(component);
    postEvent(kEventCreateResponder, job);
}

void RtmfpInstance::createResponder(KeyingJob* job) {
    if (m_closing)
        return;
    if (RtmfpSession* existing = sessionForAddress(job->address)) {
        if (existing->onRepeatedInitiatorKeying(job->farSessionId,
                                                reinterpret_cast<const uint8_t*>(job->component.data()),
                                                uint32_t(job->component.size())))
            return;
        if (!existing->farCertificate() || !m_crypto->sameCertificate(existing->farCertificate(), job->certificate))
            return;
        existing->close(RtmfpSession::kCloseAbort);
    }
    // Both ends initiating to each other: the greater identity answers.
    RtmfpSession* rival = nullptr;
    for (auto& entry : m_byTag)
        if (entry.second->matchesAddress(job->address))
            rival = entry.second;
    if (rival && m_crypto->compareWithOwnCertificate(job->certificate) <= 0)
        return;
    RtmfpSession* session = createSession();
    if (!session)
        return;
    // The new session takes the rival's flows, which may let the rival go.
    if (rival)
        retain(rival);
    session->acceptInitiator(job);
    if (rival && rival->state() == RtmfpSession::kKeyingSent && rival->farCertificate() &&
        m_crypto->sameCertificate(rival->farCertificate(), session->farCertificate()))
        rival->close(RtmfpSession::kCloseAbort);
    release(rival);
}

RtmfpSession* RtmfpInstance::createSession() {
    if (m_closing)
        return nullptr;
    uint32_t id = 1;
    for (auto& entry : m_sessions) {
        if (entry.first != id)
            break;
        ++id;
    }
    auto* session = new RtmfpSession(this, id);
    m_sessions[id] = session;
    return session;
}

RtmfpSession* RtmfpInstance::sessionById(uint32_t id) const {
    auto found = m_sessions.find(id);
    return found == m_sessions.end() ? nullptr : found->second;
}

void RtmfpInstance::removeSession(uint32_t id) {
    auto found = m_sessions.find(id);
    if (found != m_sessions.end()) {
        RtmfpSession* session = found->second;
        m_sessions.erase(found);
        release(session);
    }
    checkClosed();
}

std::string RtmfpInstance::newHelloTag(RtmfpSession* session) {
    std::string tag(kTagSize, '\0');
    do {
        if (!m_crypto->randomBytes(reinterpret_cast<uint8_t*>(&tag[0]), kTagSize))
            std::abort();
    } while (m_byTag.count(tag));
    m_byTag[tag] = session;
    return tag;
}

RtmfpSession* RtmfpInstance::findSessionByTag(const std::string& tag) const {
    auto found = m_byTag.find(tag);
    return found == m_byTag.end() ? nullptr : found->second;
}

void RtmfpInstance::removeTag(RtmfpSession* session, const std::string& tag) {
    auto found = m_byTag.find(tag);
    if (found != m_byTag.end() && (!session || found->second == session))
        m_byTag.erase(found);
}

void RtmfpInstance::mapAddress(RtmfpSession* session, const RtmfpAddress& address) {
    m_byAddress[address.key()] = session;
}

void RtmfpInstance::unmapAddress(RtmfpSession* session, const RtmfpAddress& address) {
    auto found = m_byAddress.find(address.key());
    if (found != m_byAddress.end() && found->second == session)
        m_byAddress.erase(found);
}

RtmfpSession* RtmfpInstance::sessionForAddress(const RtmfpAddress& address) const {
    auto found = m_byAddress.find(address.key());
    return found == m_byAddress.end() ? nullptr : found->second;
}

void RtmfpInstance::addOpenSession(RtmfpSession* session, const std::string& discriminator) {
    auto& sessions = m_openByDiscriminator[discriminator];
    if (std::find(sessions.begin(), sessions.end(), session) == sessions.end())
        sessions.push_back(session);
}

void RtmfpInstance::removeOpenSession(RtmfpSession* session, const std::string& discriminator) {
    auto found = m_openByDiscriminator.find(discriminator);
    if (found == m_openByDiscriminator.end())
        return;
    auto& sessions = found->second;
    sessions.erase(std::remove(sessions.begin(), sessions.end(), session), sessions.end());
    if (sessions.empty())
        m_openByDiscriminator.erase(found);
}

void RtmfpInstance::mapInitiating(RtmfpSession* session, const std::string& discriminator) {
    m_initiating[discriminator] = session;
}

RtmfpSession* RtmfpInstance::findInitiating(const std::string& discriminator) const {
    auto found = m_initiating.find(discriminator);
    return found == m_initiating.end() ? nullptr : found->second;
}

void RtmfpInstance::unmapInitiating(RtmfpSession* session, const std::string& discriminator) {
    auto found = m_initiating.find(discriminator);
    if (found != m_initiating.end() && found->second == session)
        m_initiating.erase(found);
}

RtmfpSession* RtmfpInstance::findOpenSession(const std::string* discriminator,
                                             const std::vector<RtmfpAddress>& addresses) const {
    if (discriminator) {
        auto found = m_openByDiscriminator.find(*discriminator);
        if (found != m_openByDiscriminator.end() && !found->second.empty())
            return found->second.front();
        // An open session whose far end the discriminator names, found
        // under another form of the name.
        for (auto& entry : m_sessions) {
            RtmfpSession* session = entry.second;
            if (session->isOpen() && session->farCertificate() &&
                m_crypto->discriminatorMatches(reinterpret_cast<const uint8_t*>(discriminator->data()),
                                               uint32_t(discriminator->size()), session->farCertificate()))
                return session;
        }
        return nullptr;
    }
    for (const RtmfpAddress& address : addresses)
        if (RtmfpSession* session = sessionForAddress(address))
            return session;
    return nullptr;
}

SendFlow* RtmfpInstance::openFlowTo(const uint8_t* discriminator, uint32_t length, const P2PFlowMetadata* metadata) {
    if (m_closing || !metadata)
        return nullptr;
    uint8_t* bytes = nullptr;
    uint32_t bytesLength = 0;
    if (!m_codec->encodeMetadata(metadata, &bytes, &bytesLength))
        return nullptr;
    SendFlow* flow = nullptr;
    if (bytesLength <= kMaxMetadata) {
        flow = new SendFlow(this, discriminator, length, bytes, bytesLength);
        retain(flow);
        m_pendingFlows.push_back(flow);
    }
    p2pFree(bytes);
    return flow;
}

SendFlow* RtmfpInstance::openFlowOnSession(Flow* existing, const P2PFlowMetadata* metadata) {
    if (m_closing || !existing || !existing->session() || !existing->session()->isOpen() || !metadata)
        return nullptr;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!m_codec->encodeMetadata(metadata, &bytes, &length))
        return nullptr;
    SendFlow* flow = nullptr;
    if (length <= kMaxMetadata) {
        flow = new SendFlow(this, nullptr, 0, bytes, length);
        flow->onSessionOpened(existing->session());
        if (!flow->session()) {
            release(flow);
            flow = nullptr;
        }
    }
    p2pFree(bytes);
    return flow;
}

void RtmfpInstance::bindPendingFlows(RtmfpSession* session) {
    std::vector<SendFlow*> pending = m_pendingFlows;
    for (SendFlow* flow : pending)
        retain(flow);
    for (SendFlow* flow : pending) {
        const std::string& discriminator = flow->discriminator();
        if (flow->isPendingOn(session) ||
            (!discriminator.empty() && session->farCertificate() &&
             m_crypto->discriminatorMatches(reinterpret_cast<const uint8_t*>(discriminator.data()),
                                            uint32_t(discriminator.size()), session->farCertificate())))
            flow->onSessionOpened(session);
        release(flow);
    }
}

void RtmfpInstance::dropPendingFlows(RtmfpSession* session) {
    std::vector<SendFlow*> pending = m_pendingFlows;
    for (SendFlow* flow : pending)
        retain(flow);
    for (SendFlow* flow : pending) {
        if (flow->isPendingOn(session))
            flow->onSessionFailed(session);
        release(flow);
    }
}

void RtmfpInstance::removePendingFlow(SendFlow* flow) {
    auto found = std::find(m_pendingFlows.begin(), m_pendingFlows.end(), flow);
    if (found != m_pendingFlows.end()) {
        m_pendingFlows.erase(found);
        release(flow);
    }
}

void RtmfpInstance::pingOpenSessions() {
    for (auto& entry : m_sessions)
        if (entry.second->isOpen())
            entry.second->sendPing();
}

void RtmfpInstance::setGroupLayer(RtmfpGroupLayer* layer) {
    if (layer == m_groupLayer)
        return;
    retainIfNotNull(layer);
    release(m_groupLayer);
    m_groupLayer = layer;
}

void RtmfpInstance::close(int mode) {
    m_closing = true;
    if (m_groupLayer)
        m_groupLayer->closeAll();
    std::vector<RtmfpSession*> sessions;
    for (auto& entry : m_sessions) {
        retain(entry.second);
        sessions.push_back(entry.second);
    }
    for (RtmfpSession* session : sessions) {
        session->close(mode);
        release(session);
    }
    std::vector<SendFlow*> pending = m_pendingFlows;
    for (SendFlow* flow : pending)
        flow->close();
    checkClosed();
}

void RtmfpInstance::checkClosed() {
    if (m_closing && !m_closedNotified && m_sessions.empty() && !m_startup->hasPendingWork()) {
        m_closedNotified = true;
        postEvent(kEventClosed, nullptr);
    }
}
