#include "net/p2p/rtmfp/RtmfpSession.h"

#include <algorithm>
#include <cstring>

#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpPlatform.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/rtmfp/StartupSession.h"
#include "net/p2p/session/P2PCryptoAdapter.h"

namespace {

constexpr uint32_t kAckDelay = 200;
constexpr uint32_t kTimeCriticalWindow = 800;
constexpr uint32_t kCheckPeriod = 5000;
constexpr uint32_t kFarCloseLinger = 19000;
constexpr uint32_t kProbeMaxAgeSeconds = 132;

}  // namespace

struct RtmfpSession::HelloTarget {
    RtmfpSession* session;
    RtmfpAddress address;
    uint32_t attempts = 0;
    P2PCallbackTimer* timer = nullptr;
};

RtmfpSession::RtmfpSession(RtmfpInstance* instance, uint32_t id)
    : SessionBase(instance), m_id(id), m_timeouts(instance->sessionTimeouts()) {
    const uint32_t now = instance->now();
    m_lastSendAt = now - 1;
    m_lastActivity = now;
    m_lastTcrAt = now - 1600;
    m_sendFlows.push_back(nullptr);  // flow IDs start at 1
}

RtmfpSession::~RtmfpSession() {
    cancelTimer(m_idleTimer);
    cancelTimer(m_keepaliveTimer);
    cancelTimer(m_closeTimer);
    cancelTimer(m_keyingTimer);
    for (HelloTarget* target : m_helloTargets) {
        cancelTimer(target->timer);
        delete target;
    }
    dropFlows();
    for (SendFlow* flow : m_sendFlows)
        release(flow);
    P2PCryptoAdapter* crypto = m_instance->getCrypto();
    if (m_farCertificate)
        crypto->releaseCertificate(m_farCertificate);
    if (m_crypto)
        crypto->releaseSession(m_crypto);
}

void RtmfpSession::cancelTimer(P2PCallbackTimer*& timer) {
    if (timer) {
        timer->cancel();
        release(timer);
        timer = nullptr;
    }
}

P2PSessionCrypto* RtmfpSession::keyForPacket(uint32_t) {
    return (m_flags & kEstablished) ? m_crypto : nullptr;
}

bool RtmfpSession::preparePacketHeader(bool markSent) {
    const uint32_t now = m_instance->now();
    m_lastTsSent = int32_t((now / 4) & 0xffff);
    const uint32_t held = now - m_farTsReceivedAt;
    if (m_farTs >= 0 && held < 32000) {
        const int32_t echo = int32_t((uint32_t(m_farTs) + held / 4) & 0xffff);
        if (echo != m_lastEchoSent) {
            m_instance->setPacketEcho(uint16_t(echo));
            m_lastEchoSent = echo;
        }
    }
    const int receiving = m_instance->receivingTcSessions;
    if (receiving > 1 || (receiving == 1 && !m_tcSendTimer.running()))
        m_instance->setPacketFlags(0x40);
    m_instance->setPacketFlags(isInitiator() ? 1 : 2);
    if (markSent)
        m_lastSendAt = now;
    return true;
}

void RtmfpSession::timestampsOnReceive(uint32_t now) {
    const uint8_t flags = m_instance->receivedFlags();
    if ((flags & 0x08) && int32_t(m_instance->receivedTimestamp()) != m_farTs) {
        m_farTs = m_instance->receivedTimestamp();
        m_farTsReceivedAt = now;
    }
    if ((flags & 0x04) && int32_t(m_instance->receivedEcho()) != m_lastEchoReceived) {
        m_lastEchoReceived = m_instance->receivedEcho();
        const uint32_t rtt4 = ((now / 4) - uint32_t(m_lastEchoReceived)) & 0xffff;
        if (rtt4 <= 32766)
            m_timing.sample(rtt4 * 4);
    }
}

void RtmfpSession::onTcSend(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* self = static_cast<RtmfpSession*>(context);
    self->m_tcSendTimer.fired();
    if (timeBefore(now, self->m_tcSendLast + kTimeCriticalWindow)) {
        self->m_tcSendTimer.startAt(self->m_instance, self->m_tcSendLast + kTimeCriticalWindow, onTcSend, self);
        return;
    }
    self->m_instance->sendingTcSessions--;
}

