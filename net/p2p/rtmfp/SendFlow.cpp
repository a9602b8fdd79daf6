#include "net/p2p/rtmfp/SendFlow.h"

#include <algorithm>

#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/support/Vlu.h"

namespace {

constexpr uint64_t kMetadataOption = 0;
constexpr uint64_t kReturnAssociationOption = 0x0a;
constexpr uint32_t kProbeCeiling = 60000;

void appendVluString(std::string* out, uint64_t value) {
    uint8_t bytes[10];
    const int length = vluWrite(value, bytes);
    out->append(reinterpret_cast<const char*>(bytes), size_t(length));
}

uint32_t vluSize(uint64_t value) {
    return uint32_t(vluWrite(value, nullptr));
}

}  // namespace

SendFlow::SendFlow(RtmfpInstance* instance, const uint8_t* discriminator, uint32_t discriminatorLength,
                   const uint8_t* metadata, uint32_t metadataLength)
    : Flow(instance) {
    if (discriminator && discriminatorLength)
        m_discriminator.assign(reinterpret_cast<const char*>(discriminator), discriminatorLength);
    addOption(kMetadataOption, metadata, metadataLength);
}

SendFlow::~SendFlow() {
    stopProbe();
    if (m_lingerTimer) {
        m_lingerTimer->cancel();
        release(m_lingerTimer);
    }
    for (auto& entry : m_queue) {
        if (entry.second->inFlight && m_session)
            m_session->removeInFlight(entry.second);
        delete entry.second;
    }
    m_queue.clear();
    releasePending();
}

bool SendFlow::addOption(uint64_t type, const void* bytes, uint32_t length) {
    if (m_nextSeq != 1)
        return false;
    std::string option;
    appendVluString(&option, type);
    option.append(static_cast<const char*>(bytes), length);
    appendVluString(&m_options, option.size());
    m_options += option;
    return true;
}

bool SendFlow::setReturnAssociation(RecvFlow* flow) {
    if (!flow || !m_session || flow->session() != m_session || !m_session->isOpen() || m_nextSeq != 1)
        return false;
    std::string value;
    appendVluString(&value, flow->flowId());
    return addOption(kReturnAssociationOption, value.data(), uint32_t(value.size()));
}

double SendFlow::defaultDeliveryRatio() const {
    if (m_queue.empty())
        return 1.0;
    return deliveredInWindow() == 0 ? 0.0 : 1.0;
}

void SendFlow::notifyListener() {
    if (isOpen())
        m_listener->onSendFlowNotice(this, m_context);
}

uint32_t SendFlow::budget() const {
    return m_options.empty() ? kFragmentBudget : kFragmentBudget - 1 - uint32_t(m_options.size());
}

bool SendFlow::write(const void* bytes, uint32_t length, const MessageLimits* limits) {
    if (!isOpen() || !m_session || !m_session->isOpen() || (!bytes && length))
        return false;
    auto message = std::make_shared<SendMessage>();
    if (limits) {
        message->limits.sinceQueued = limits->sinceQueued;
        message->limits.sinceFirstSent = limits->sinceFirstSent;
    }
    if (length)
        message->bytes.assign(static_cast<const char*>(bytes), length);
    const uint32_t piece = budget();
    const uint32_t now = m_instance->now();
    uint32_t offset = 0;
    do {
        const uint32_t size = std::min(piece, length - offset);
        auto* fragment = new SendFragment;
        fragment->message = message;
        fragment->offset = offset;
        fragment->size = size;
        fragment->seq = m_nextSeq++;
        fragment->flow = this;
        fragment->queuedAt = now;
        if (length <= piece)
            fragment->control = SendFragment::kWhole;
        else if (offset == 0)
            fragment->control = SendFragment::kFirst;
        else if (offset + size == length)
            fragment->control = SendFragment::kLast;
        else
            fragment->control = SendFragment::kMiddle;
        m_queue.emplace_hint(m_queue.end(), fragment->seq, fragment);
        m_queuedBytes += size;
        offset += size;
    } while (offset < length);
    reschedule();
    return true;
}

