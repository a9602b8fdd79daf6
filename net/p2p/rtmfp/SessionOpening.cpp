// The opening handshake's half of RtmfpSession: the initiator's hello
// targets, redirects and responder hello, the keying jobs that build and
// resend the initiator keying, the responder keying's check and the
// opening; and the responder's acceptance of an initiator keying.
#include <cstring>

#include "net/p2p/rtmfp/KeyingJob.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/StartupSession.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/support/P2PAlloc.h"
#include "net/p2p/support/Vlu.h"

namespace {

constexpr uint32_t kRetryStep = 1500;

void appendVluField(std::string* out, const void* bytes, size_t length) {
    uint8_t prefix[10];
    const int used = vluWrite(length, prefix);
    out->append(reinterpret_cast<const char*>(prefix), size_t(used));
    out->append(static_cast<const char*>(bytes), length);
}

void appendLittleEndian(std::string* out, uint32_t value) {
    for (int k = 0; k < 4; ++k)
        out->push_back(char(value >> (8 * k)));
}

// The initiator keying message: our session ID, the cookie, our
// certificate and key component, then the signature over all of that.
bool buildKeyingMessage(P2PCryptoAdapter* crypto, uint32_t sessionId, const std::string& cookie,
                        const std::string& component, std::string* out) {
    uint8_t* certificate = nullptr;
    uint32_t certificateLength = 0;
    if (!crypto->ownCertificate(&certificate, &certificateLength))
        return false;
    std::string message;
    appendLittleEndian(&message, sessionId);
    appendVluField(&message, cookie.data(), cookie.size());
    appendVluField(&message, certificate, certificateLength);
    p2pFree(certificate);
    appendVluField(&message, component.data(), component.size());
    uint8_t* signature = nullptr;
    uint32_t signatureLength = 0;
    if (!crypto->sign(reinterpret_cast<const uint8_t*>(message.data()), uint32_t(message.size()), &signature,
                      &signatureLength))
        return false;
    message.append(reinterpret_cast<const char*>(signature), signatureLength);
    p2pFree(signature);
    *out = std::move(message);
    return true;
}

}  // namespace

void RtmfpSession::beginOpening(const uint8_t* discriminator, uint32_t length) {
    if (m_state != kNew)
        return;
    m_state = kHelloSent;
    m_flags |= kInitiator;
    m_tag = m_instance->newHelloTag(this);
    if (discriminator && length) {
        m_discriminator.assign(reinterpret_cast<const char*>(discriminator), length);
        m_instance->mapInitiating(this, m_discriminator);
    }
    m_openingTimer.start(m_instance, kOpeningTimeout, onOpeningTimeout, this);
}

void RtmfpSession::onOpeningTimeout(P2PCallbackTimer*, uint32_t, void* context) {
    auto* self = static_cast<RtmfpSession*>(context);
    self->m_openingTimer.fired();
    if (self->m_state < kOpen)
        self->failOpening();
}

void RtmfpSession::failOpening() {
    retain(this);
    close(kCloseAbort);
    release(this);
}

void RtmfpSession::addHelloTarget(const RtmfpAddress& address, uint32_t delay) {
    if (m_state != kHelloSent || !address.isValid() || m_helloTargets.size() >= kMaxHelloTargets)
        return;
    for (HelloTarget* target : m_helloTargets)
        if (target->address == address)
            return;
    auto* target = new HelloTarget;
    target->session = this;
    target->address = address;
    target->address.setOrigin(0);
    target->timer = m_instance->createTimer(delay, 0, onHelloTimer, target, false);
    m_helloTargets.push_back(target);
}

void RtmfpSession::onHelloTimer(P2PCallbackTimer* timer, uint32_t, void* context) {
    auto* target = static_cast<HelloTarget*>(context);
    RtmfpSession* self = target->session;
    if (self->m_state != kHelloSent)
        return;
    std::string payload;
    appendVluField(&payload, self->m_discriminator.data(), self->m_discriminator.size());
    payload += self->m_tag;
    self->m_instance->startupSession()->queueChunk(StartupSession::kInitiatorHello, payload.data(),
                                                   uint32_t(payload.size()), nullptr, 0, -1, target->address,
                                                   StartupSession::kStartupMode);
    target->attempts++;
    timer->reschedule(kRetryStep * target->attempts);
}

void RtmfpSession::onRedirect(const RtmfpAddress& sender, const std::vector<RtmfpAddress>& addresses) {
    if (m_state != kHelloSent)
        return;
    if (addresses.empty()) {
        addHelloTarget(sender, 0);
        return;
    }
    for (const RtmfpAddress& address : addresses) {
        if (m_helloTargets.size() >= kMaxHelloTargets)
            break;
        addHelloTarget(address, 0);
    }
}