void RtmfpSession::onTcRecv(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* self = static_cast<RtmfpSession*>(context);
    self->m_tcRecvTimer.fired();
    if (timeBefore(now, self->m_tcRecvLast + kTimeCriticalWindow)) {
        self->m_tcRecvTimer.startAt(self->m_instance, self->m_tcRecvLast + kTimeCriticalWindow, onTcRecv, self);
        return;
    }
    self->m_instance->receivingTcSessions--;
}

void RtmfpSession::markTimeCriticalSend() {
    m_instance->setPacketFlags(0x80);
    m_tcSendLast = m_instance->now();
    if (!m_tcSendTimer.running()) {
        m_tcSendTimer.start(m_instance, kTimeCriticalWindow, onTcSend, this);
        m_instance->sendingTcSessions++;
    }
}

void RtmfpSession::timeCriticalOnReceive(uint32_t now) {
    const uint8_t flags = m_instance->receivedFlags();
    if (flags & 0x80) {
        m_tcRecvLast = now;
        if (!m_tcRecvTimer.running()) {
            m_tcRecvTimer.start(m_instance, kTimeCriticalWindow, onTcRecv, this);
            m_instance->receivingTcSessions++;
        }
    }
    if (flags & 0x40)
        m_lastTcrAt = now;
    else if (timeBefore(m_lastTcrAt, now - 1600))
        m_lastTcrAt = now - 1600;
}

void RtmfpSession::onUndecryptablePacket(const RtmfpAddress& from, int interfaceIndex, const uint8_t* bytes,
                                         uint32_t length) {
    if (m_state != kKeyingSent)
        return;
    if (m_earlyPackets.size() >= kMaxEarlyPackets)
        m_earlyPackets.pop_front();
    m_earlyPackets.push_back({from, interfaceIndex, std::string(reinterpret_cast<const char*>(bytes), length)});
}

void RtmfpSession::processEarlyPackets() {
    std::deque<EarlyPacket> packets;
    packets.swap(m_earlyPackets);
    for (EarlyPacket& packet : packets)
        m_instance->receivePacket(reinterpret_cast<const uint8_t*>(packet.bytes.data()), uint32_t(packet.bytes.size()),
                                  packet.from, packet.interfaceIndex);
}

P2PCertificate* RtmfpSession::copyFarCertificate() const {
    if (!(m_flags & kEstablished) || !m_farCertificate)
        return nullptr;
    return m_instance->getCrypto()->copyCertificate(m_farCertificate);
}

void RtmfpSession::giveBackCertificate(P2PCertificate* certificate) const {
    m_instance->getCrypto()->releaseCertificate(certificate);
}

void RtmfpSession::acquireUser() {
    m_users++;
}

void RtmfpSession::releaseUser() {
    if (m_users > 0)
        m_users--;
    if (m_users == 0 && m_state >= kNew && m_state < kOpen)
        close(kCloseAbort);
}

void RtmfpSession::markWritable(int priority) {
    if (m_interfaceIndex > 0)
        m_instance->scheduleSession(m_interfaceIndex, this, priority);
}

void RtmfpSession::scheduleAck(RecvFlow* flow) {
    if (std::find(m_ackSet.begin(), m_ackSet.end(), flow) == m_ackSet.end()) {
        retain(flow);
        m_ackSet.push_back(flow);
    }
    if (m_flags & kAckNow) {
        markWritable(3);
    } else if (!m_ackTimer.running()) {
        m_ackTimerStart = m_instance->now();
        m_ackTimer.start(m_instance, kAckDelay, onAckTimer, this);
    }
}

void RtmfpSession::onAckTimer(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* self = static_cast<RtmfpSession*>(context);
    self->m_ackTimer.fired();
    const uint32_t elapsed = now - self->m_ackTimerStart;
    if (elapsed < kAckDelay) {
        self->m_ackTimer.start(self->m_instance, kAckDelay - elapsed, onAckTimer, self);
        return;
    }
    if (!self->m_ackSet.empty()) {
        self->m_flags |= kAckNow;
        self->markWritable(3);
    }
}