void SendFlow::reschedule() {
    if (!m_session || !m_session->isOpen() || m_queue.empty())
        return;
    if (m_peerWindow < 0 || int64_t(m_bytesInFlight) < m_peerWindow || (m_flags & kRejected) || m_peerWindow == 0)
        m_session->queueFlow(this, m_priority);
}

bool SendFlow::isAbandoned(SendFragment* fragment, uint32_t now) {
    MessageLimits& limits = fragment->message->limits;
    if (limits.abandoned)
        return true;
    bool expired = false;
    if (fragment->transmissions == 0)
        expired = limits.sinceQueued != -2 && timeBefore(fragment->queuedAt + uint32_t(limits.sinceQueued), now);
    else
        expired =
            limits.sinceFirstSent != -2 && timeBefore(fragment->firstSentAt + uint32_t(limits.sinceFirstSent), now);
    if (expired)
        limits.abandoned = true;
    return expired;
}

bool SendFlow::hasQueuedData() const {
    return !m_queue.empty();
}

int SendFlow::fillPacket(uint32_t now) {
    const bool rejected = m_flags & kRejected;
    const auto windowFull = [&] { return !rejected && m_peerWindow >= 0 && int64_t(m_bytesInFlight) >= m_peerWindow; };
    if (windowFull()) {
        if (m_peerWindow == 0 && m_session->isOpen() && !(m_flags & kLingering) && !m_probeTimer)
            startProbe();
        return 0;
    }
    bool wrote = false;
    bool optionsWritten = false;
    uint64_t lastSeq = 0;
    // The search's next start: the first fragment it leaves unsent.
    uint64_t firstLeft = 0;
    const auto leave = [&](const SendFragment* fragment) {
        if (firstLeft == 0)
            firstLeft = fragment->seq;
    };
    const auto done = [&](int result) {
        m_firstUnsent = firstLeft ? firstLeft : m_nextSeq;
        return result;
    };
    for (auto it = m_queue.lower_bound(m_firstUnsent); it != m_queue.end();) {
        SendFragment* fragment = it->second;
        if (fragment->inFlight) {
            ++it;
            continue;
        }
        bool marker = false;
        if (isAbandoned(fragment, now)) {
            fragment->control |= SendFragment::kAbandon;
            if (!fragment->countedAbandoned) {
                fragment->countedAbandoned = true;
                recordDelivery(0, 0, 1, now);
            }
            if (wrote || it != m_queue.begin()) {
                leave(fragment);
                ++it;
                continue;
            }
            m_forwardSeq = std::max(m_forwardSeq, fragment->seq);
            auto next = std::next(it);
            if (next != m_queue.end() && !next->second->inFlight) {
                // The next chunk written carries the new forward number.
                removeFragment(fragment);
                it = next;
                continue;
            }
            marker = true;
        }
        if (windowFull()) {
            leave(fragment);
            break;
        }
        const bool options = !m_options.empty() && !optionsWritten;
        const bool follows = wrote && fragment->seq == lastSeq + 1 && !options;
        const uint32_t dataSize = marker || (fragment->control & SendFragment::kAbandon) ? 0 : fragment->size;
        uint32_t need = 3 + 1 + dataSize;
        if (!follows)
            need += vluSize(m_flowId) + vluSize(fragment->seq) + vluSize(fragment->seq - m_forwardSeq) +
                    (options ? uint32_t(m_options.size()) + 1 : 0);
        if (m_instance->packetRoom() < need) {
            leave(fragment);
            return done(wrote ? 2 : 1);
        }
        const uint8_t flags = uint8_t(fragment->control | (options ? 0x80 : 0));
        m_instance->beginChunk(follows ? RtmfpSession::kNextUserData : RtmfpSession::kUserData);
        m_instance->appendToChunk(&flags, 1);
        if (!follows) {
            m_instance->appendVlu(m_flowId);
            m_instance->appendVlu(fragment->seq);
            m_instance->appendVlu(fragment->seq - m_forwardSeq);
            if (options) {
                const uint8_t end = 0;
                m_instance->appendToChunk(m_options.data(), uint32_t(m_options.size()));
                m_instance->appendToChunk(&end, 1);
                optionsWritten = true;
            }
        }
        if (dataSize)
            m_instance->appendToChunk(fragment->data(), dataSize);
        fragment->chunkSize = 3 + m_instance->chunkPayloadLength();
        fragment->transmissions++;
        if (fragment->transmissions == 1)
            fragment->firstSentAt = now;
        fragment->misses = 0;
        fragment->flightSize = dataSize;
        m_session->addInFlight(fragment);
        m_bytesInFlight += dataSize;
        if (m_priority >= 4)
            m_session->markTimeCriticalSend();
        lastSeq = fragment->seq;
        wrote = true;
        ++it;
    }
    return done(wrote ? 2 : 0);
}

