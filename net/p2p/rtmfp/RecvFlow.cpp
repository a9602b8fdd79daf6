#include "net/p2p/rtmfp/RecvFlow.h"

#include <algorithm>

#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/support/Vlu.h"

namespace {

constexpr uint8_t kFirst = 0x02;
constexpr uint8_t kLast = 0x04;

uint8_t fragmentFlags(uint8_t control) {
    switch (control & 0x30) {
    case 0x00:
        return kFirst | kLast;
    case 0x10:
        return kFirst;
    case 0x20:
        return kLast;
    default:
        return 0;
    }
}

uint32_t vluBytes(uint64_t value) {
    return uint32_t(vluWrite(value, nullptr));
}

}  // namespace

RecvFlow::RecvFlow(RtmfpInstance* instance, RtmfpSession* session, uint64_t flowId, P2PFlowMetadata* metadata)
    : Flow(instance), m_flowId(flowId), m_metadata(metadata) {
    bindSession(session);
    if (metadata)
        m_flags |= kMetadataKnown;
}

RecvFlow::~RecvFlow() {
    if (m_forgetTimer) {
        m_forgetTimer->cancel();
        release(m_forgetTimer);
    }
    if (m_reportTimer) {
        m_reportTimer->cancel();
        release(m_reportTimer);
    }
    release(m_associated);
    if (m_metadata)
        m_instance->getCodec()->releaseMetadata(m_metadata);
}

void RecvFlow::notifyListener() {
    if (isOpen())
        m_listener->onRecvFlowNotice(this, m_context);
}

bool RecvFlow::accept(uint32_t capacity, void* context, int deliveryMode) {
    if (!(m_flags & kNotAccepted) || (m_flags & kClosedByUs))
        return false;
    m_flags &= uint8_t(~kNotAccepted);
    m_capacity = capacity;
    m_context = context;
    m_mode = deliveryMode;
    m_flags |= kOpen;
    return true;
}

void RecvFlow::setDeliveryMode(int mode) {
    if (!isOpen() || mode == m_mode)
        return;
    m_mode = mode;
    m_instance->postEvent(RtmfpInstance::kEventDeliver, this);
}

SendFlow* RecvFlow::associatedSendFlow() const {
    return m_associated && m_associated->isOpen() ? m_associated : nullptr;
}

void RecvFlow::setAssociatedSendFlow(SendFlow* flow) {
    if (flow)
        retain(flow);
    release(m_associated);
    m_associated = flow;
}

uint64_t RecvFlow::bufferAvailable() const {
    const uint64_t units = (uint64_t(m_capacity) + 1023) / 1024;
    const uint64_t capacity = units > 0xffffffffu ? 0x3fffff : units;
    const uint64_t buffered = m_bufferedBytes / 1024;
    if (buffered < capacity)
        return capacity - buffered;
    return capacity != 0 && m_mode != kPaused ? 1 : 0;
}

void RecvFlow::onFragment(const uint8_t* bytes, uint32_t length, uint8_t control, uint64_t seq, uint64_t forwardSeq,
                          uint32_t now) {
    RtmfpSession* session = m_session;
    if (!session)
        return;
    if (!m_received.isEmpty() || m_lastAdvertised < 2)
        session->requestAckNow();
    if ((m_flags & kFinalSeen) && seq > m_finalSeq)
        return;
    if (seq <= m_forwardSeq || m_received.contains(seq)) {
        session->requestAckNow();
        session->scheduleAck(this);
        return;
    }
    const bool abandon = control & 0x02;
    const bool final = control & 0x01;
    // A sender that ignores our window is not given our memory: past the
    // bound its data is dropped unacknowledged.
    // Each held fragment counts at least 64 bytes here, so that empty
    // fragments at scattered numbers are bounded too.
    const uint64_t bound = std::max<uint64_t>(2 * uint64_t(m_capacity), kLeastBound);
    if (isOpen() && !abandon && m_heldCost + std::max<uint32_t>(length, kLeastFragmentCost) > bound)
        return;
    if (!abandon || final) {
        // The next number in order with nothing held past it (a stream's
        // every fragment) is forward at once, which is where the set would
        // put it.
        if (seq == m_forwardSeq + 1 && m_received.isEmpty() && forwardSeq <= m_forwardSeq)
            m_forwardSeq = seq;
        else
            m_received.addValue(seq);
        recordDelivery(length, 1, 0, now);
    }
    if (isOpen() && !abandon) {
        Fragment& fragment = m_reassembly[seq];
        fragment.data.assign(reinterpret_cast<const char*>(bytes), length);
        fragment.flags = fragmentFlags(control);
        m_bufferedBytes += length;
        m_heldCost += std::max<uint32_t>(length, kLeastFragmentCost);
    }
    settleForward(forwardSeq, now);
    if (final && !(m_flags & kFinalSeen)) {
        m_flags |= kFinalSeen;
        m_finalSeq = seq;
        session->requestAckNow();
    }
    if ((m_flags & kFinalSeen) && !(m_flags & kComplete) && m_forwardSeq >= m_finalSeq) {
        m_flags |= kComplete;
        m_forgetTimer = m_instance->createTimer(kForgetTime, 0, onForgetTimer, this, false);
        session->releaseUser();
    }
    if (isOpen())
        deliver(seq);
    if (m_flags & kClosedByUs)
        m_flags |= kReportOwed;
    if (!isOpen() || !m_received.isEmpty())
        session->requestAckNow();
    if (m_session)
        m_session->scheduleAck(this);
}