void RtmfpSession::setFarAddress(const RtmfpAddress& address) {
    if (address == m_farAddress && m_farAddress.isValid())
        return;
    if (m_flags & kAddressRegistered)
        m_instance->unmapAddress(this, m_farAddress);
    m_farAddress = address;
    if (isOpen()) {
        m_flags |= kAddressRegistered;
        m_instance->mapAddress(this, m_farAddress);
    }
}

void RtmfpSession::setInterface(int index) {
    if (index == m_interfaceIndex)
        return;
    m_interfaceIndex = index;
    for (int priority = 0; priority < 8; ++priority)
        markWritable(priority);
}

void RtmfpSession::sendChunk(uint8_t type, const void* bytes, uint32_t length) {
    if (m_interfaceIndex <= 0 || !m_farAddress.isValid())
        return;
    m_instance->startupSession()->queueChunk(type, bytes, length, this, m_farSessionId, m_interfaceIndex, m_farAddress,
                                             0);
}

void RtmfpSession::sendPing() {
    if (!isOpen())
        return;
    sendChunk(kPing, nullptr, 0);
    m_flags |= kKeepaliveOutstanding;
    armRetransmission();
}

void RtmfpSession::setKeepaliveIdleTime(uint32_t ms) {
    m_timeouts.keepaliveIdle = ms;
    if (m_keepaliveTimer)
        m_keepaliveTimer->setDueTime(m_instance->now());
}

// Flows.

uint64_t RtmfpSession::addSendFlow(SendFlow* flow) {
    if (!isOpen())
        return 0;
    retain(flow);
    m_sendFlows.push_back(flow);
    return m_sendFlows.size() - 1;
}

void RtmfpSession::removeSendFlow(uint64_t flowId) {
    if (flowId == 0 || flowId >= m_sendFlows.size() || !m_sendFlows[flowId])
        return;
    SendFlow* flow = m_sendFlows[flowId];
    m_sendFlows[flowId] = nullptr;
    for (auto& queue : m_priorityQueues) {
        auto found = std::find(queue.begin(), queue.end(), flow);
        if (found != queue.end()) {
            queue.erase(found);
            release(flow);
        }
    }
    release(flow);
}

SendFlow* RtmfpSession::sendFlow(uint64_t flowId) const {
    return flowId < m_sendFlows.size() ? m_sendFlows[flowId] : nullptr;
}

RecvFlow* RtmfpSession::recvFlow(uint64_t flowId) const {
    auto found = m_recvFlows.find(flowId);
    return found == m_recvFlows.end() ? nullptr : found->second;
}

void RtmfpSession::forgetRecvFlow(uint64_t flowId) {
    auto found = m_recvFlows.find(flowId);
    if (found == m_recvFlows.end())
        return;
    RecvFlow* flow = found->second;
    m_recvFlows.erase(found);
    auto inAcks = std::find(m_ackSet.begin(), m_ackSet.end(), flow);
    if (inAcks != m_ackSet.end()) {
        m_ackSet.erase(inAcks);
        release(flow);
    }
    release(flow);
}

bool RtmfpSession::windowAllows() const {
    return (m_flightBytes < m_timing.cwnd || (m_flags & kBeyondWindow)) && m_packetsSinceAck <= kMaxUnackedPackets;
}

void RtmfpSession::queueFlow(SendFlow* flow, int priority) {
    auto& queue = m_priorityQueues[priority & 7];
    if (std::find(queue.begin(), queue.end(), flow) == queue.end()) {
        retain(flow);
        queue.push_back(flow);
    }
    if (windowAllows())
        markWritable(priority & 7);
}

void RtmfpSession::addInFlight(SendFragment* fragment) {
    m_inFlight.append(fragment);
    fragment->inFlight = true;
    fragment->accounting = std::max<uint32_t>(fragment->chunkSize + 32, 64);
    fragment->transmitCounter = m_transmitCounter;
    m_flightBytes += fragment->accounting;
}

void RtmfpSession::removeInFlight(SendFragment* fragment) {
    if (!fragment->inFlight)
        return;
    m_inFlight.remove(fragment);
    fragment->inFlight = false;
    m_flightBytes -= fragment->accounting;
}

void RtmfpSession::noteAcknowledged(uint64_t transmitCounter) {
    m_highestAcked = std::max(m_highestAcked, transmitCounter);
}

// Retransmission.