void SendFlow::removeFragment(SendFragment* fragment) {
    if (fragment->inFlight) {
        m_session->removeInFlight(fragment);
        m_bytesInFlight -= fragment->flightSize;
    }
    m_queuedBytes -= fragment->size;
    m_queue.erase(fragment->seq);
    delete fragment;
}

void SendFlow::onAck(uint8_t type, int64_t window, uint64_t cumulativeAck, const uint8_t* body, const uint8_t* end) {
    if (cumulativeAck >= m_nextSeq)
        return;
    m_options.clear();
    m_peerWindow = window;
    if (window != 0)
        stopProbe();
    m_forwardSeq = std::max(m_forwardSeq, cumulativeAck);
    uint64_t highest = 0;
    uint64_t bytes = 0;
    uint64_t count = 0;
    const auto take = [&](SendFragment* fragment) {
        highest = std::max(highest, fragment->transmitCounter);
        bytes += fragment->size;
        count++;
        removeFragment(fragment);
    };
    while (!m_queue.empty() && m_queue.begin()->first <= cumulativeAck)
        take(m_queue.begin()->second);
    if (type == RtmfpSession::kBitmapAck) {
        for (uint64_t k = 0; body < end && !m_queue.empty(); ++k, ++body) {
            for (int bit = 0; bit < 8; ++bit) {
                if (!(*body & (1 << bit)))
                    continue;
                auto found = m_queue.find(cumulativeAck + 2 + 8 * k + uint64_t(bit));
                if (found != m_queue.end())
                    take(found->second);
            }
        }
    } else {
        uint64_t previous = cumulativeAck;
        while (body < end && !m_queue.empty()) {
            uint64_t holes = 0;
            uint64_t received = 0;
            int read = vluRead(body, &holes, end);
            if (!read)
                break;
            body += read;
            if (!(read = vluRead(body, &received, end)))
                break;
            body += read;
            const uint64_t start = previous + holes + 2;
            const uint64_t last = start + received;
            if (start < previous || last < start || start > m_queue.rbegin()->first)
                break;
            for (auto it = m_queue.lower_bound(start); it != m_queue.end() && it->first <= last;) {
                SendFragment* fragment = it->second;
                ++it;
                take(fragment);
            }
            previous = last;
        }
    }
    if (highest)
        m_session->noteAcknowledged(highest);
    if (count)
        recordDelivery(bytes, count, 0, m_instance->now());
    postWritable();
    checkLinger();
    reschedule();
}

void SendFlow::abandonAll() {
    for (auto& entry : m_queue)
        entry.second->message->limits.abandoned = true;
}

void SendFlow::onException(uint64_t code) {
    if (m_flags & kRejected)
        return;
    m_flags |= kRejected;
    m_exceptionCode = code;
    if (isOpen()) {
        m_flags &= uint8_t(~kOpen);
        if (!m_closeNotified) {
            m_closeNotified = true;
            m_listener->onSendFlowClosed(this, m_context, code);
        }
    }
    abandonAll();
    reschedule();
}

void SendFlow::onFragmentLost(SendFragment* fragment) {
    m_bytesInFlight -= fragment->flightSize;
    m_firstUnsent = std::min(m_firstUnsent, fragment->seq);
    reschedule();
}