void RecvFlow::settleForward(uint64_t forwardSeq, uint32_t now) {
    if (forwardSeq > m_forwardSeq) {
        struct Count {
            uint64_t low;
            uint64_t high;
            uint64_t received;
        } count = {m_forwardSeq + 1, forwardSeq, 0};
        m_received.forEachRange(
            [](uint64_t start, uint64_t end, void* context) {
                auto* state = static_cast<Count*>(context);
                if (start > state->high)
                    return 0;
                const uint64_t low = std::max(start, state->low);
                const uint64_t high = std::min(end, state->high);
                if (low <= high)
                    state->received += high - low + 1;
                return 1;
            },
            &count);
        const uint64_t skipped = (forwardSeq - m_forwardSeq) - count.received;
        if (skipped)
            recordDelivery(0, 0, skipped, now);
        m_forwardSeq = forwardSeq;
        m_received.removeRange(0, m_forwardSeq);
    }
    while (!m_received.isEmpty() && m_received.lowest() == m_forwardSeq + 1) {
        const P2PRange* range = m_received.firstRange();
        m_forwardSeq = range->end;
        m_received.removeRange(range->start, range->end);
    }
}

uint64_t RecvFlow::contiguousEnd(std::map<uint64_t, Fragment>::iterator first, bool* whole) {
    *whole = false;
    uint64_t seq = first->first;
    auto it = first;
    // A run looked at before is still there while it starts at the same
    // place (only the front of the reassembly is ever taken away).
    if (m_runFrom == seq && m_runTo > seq) {
        it = m_reassembly.find(m_runTo);
        seq = m_runTo;
    }
    for (; it != m_reassembly.end() && it->first == seq; ++it, ++seq) {
        if (it->second.flags & kLast) {
            *whole = true;
            return it->first;
        }
    }
    m_runFrom = first->first;
    m_runTo = seq;
    return seq - 1;
}

void RecvFlow::forgetHeld(size_t length) {
    m_bufferedBytes -= length;
    m_heldCost -= std::max<uint64_t>(length, kLeastFragmentCost);
}

void RecvFlow::dropThrough(std::map<uint64_t, Fragment>::iterator first) {
    uint64_t seq = first->first;
    auto it = first;
    while (it != m_reassembly.end() && it->first == seq) {
        const bool last = it->second.flags & kLast;
        forgetHeld(it->second.data.size());
        it = m_reassembly.erase(it);
        ++seq;
        if (last)
            break;
    }
}

void RecvFlow::deliverMessage(std::map<uint64_t, Fragment>::iterator first, uint64_t last) {
    const uint64_t firstSeq = first->first;
    const uint32_t count = uint32_t(last - firstSeq + 1);
    retain(this);
    if (count == 1) {
        const std::string data = std::move(first->second.data);
        forgetHeld(data.size());
        m_reassembly.erase(first);
        m_listener->onMessage(this, m_context, reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()),
                              firstSeq, 1);
    } else {
        // The message is taken out of the assembly buffer while the
        // listener reads it (it may deliver again), and the buffer's room
        // is kept for the next message.
        std::string data;
        data.swap(m_assembly);
        data.clear();
        auto it = first;
        while (it != m_reassembly.end() && it->first <= last) {
            data += it->second.data;
            forgetHeld(it->second.data.size());
            it = m_reassembly.erase(it);
        }
        m_listener->onMessage(this, m_context, reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()),
                              firstSeq, count);
        if (data.capacity() > m_assembly.capacity())
            data.swap(m_assembly);
    }
    release(this);
}