bool RtmfpSession::matchesAddress(const RtmfpAddress& address) const {
    if (m_state == kKeyingSent)
        return m_farAddress == address;
    for (HelloTarget* target : m_helloTargets)
        if (target->address == address)
            return true;
    return false;
}

void RtmfpSession::onResponderHello(const uint8_t* cookie, uint32_t cookieLength, const uint8_t* certificate,
                                    uint32_t certificateLength, const RtmfpAddress& address, int interfaceIndex) {
    if (m_state != kHelloSent || m_keyingPending)
        return;
    P2PCryptoAdapter* crypto = m_instance->getCrypto();
    P2PCertificate* responder = crypto->parseCertificate(certificate, certificateLength);
    if (!responder)
        return;
    if (!m_discriminator.empty()) {
        if (!crypto->discriminatorMatches(reinterpret_cast<const uint8_t*>(m_discriminator.data()),
                                          uint32_t(m_discriminator.size()), responder)) {
            crypto->releaseCertificate(responder);
            return;
        }
        m_flags |= kCertificateMatched;
    }
    auto* job = new KeyingJob(crypto, this);
    job->address = address;
    job->interfaceIndex = interfaceIndex;
    job->cookie.assign(reinterpret_cast<const char*>(cookie), cookieLength);
    job->certificate = responder;
    m_keyingPending = true;
    m_instance->postEvent(RtmfpInstance::kEventComputeInitiatorKeying, job);
    release(job);
}

void RtmfpSession::computeInitiatorKeying(KeyingJob* job) {
    if (m_state != kHelloSent || m_crypto) {
        m_keyingPending = false;
        return;
    }
    P2PCryptoAdapter* crypto = job->crypto;
    P2PSessionCrypto* session = nullptr;
    uint8_t* component = nullptr;
    uint32_t length = 0;
    if (!crypto->acceptCertificate(job->certificate, 0) ||
        !crypto->initiatorComponent(job->certificate, &session, &component, &length)) {
        m_keyingPending = false;
        return;
    }
    job->sessionCrypto = session;
    job->ownComponent.assign(reinterpret_cast<const char*>(component), length);
    p2pFree(component);
    if (!buildKeyingMessage(crypto, m_id, job->cookie, job->ownComponent, &job->message)) {
        m_keyingPending = false;
        return;
    }
    m_instance->postEvent(RtmfpInstance::kEventInstallInitiatorKeying, job);
}

void RtmfpSession::installInitiatorKeying(KeyingJob* job) {
    m_keyingPending = false;
    if (m_state != kHelloSent)
        return;
    m_farAddress = job->address;
    m_interfaceIndex = job->interfaceIndex;
    m_crypto = job->takeCrypto();
    m_farCertificate = job->takeCertificate();
    m_ownComponent = job->ownComponent;
    m_keyingMessage = job->message;
    m_cookie = job->cookie;
    m_state = kKeyingSent;
    m_flags |= kReplyExpected;
    for (HelloTarget* target : m_helloTargets)
        cancelTimer(target->timer);
    m_keyingSendings = 0;
    cancelTimer(m_keyingTimer);
    m_keyingTimer = m_instance->createTimer(0, 0, onKeyingTimer, this, false);
}

void RtmfpSession::onKeyingTimer(P2PCallbackTimer* timer, uint32_t, void* context) {
    auto* self = static_cast<RtmfpSession*>(context);
    if (self->m_state != kKeyingSent || self->m_keyingMessage.empty() || timer != self->m_keyingTimer)
        return;
    self->m_instance->startupSession()->queueChunk(
        StartupSession::kInitiatorKeying, self->m_keyingMessage.data(), uint32_t(self->m_keyingMessage.size()), self,
        0, self->m_interfaceIndex, self->m_farAddress, StartupSession::kStartupMode);
    self->m_keyingSendings++;
    timer->reschedule(kRetryStep * self->m_keyingSendings);
}

void RtmfpSession::rebuildInitiatorKeying(KeyingJob* job) {
    if (m_state != kKeyingSent || !m_keyingMessage.empty() || m_ownComponent.empty())
        return;
    if (!buildKeyingMessage(job->crypto, m_id, job->cookie, m_ownComponent, &job->message))
        return;
    m_instance->postEvent(RtmfpInstance::kEventInstallRebuiltKeying, job);
}

void RtmfpSession::installRebuiltKeying(KeyingJob* job) {
    if (m_state != kKeyingSent)
        return;
    m_keyingMessage = job->message;
    m_cookie = job->cookie;
    m_flags |= kReplyExpected;
    m_keyingSendings = 0;
    cancelTimer(m_keyingTimer);
    m_keyingTimer = m_instance->createTimer(0, 0, onKeyingTimer, this, false);
}