void SendFlow::close() {
    if (!isOpen())
        return;
    m_flags &= uint8_t(~kOpen);
    if (!m_session) {
        releasePending();
        retain(this);
        m_instance->removePendingFlow(this);
        release(this);
        return;
    }
    if (m_session->isOpen() && m_nextSeq > 1) {
        SendFragment* last = m_queue.empty() ? nullptr : m_queue.rbegin()->second;
        if (last && last->seq == m_nextSeq - 1 && last->transmissions == 0) {
            last->control |= SendFragment::kFinal;
        } else {
            auto* fragment = new SendFragment;
            fragment->seq = m_nextSeq++;
            fragment->flow = this;
            fragment->queuedAt = m_instance->now();
            fragment->message = std::make_shared<SendMessage>();
            fragment->control = SendFragment::kAbandon | SendFragment::kFinal;
            m_queue[fragment->seq] = fragment;
        }
        reschedule();
        return;
    }
    RtmfpSession* session = m_session;
    retain(this);
    session->removeSendFlow(m_flowId);
    session->releaseUser();
    dropSession();
    release(this);
}

void SendFlow::checkLinger() {
    if (isOpen() || (m_flags & kLingering) || !m_queue.empty() || !m_session || !m_session->isOpen())
        return;
    m_flags |= kLingering;
    m_lingerTimer = m_instance->createTimer(kLingerTime, 0, onLingerTimer, this, false);
    m_session->releaseUser();
}

void SendFlow::onLingerTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* self = static_cast<SendFlow*>(context);
    retain(self);
    if (self->m_session) {
        RtmfpSession* session = self->m_session;
        self->dropSession();
        session->removeSendFlow(self->m_flowId);
    }
    release(self);
}

void SendFlow::startProbe() {
    m_probeTimer = m_instance->createTimer(0, 0, onProbeTimer, this, false);
}

void SendFlow::stopProbe() {
    if (m_probeTimer) {
        m_probeTimer->cancel();
        release(m_probeTimer);
        m_probeTimer = nullptr;
    }
}

void SendFlow::onProbeTimer(P2PCallbackTimer* timer, uint32_t, void* context) {
    auto* self = static_cast<SendFlow*>(context);
    RtmfpSession* session = self->m_session;
    if ((self->m_flags & (kRejected | kLingering)) || !session || !session->isOpen() || self->m_peerWindow != 0)
        return;
    std::string id;
    appendVluString(&id, self->m_flowId);
    session->sendChunk(RtmfpSession::kBufferProbe, id.data(), uint32_t(id.size()));
    uint32_t next = self->m_probeInterval < 1000
                        ? 1000
                        : std::min<uint32_t>(uint32_t(double(self->m_probeInterval) * 1.414), kProbeCeiling);
    next = std::max(next, session->timing().rto);
    self->m_probeInterval = next;
    timer->reschedule(next);
}

void SendFlow::requestWritable() {
    m_flags |= kWantsWritable;
    postWritable();
}

bool SendFlow::isWritable() const {
    return isOpen() && m_session && m_session->isOpen() && m_queuedBytes < m_bufferCapacity;
}

void SendFlow::postWritable() {
    if ((m_flags & kWantsWritable) && !(m_flags & kWritablePosted) && isWritable()) {
        m_flags |= kWritablePosted;
        m_instance->postEvent(RtmfpInstance::kEventWritable, this);
    }
}

void SendFlow::dispatchWritable() {
    m_flags &= uint8_t(~kWritablePosted);
    // Bounded by the buffer: each answer of true must have written, or the
    // listener is asked once more only.
    for (int round = 0; (m_flags & kWantsWritable) && isWritable() && round < 4096; ++round) {
        if (!m_listener->onWritable(this, m_context)) {
            m_flags &= uint8_t(~kWantsWritable);
            break;
        }
    }
}