void RecvFlow::deliver(uint64_t justReceived) {
    if (!isOpen() || m_mode == kPaused)
        return;
    retain(this);
    while (isOpen() && m_mode != kPaused && !m_reassembly.empty()) {
        auto front = m_reassembly.begin();
        if (!(front->second.flags & kFirst)) {
            // Its start was abandoned, or is still on its way.
            if (front->first <= m_forwardSeq) {
                dropThrough(front);
                continue;
            }
            break;
        }
        bool whole = false;
        const uint64_t end = contiguousEnd(front, &whole);
        if (!whole) {
            if (end < m_forwardSeq) {
                dropThrough(front);
                continue;
            }
            break;
        }
        if (m_mode == kOrdered && front->first > m_forwardSeq)
            break;
        deliverMessage(front, end);
    }
    // As received: a message completed behind a gap goes at once.
    if (justReceived && isOpen() && m_mode == kUnordered) {
        auto it = m_reassembly.find(justReceived);
        if (it != m_reassembly.end()) {
            uint64_t seq = it->first;
            while (!(it->second.flags & kFirst) && it != m_reassembly.begin()) {
                auto previous = std::prev(it);
                if (previous->first != seq - 1)
                    break;
                it = previous;
                --seq;
            }
            bool whole = false;
            const uint64_t end = (it->second.flags & kFirst) ? contiguousEnd(it, &whole) : 0;
            if (whole)
                deliverMessage(it, end);
        }
    }
    finishIfDone();
    release(this);
}

void RecvFlow::finishIfDone() {
    if (isOpen() && (m_flags & kComplete) && m_reassembly.empty()) {
        m_flags &= uint8_t(~kOpen);
        if (!m_closeTold) {
            m_closeTold = true;
            m_listener->onRecvFlowClosed(this, m_context, 0);
        }
    }
}

void RecvFlow::onDeliveryEvent() {
    const uint64_t before = m_bufferedBytes;
    deliver(0);
    if (m_bufferedBytes != before && m_session) {
        m_session->requestAckNow();
        m_session->scheduleAck(this);
    }
}

void RecvFlow::close() {
    if (m_flags & kClosedByUs)
        return;
    const bool wasOpen = isOpen();
    m_flags &= uint8_t(~kOpen);
    m_flags |= kClosedByUs;
    m_exceptionCode = 0;
    (void)wasOpen;
    if (!(m_flags & (kNotAccepted | kComplete)) && m_session && m_session->isOpen())
        sendReport();
}

void RecvFlow::sendReport() {
    if (!m_session || !m_session->isOpen() || (m_flags & kComplete) || (m_flags & kReportOwed))
        return;
    m_session->requestAckNow();
    m_session->scheduleAck(this);
    m_session->armRetransmission();
    const uint32_t interval = 2 * m_session->timing().rto;
    if (!m_reportTimer)
        m_reportTimer = m_instance->createTimer(interval, 0, onReportTimer, this, false);
    else
        m_reportTimer->reschedule(interval);
}

void RecvFlow::onReportTimer(P2PCallbackTimer*, uint32_t, void* context) {
    static_cast<RecvFlow*>(context)->sendReport();
}

void RecvFlow::onForgetTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* self = static_cast<RecvFlow*>(context);
    retain(self);
    if (self->m_session)
        self->m_session->forgetRecvFlow(self->m_flowId);
    release(self);
}

bool RecvFlow::writeAckChunk() {
    RtmfpInstance* instance = m_instance;
    const uint32_t mark = instance->packetMark();
    if (!isOpen() && !(m_flags & kComplete)) {
        if (!instance->beginChunk(RtmfpSession::kFlowException) || !instance->appendVlu(m_flowId) ||
            !instance->appendVlu(m_exceptionCode)) {
            instance->rewindPacket(mark);
            return false;
        }
    }
    const uint64_t available = bufferAvailable();
    if (!instance->beginChunk(RtmfpSession::kRangeAck) || !instance->appendVlu(m_flowId) ||
        !instance->appendVlu(available) || !instance->appendVlu(m_forwardSeq)) {
        instance->rewindPacket(mark);
        return false;
    }
    // As many ranges as fit: a partial list still tells the sender most.
    struct Ranges {
        RtmfpInstance* instance;
        uint64_t previous;
    } state = {instance, m_forwardSeq};
    m_received.forEachRange(
        [](uint64_t start, uint64_t end, void* context) {
            auto* ranges = static_cast<Ranges*>(context);
            const uint64_t holes = start - ranges->previous - 2;
            const uint64_t count = end - start;
            if (ranges->instance->packetRoom() < vluBytes(holes) + vluBytes(count))
                return 0;
            ranges->instance->appendVlu(holes);
            ranges->instance->appendVlu(count);
            ranges->previous = end;
            return 1;
        },
        &state);
    m_lastAdvertised = available;
    m_flags &= uint8_t(~kReportOwed);
    return true;
}

void RecvFlow::onSessionClosed() {
    if (m_reportTimer) {
        m_reportTimer->cancel();
        release(m_reportTimer);
        m_reportTimer = nullptr;
    }
    if (m_forgetTimer) {
        m_forgetTimer->cancel();
        release(m_forgetTimer);
        m_forgetTimer = nullptr;
    }
    if (isOpen()) {
        m_flags &= uint8_t(~kOpen);
        if (!m_closeTold) {
            m_closeTold = true;
            m_listener->onRecvFlowClosed(this, m_context, 1);
        }
    }
    m_reassembly.clear();
    m_runTo = m_runFrom;
    m_bufferedBytes = 0;
    m_heldCost = 0;
    dropSession();
}