void RtmfpSession::armRetransmission() {
    const uint32_t now = m_instance->now();
    m_rtoDue = now + m_timing.rto;
    if (!m_rtoTimer.running() || timeBefore(m_rtoDue, m_rtoTimer.due()))
        m_rtoTimer.startAt(m_instance, m_rtoDue, onRetransmit, this);
    if (!(m_flags & kRtoPeriod)) {
        m_flags |= kRtoPeriod;
        m_rtoPeriodStart = now;
    }
}

void RtmfpSession::onRetransmit(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* self = static_cast<RtmfpSession*>(context);
    self->m_rtoTimer.fired();
    retain(self);
    self->retransmissionTimeout(now);
    release(self);
}

void RtmfpSession::declareLost(SendFragment* fragment) {
    removeInFlight(fragment);
    fragment->flow->onFragmentLost(fragment);
}

void RtmfpSession::retransmissionTimeout(uint32_t now) {
    if (!isOpen())
        return;
    if ((m_flags & kRtoPeriod) && now - m_rtoPeriodStart >= m_timeouts.peerSilence) {
        close(kCloseLocal);
        return;
    }
    if (timeBefore(now, m_rtoDue)) {
        m_rtoTimer.startAt(m_instance, m_rtoDue, onRetransmit, this);
        return;
    }
    m_timing.timeout(!m_inFlight.empty());
    m_packetsSinceAck = 0;
    while (!m_inFlight.empty())
        declareLost(m_inFlight.first());
    if (m_flags & kKeepaliveOutstanding) {
        sendChunk(kPing, nullptr, 0);
        armRetransmission();
    }
}

void RtmfpSession::lossDetection(uint32_t flightBefore) {
    bool passed = false;
    bool lost = false;
    SendFragment* next = m_inFlight.first();
    while (next && next->transmitCounter < m_highestAcked) {
        SendFragment* fragment = next;
        next = next->flightNext;
        passed = true;
        if (++fragment->misses >= 3) {
            lost = true;
            declareLost(fragment);
        }
    }
    const bool tcSending = m_tcSendTimer.running();
    const bool quiet = !tcSending && m_instance->sendingTcSessions == 0;
    if (lost) {
        m_flags |= kBeyondWindow;
        m_timing.onLoss(flightBefore, tcSending, quiet);
    } else if (!passed) {
        m_timing.onAck(flightBefore, m_flightBytes, tcSending, quiet);
    }
    for (int priority = 0; priority < 8; ++priority)
        if (!m_priorityQueues[priority].empty())
            markWritable(priority);
    armRetransmission();
}

// Filling packets.

void RtmfpSession::writeAcks(bool* wroteAny) {
    while (!m_ackSet.empty()) {
        RecvFlow* flow = m_ackSet.front();
        if (!flow->writeAckChunk())
            break;
        *wroteAny = true;
        m_ackSet.erase(m_ackSet.begin());
        release(flow);
    }
}

int RtmfpSession::writeData(int priority, bool* full) {
    if (!windowAllows())
        return 0;
    auto& queue = m_priorityQueues[priority];
    const uint32_t now = m_instance->now();
    while (!queue.empty()) {
        SendFlow* flow = queue.front();
        const int result = flow->fillPacket(now);
        if (result == 1) {
            *full = true;
            return 0;
        }
        if (result == 2) {
            queue.pop_front();
            queue.push_back(flow);
            m_transmitCounter++;
            m_packetsSinceAck++;
            m_flags &= uint16_t(~kBeyondWindow);
            return 1;
        }
        queue.pop_front();
        release(flow);
    }
    return 0;
}

int RtmfpSession::fillPacket(int interfaceIndex, uint32_t, int priority) {
    if (!isOpen()) {
        auto& queue = m_priorityQueues[priority];
        for (SendFlow* flow : queue)
            release(flow);
        queue.clear();
        return 0;
    }
    if (interfaceIndex != m_interfaceIndex)
        return 0;
    m_instance->beginPacket(kMaxPacket, false);
    bool wrote = false;
    const bool forced = m_flags & kAckNow;
    if (forced)
        writeAcks(&wrote);
    bool full = false;
    const int data = writeData(priority, &full);
    if (data) {
        wrote = true;
        armRetransmission();
        if (!forced && !m_ackSet.empty())
            writeAcks(&wrote);
    }
    if (m_ackSet.empty())
        m_flags &= uint16_t(~(kAckNow | kDataSinceAck));
    if (!wrote) {
        m_instance->clearPacket();
        return 0;
    }
    preparePacketHeader(true);
    m_instance->sendPacket(m_crypto, m_farSessionId, m_farAddress, interfaceIndex);
    return 2;
}