void SendFlow::addCandidateAddresses(const std::vector<RtmfpAddress>& addresses, uint32_t firstDelay,
                                     uint32_t step) {
    if (m_session || !isOpen())
        return;
    if (RtmfpSession* existing =
            m_instance->findOpenSession(m_discriminator.empty() ? nullptr : &m_discriminator, addresses)) {
        if (existing->isOpen()) {
            bindTo(existing);
            return;
        }
    }
    const auto addPending = [&](RtmfpSession* session) {
        if (std::find(m_pendingSessions.begin(), m_pendingSessions.end(), session) == m_pendingSessions.end()) {
            retain(session);
            session->acquireUser();
            m_pendingSessions.push_back(session);
        }
    };
    if (!m_discriminator.empty()) {
        RtmfpSession* session = m_instance->findInitiating(m_discriminator);
        if (!session) {
            session = m_instance->createSession();
            if (!session)
                return;
            session->beginOpening(reinterpret_cast<const uint8_t*>(m_discriminator.data()),
                                  uint32_t(m_discriminator.size()));
        }
        addPending(session);
        uint32_t delay = firstDelay;
        for (const RtmfpAddress& address : addresses) {
            session->addHelloTarget(address, delay);
            delay += step;
        }
        return;
    }
    uint32_t delay = firstDelay;
    for (const RtmfpAddress& address : addresses) {
        const std::string key = address.key();
        if (std::find(m_triedAddresses.begin(), m_triedAddresses.end(), key) != m_triedAddresses.end())
            continue;
        m_triedAddresses.push_back(key);
        RtmfpSession* session = m_instance->createSession();
        if (!session)
            return;
        session->beginOpening(nullptr, 0);
        session->addHelloTarget(address, delay);
        addPending(session);
        delay += step;
    }
}

void SendFlow::releasePending() {
    std::vector<RtmfpSession*> pending;
    pending.swap(m_pendingSessions);
    for (RtmfpSession* session : pending) {
        session->releaseUser();
        release(session);
    }
}

bool SendFlow::isPendingOn(RtmfpSession* session) const {
    return std::find(m_pendingSessions.begin(), m_pendingSessions.end(), session) != m_pendingSessions.end();
}

void SendFlow::bindTo(RtmfpSession* session) {
    retain(this);
    const uint64_t id = session->addSendFlow(this);
    if (id == 0) {
        close();
        release(this);
        return;
    }
    m_flowId = id;
    bindSession(session);
    session->acquireUser();
    m_flags |= kListenerAttached;
    // The chosen session keeps the user it has from us; the others go.
    auto found = std::find(m_pendingSessions.begin(), m_pendingSessions.end(), session);
    if (found != m_pendingSessions.end()) {
        m_pendingSessions.erase(found);
        session->releaseUser();
        release(session);
    }
    releasePending();
    m_instance->removePendingFlow(this);
    postWritable();
    release(this);
}

void SendFlow::onSessionOpened(RtmfpSession* session) {
    if (!m_session && isOpen())
        bindTo(session);
}

void SendFlow::onSessionFailed(RtmfpSession* session) {
    auto found = std::find(m_pendingSessions.begin(), m_pendingSessions.end(), session);
    if (found == m_pendingSessions.end())
        return;
    m_pendingSessions.erase(found);
    release(session);
    if (!m_pendingSessions.empty() || m_session || !isOpen())
        return;
    retain(this);
    m_flags &= uint8_t(~kOpen);
    m_instance->removePendingFlow(this);
    if (!m_closeNotified) {
        m_closeNotified = true;
        m_listener->onSendFlowClosed(this, m_context, 0);
    }
    release(this);
}

void SendFlow::onSessionClosed() {
    stopProbe();
    if (m_lingerTimer) {
        m_lingerTimer->cancel();
        release(m_lingerTimer);
        m_lingerTimer = nullptr;
    }
    for (auto& entry : m_queue)
        delete entry.second;
    m_queue.clear();
    m_queuedBytes = 0;
    m_bytesInFlight = 0;
    const bool wasOpen = isOpen();
    m_flags &= uint8_t(~kOpen);
    if ((wasOpen || !(m_flags & kLingering)) && !m_closeNotified) {
        m_closeNotified = true;
        m_listener->onSendFlowClosed(this, m_context, 0);
    }
    dropSession();
}
