#include "net/p2p/rtmfp/Flow.h"

#include <cstring>

#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/session/P2PCryptoAdapter.h"

Flow::Flow(RtmfpInstance* instance)
    : m_instance(instance), m_listener(instance->getDelegate()), m_meter(instance->now()) {}

Flow::~Flow() {
    release(m_session);
}

void Flow::bindSession(RtmfpSession* session) {
    if (session)
        retain(session);
    release(m_session);
    m_session = session;
}

void Flow::dropSession() {
    bindSession(nullptr);
}

void Flow::recordDelivery(uint64_t bytes, uint64_t delivered, uint64_t abandoned, uint32_t now) {
    const uint32_t elapsed = now - m_meter.windowStart();
    const uint32_t window = m_meter.window();
    if (elapsed > window) {
        m_lastRatio = elapsed <= 2 * uint64_t(window) ? deliveryRatioAt(now) : defaultDeliveryRatio();
        m_delivered = 0;
        m_abandoned = 0;
    }
    m_meter.add(bytes, now);
    m_totalBytes += bytes;
    m_delivered += delivered;
    m_abandoned += abandoned;
}

double Flow::getRate() const {
    return m_meter.rate(m_instance->now());
}

double Flow::getDeliveryRatio() const {
    return deliveryRatioAt(m_instance->now());
}

double Flow::deliveryRatioAt(uint32_t now) const {
    const double base = defaultDeliveryRatio();
    uint32_t elapsed = now - m_meter.windowStart();
    if (elapsed == 0)
        elapsed = 1;
    const uint32_t window = m_meter.window();
    if (elapsed > 2 * uint64_t(window))
        return base;
    double weight;
    double old;
    if (elapsed > window) {
        weight = (2.0 * window - elapsed) / window;
        old = base;
    } else {
        weight = double(elapsed) / window;
        old = m_lastRatio;
    }
    const double current = m_abandoned == 0 ? 1.0 : double(m_delivered) / double(m_delivered + m_abandoned);
    return old * (1 - weight) + weight * current;
}

bool Flow::setListener(FlowListener* listener) {
    if (!listener)
        return false;
    m_listener = listener;
    return true;
}

int Flow::getPeerAddress(uint8_t* buffer, uint32_t* length) const {
    if (!m_session || !m_session->farAddress().isValid())
        return 0;
    const RtmfpAddress& address = m_session->farAddress();
    if (*length < address.sockaddrLength())
        return 0;
    std::memcpy(buffer, address.sockaddr(), address.sockaddrLength());
    *length = address.sockaddrLength();
    return 1;
}

P2PCertificate* Flow::getPeerIdentity() const {
    const P2PCertificate* far = m_session ? m_session->farCertificate() : nullptr;
    return far ? m_instance->getCrypto()->copyCertificate(far) : nullptr;
}

uint32_t Flow::getSmoothedRtt() const {
    return m_session ? m_session->timing().srtt : 0;
}

uint32_t Flow::getRetransmitTimeout() const {
    return m_session ? m_session->timing().rto : 0;
}

uint32_t Flow::getNearNonce(uint8_t* buffer, uint32_t length) const {
    if (!m_session || !m_session->cryptoSession())
        return 0;
    return m_instance->getCrypto()->nearNonce(buffer, buffer ? length : 0, m_session->cryptoSession());
}

uint32_t Flow::getFarNonce(uint8_t* buffer, uint32_t length) const {
    if (!m_session || !m_session->cryptoSession())
        return 0;
    return m_instance->getCrypto()->farNonce(buffer, buffer ? length : 0, m_session->cryptoSession());
}

void Flow::setSessionPeerSilenceTimeout(uint32_t ms) {
    if (m_session)
        m_session->setPeerSilenceTimeout(ms);
}

void Flow::setSessionKeepaliveIdleTime(uint32_t ms) {
    if (m_session)
        m_session->setKeepaliveIdleTime(ms);
}