void RtmfpSession::verifyResponderKeying(KeyingJob* job) {
    if (m_state != kKeyingSent || !m_crypto || !m_farCertificate)
        return;
    P2PCryptoAdapter* crypto = job->crypto;
    const std::string covered = job->message + m_ownComponent;
    if (!crypto->verifySignature(reinterpret_cast<const uint8_t*>(covered.data()), uint32_t(covered.size()),
                                 reinterpret_cast<const uint8_t*>(job->signature.data()),
                                 uint32_t(job->signature.size()), m_farCertificate) ||
        !crypto->completeInitiator(m_farCertificate, reinterpret_cast<const uint8_t*>(job->component.data()),
                                   uint32_t(job->component.size()), m_crypto))
        return;
    m_instance->postEvent(RtmfpInstance::kEventInitiatorOpen, job);
}

void RtmfpSession::registerOpen() {
    m_flags |= kEstablished | kAddressRegistered;
    m_instance->mapAddress(this, m_farAddress);
    P2PCryptoAdapter* crypto = m_instance->getCrypto();
    uint8_t* fingerprint = nullptr;
    uint32_t length = 0;
    if (m_farCertificate && crypto->fingerprintDiscriminator(m_farCertificate, &fingerprint, &length) && fingerprint) {
        if (m_discriminator.empty())
            m_discriminator.assign(reinterpret_cast<const char*>(fingerprint), length);
        else
            m_instance->addOpenSession(this, std::string(reinterpret_cast<const char*>(fingerprint), length));
        p2pFree(fingerprint);
    }
    if (!m_discriminator.empty())
        m_instance->addOpenSession(this, m_discriminator);
    armOpenTimers();
}

void RtmfpSession::completeInitiator(KeyingJob* job) {
    if (m_state != kKeyingSent)
        return;
    retain(this);
    m_farSessionId = job->farSessionId;
    m_farComponent = job->component;
    m_state = kOpen;
    cancelTimer(m_keyingTimer);
    m_openingTimer.cancel();
    if (!m_tag.empty())
        m_instance->removeTag(this, m_tag);
    if (!m_discriminator.empty())
        m_instance->unmapInitiating(this, m_discriminator);
    registerOpen();
    m_instance->bindPendingFlows(this);
    processEarlyPackets();
    release(this);
}

void RtmfpSession::acceptInitiator(KeyingJob* job) {
    if (m_state != kNew)
        return;
    m_state = kOpen;
    m_farSessionId = job->farSessionId;
    m_farAddress = job->address;
    m_interfaceIndex = job->interfaceIndex;
    m_farCertificate = job->takeCertificate();
    m_crypto = job->takeCrypto();
    m_ownComponent = job->ownComponent;
    m_farComponent = job->component;
    registerOpen();
    m_instance->postEvent(RtmfpInstance::kEventSendResponderKeying, this);
    m_instance->bindPendingFlows(this);
}

void RtmfpSession::sendResponderKeying() {
    if (!isOpen() || isInitiator())
        return;
    P2PCryptoAdapter* crypto = m_instance->getCrypto();
    std::string payload;
    appendLittleEndian(&payload, m_id);
    appendVluField(&payload, m_ownComponent.data(), m_ownComponent.size());
    const std::string covered = payload + m_farComponent;
    uint8_t* signature = nullptr;
    uint32_t signatureLength = 0;
    if (!crypto->sign(reinterpret_cast<const uint8_t*>(covered.data()), uint32_t(covered.size()), &signature,
                      &signatureLength))
        return;
    payload.append(reinterpret_cast<const char*>(signature), signatureLength);
    p2pFree(signature);
    m_responderReply = payload;
    m_instance->startupSession()->queueChunk(StartupSession::kResponderKeying, payload.data(), uint32_t(payload.size()),
                                             this, m_farSessionId, m_interfaceIndex, m_farAddress,
                                             StartupSession::kStartupMode);
}

bool RtmfpSession::onRepeatedInitiatorKeying(uint32_t initiatorSessionId, const uint8_t* component,
                                             uint32_t length) {
    if (!isOpen() || isInitiator() || initiatorSessionId != m_farSessionId ||
        m_farComponent.compare(0, std::string::npos, reinterpret_cast<const char*>(component), length) != 0 ||
        m_responderReply.empty())
        return false;
    m_instance->startupSession()->queueChunk(StartupSession::kResponderKeying, m_responderReply.data(),
                                             uint32_t(m_responderReply.size()), this, m_farSessionId,
                                             m_interfaceIndex, m_farAddress, StartupSession::kStartupMode);
    return true;
}