// Closing.

void RtmfpSession::dropFlows() {
    // The flight list goes first: the flows free their fragments.
    m_inFlight.clear();
    m_flightBytes = 0;
    for (RecvFlow* flow : m_ackSet)
        release(flow);
    m_ackSet.clear();
    for (auto& queue : m_priorityQueues) {
        for (SendFlow* flow : queue)
            release(flow);
        queue.clear();
    }
    std::map<uint64_t, RecvFlow*> received;
    received.swap(m_recvFlows);
    for (auto& entry : received) {
        entry.second->onSessionClosed();
        release(entry.second);
    }
    std::vector<SendFlow*> sending;
    sending.swap(m_sendFlows);
    m_sendFlows.push_back(nullptr);
    for (SendFlow* flow : sending) {
        if (flow) {
            flow->onSessionClosed();
            release(flow);
        }
    }
}

void RtmfpSession::close(int reason) {
    if ((m_flags & kCloseBegun) && reason != kCloseAbort)
        return;
    if (m_flags & kCleanedUp)
        return;
    retain(this);
    const bool first = !(m_flags & kCloseBegun);
    m_flags |= kCloseBegun;
    const int was = m_state;
    cancelTimer(m_keyingTimer);
    for (HelloTarget* target : m_helloTargets)
        cancelTimer(target->timer);
    m_openingTimer.cancel();
    switch (reason) {
    case kCloseLocal:
        m_state = was < kOpen ? kOpenFailed : kNearClose;
        break;
    case kCloseFarRequest:
        m_state = kFarCloseLinger;
        break;
    case kCloseAcknowledged:
        m_state = kClosed;
        break;
    default:
        if (was < kOpen) {
            m_state = kOpenFailed;
        } else {
            if (was == kOpen || was == kNearClose)
                sendChunk(kCloseAck, nullptr, 0);
            m_state = kClosed;
        }
        break;
    }
    if (first) {
        if (was < kOpen)
            m_instance->dropPendingFlows(this);
        dropFlows();
        m_rtoTimer.cancel();
        m_ackTimer.cancel();
        if (m_tcSendTimer.running())
            m_instance->sendingTcSessions--;
        m_tcSendTimer.cancel();
        if (m_tcRecvTimer.running())
            m_instance->receivingTcSessions--;
        m_tcRecvTimer.cancel();
    }
    if (m_state == kFarCloseLinger) {
        m_closeLimitTimer.start(m_instance, kFarCloseLinger, onCloseTimer, this);
    } else if (m_state == kNearClose) {
        sendChunk(kCloseRequest, nullptr, 0);
        m_closeTimer = m_instance->createTimer(kCheckPeriod, kCheckPeriod, onCloseTimer, this, false);
        m_closeLimitTimer.start(m_instance, m_timeouts.closing, onCloseTimer, this);
        cleanUp(false);
    } else {
        cleanUp(true);
    }
    release(this);
}

void RtmfpSession::onCloseTimer(P2PCallbackTimer* timer, uint32_t now, void* context) {
    auto* self = static_cast<RtmfpSession*>(context);
    retain(self);
    const bool limit = timer != self->m_closeTimer;
    if (limit) {
        self->m_closeLimitTimer.fired();
        self->m_state = kClosed;
        self->cleanUp(true);
    } else if (self->m_state == kNearClose) {
        self->sendChunk(kCloseRequest, nullptr, 0);
    }
    (void)now;
    release(self);
}

void RtmfpSession::cleanUp(bool final) {
    if (!(m_flags & kCleanedUp) || final) {
        const bool already = m_flags & kCleanedUp;
        m_flags |= kCleanedUp;
        if (!already) {
            cancelTimer(m_idleTimer);
            cancelTimer(m_keepaliveTimer);
            if (!m_tag.empty())
                m_instance->removeTag(this, m_tag);
            if (m_flags & kAddressRegistered)
                m_instance->unmapAddress(this, m_farAddress);
            m_flags &= uint16_t(~kAddressRegistered);
            if (!m_discriminator.empty()) {
                m_instance->unmapInitiating(this, m_discriminator);
                m_instance->removeOpenSession(this, m_discriminator);
            }
        }
    }
    if (final) {
        cancelTimer(m_closeTimer);
        m_closeLimitTimer.cancel();
        m_instance->removeSession(m_id);
    }
}

// Timers of an open session.

void RtmfpSession::armOpenTimers() {
    m_idleTimer = m_instance->createTimer(m_timeouts.unusedLinger, kCheckPeriod, onIdle, this, false);
    m_keepaliveTimer = m_instance->createTimer(m_timeouts.keepaliveIdle, kCheckPeriod, onKeepalive, this, false);
}

void RtmfpSession::onIdle(P2PCallbackTimer*, uint32_t, void* context) {
    auto* self = static_cast<RtmfpSession*>(context);
    if (self->isOpen() && self->m_users == 0) {
        retain(self);
        self->close(kCloseLocal);
        release(self);
    }
}

void RtmfpSession::onKeepalive(P2PCallbackTimer* timer, uint32_t now, void* context) {
    auto* self = static_cast<RtmfpSession*>(context);
    if (!self->isOpen())
        return;
    const uint32_t due = self->m_rtoTimer.running() ? now + self->m_timeouts.keepaliveIdle
                                                    : self->m_lastSendAt + self->m_timeouts.keepaliveIdle;
    if (timeBefore(now, due)) {
        timer->setDueTime(std::min(due, now + kCheckPeriod));
        return;
    }
    self->sendPing();
}

// Mobility.

void RtmfpSession::sendMobilityProbe(const RtmfpAddress& to) {
    P2PCryptoAdapter* crypto = m_instance->getCrypto();
    std::string probe(5, '\0');
    const uint32_t seconds = m_instance->uptime();
    std::memcpy(&probe[1], &seconds, 4);
    std::string input = probe;
    input.append(reinterpret_cast<const char*>(to.sockaddr()), to.sockaddrLength());
    input.append(reinterpret_cast<const char*>(m_instance->mobilitySecret()), RtmfpInstance::kSecretSize);
    std::string digest(crypto->digestSize(), '\0');
    crypto->digest(reinterpret_cast<const uint8_t*>(input.data()), uint32_t(input.size()),
                   reinterpret_cast<uint8_t*>(&digest[0]));
    probe += digest;
    m_instance->startupSession()->queueChunk(kPing, probe.data(), uint32_t(probe.size()), this, m_farSessionId,
                                             m_interfaceIndex, to, 0);
}

bool RtmfpSession::verifyProbe(const uint8_t* bytes, uint32_t length, const RtmfpAddress& from) {
    P2PCryptoAdapter* crypto = m_instance->getCrypto();
    if (length != 5 + crypto->digestSize() || bytes[0] != 0)
        return false;
    uint32_t marker;
    std::memcpy(&marker, bytes + 1, 4);
    const uint32_t seconds = m_instance->uptime();
    if (seconds - marker > kProbeMaxAgeSeconds || marker <= m_lastProbeMarker)
        return false;
    std::string input(reinterpret_cast<const char*>(bytes), 5);
    input.append(reinterpret_cast<const char*>(from.sockaddr()), from.sockaddrLength());
    input.append(reinterpret_cast<const char*>(m_instance->mobilitySecret()), RtmfpInstance::kSecretSize);
    std::string digest(crypto->digestSize(), '\0');
    crypto->digest(reinterpret_cast<const uint8_t*>(input.data()), uint32_t(input.size()),
                   reinterpret_cast<uint8_t*>(&digest[0]));
    if (std::memcmp(digest.data(), bytes + 5, digest.size()) != 0)
        return false;
    m_lastProbeMarker = marker;
    return true;
}

void RtmfpSession::notifyFlows() {
    std::vector<Flow*> flows;
    for (SendFlow* flow : m_sendFlows)
        if (flow && flow->isOpen())
            flows.push_back(flow);
    for (auto& entry : m_recvFlows)
        if (entry.second->isOpen())
            flows.push_back(entry.second);
    for (Flow* flow : flows)
        retain(flow);
    for (Flow* flow : flows) {
        flow->notifyListener();
        release(flow);
    }
}
