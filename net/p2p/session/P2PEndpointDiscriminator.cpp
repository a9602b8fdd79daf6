#include "net/p2p/session/P2PEndpointDiscriminator.h"

#include <cstring>

#include "net/p2p/session/P2PCertificate.h"
#include "net/p2p/session/P2POptionList.h"
#include "net/p2p/session/P2PSessionPeer.h"
#include "net/p2p/support/P2PSha256.h"
#include "net/p2p/support/Vlu.h"

P2PBuffer* P2PEndpointDiscriminator::copyOf(const void* bytes, uint32_t length) {
    auto* buffer = new P2PBuffer;
    if (!buffer->setLength(0) || (length && !buffer->append(bytes, length))) {
        release(buffer);
        return nullptr;
    }
    return buffer;
}

void P2PEndpointDiscriminator::drop(P2PBuffer*& buffer) {
    release(buffer);
    buffer = nullptr;
}

void P2PEndpointDiscriminator::clear() {
    drop(m_fingerprint);
    drop(m_peerID);
    drop(m_hostname);
    drop(m_ancillaryData);
}

int P2PEndpointDiscriminator::setPeerID(const char* text) {
    drop(m_fingerprint);
    drop(m_peerID);
    if (!text)
        return 1;
    auto* decoded = copyOf(nullptr, 0);
    if (!decoded)
        return 0;
    if (!decoded->appendHexText(text)) {
        release(decoded);
        return 0;
    }
    m_fingerprint = decoded;
    return 1;
}

int P2PEndpointDiscriminator::setFingerprint(const uint8_t* bytes, uint32_t length) {
    drop(m_fingerprint);
    drop(m_peerID);
    m_fingerprint = copyOf(bytes, length);
    return m_fingerprint != nullptr;
}

int P2PEndpointDiscriminator::setHostname(const char* text) {
    drop(m_hostname);
    if (!text)
        return 1;
    m_hostname = copyOf(text, uint32_t(strlen(text) + 1));
    return m_hostname != nullptr;
}

int P2PEndpointDiscriminator::setAncillaryData(const uint8_t* bytes, uint32_t length) {
    drop(m_ancillaryData);
    m_ancillaryData = copyOf(bytes, length);
    return m_ancillaryData != nullptr;
}

int P2PEndpointDiscriminator::setFromSessionPeer(const P2PSessionPeer& session) {
    P2PCertificate* certificate = session.copyFarCertificate();
    if (!certificate)
        return 0;
    const int set = setFromCertificate(certificate);
    session.giveBackCertificate(certificate);
    return set;
}

int P2PEndpointDiscriminator::setFromCertificate(const P2PCertificate* certificate) {
    clear();
    if (!certificate)
        return 0;
    uint8_t digest[P2PSha256::kDigestSize];
    if (!P2PSha256::digest(certificate->bytes(), certificate->canonicalLength(), digest) ||
        !setFingerprint(digest, sizeof digest))
        return 0;
    if (certificate->acceptsAncillaryData() && !setAncillaryData(nullptr, 0))
        return 0;
    return setHostname(certificate->hostname());
}

int P2PEndpointDiscriminator::parse(const uint8_t* bytes, int32_t length) {
    clear();
    if (length <= 0)
        return 1;
    if (!bytes)
        return 0;
    P2POptionReader reader(bytes, uint32_t(length));
    P2POption option;
    int read;
    while ((read = reader.next(&option)) > 0) {
        if (option.marker)
            continue;
        switch (option.type) {
        case kRequiredHostname:
            drop(m_hostname);
            m_hostname = copyOf(option.value, option.length);
            if (!m_hostname || !m_hostname->append("", 1))
                return 0;
            break;
        case kFingerprint:
            if (!setFingerprint(option.value, option.length))
                return 0;
            break;
        case kAncillaryData:
            if (!setAncillaryData(option.value, option.length))
                return 0;
            break;
        default:
            break;
        }
    }
    if (read < 0) {
        clear();
        return 0;
    }
    return 1;
}

int P2PEndpointDiscriminator::serialize(P2PBuffer* out) const {
    if (!out)
        return 0;
    uint32_t before = out->length();
    bool ok = true;
    if (m_fingerprint)
        ok = vluAppendOption(kFingerprint, m_fingerprint->data(), m_fingerprint->length(), out);
    if (ok && m_hostname)
        ok = vluAppendOption(kRequiredHostname, m_hostname->data(), m_hostname->length() - 1, out);
    if (ok && m_ancillaryData)
        ok = vluAppendOption(kAncillaryData, m_ancillaryData->data(), m_ancillaryData->length(), out);
    if (!ok)
        out->setLength(before);
    return ok;
}

const char* P2PEndpointDiscriminator::peerID() {
    if (!m_fingerprint)
        return nullptr;
    if (!m_peerID) {
        P2PBuffer* text = copyOf(nullptr, 0);
        if (!text || !text->appendHexOfBuffer(m_fingerprint) || !text->append("", 1)) {
            release(text);
            return nullptr;
        }
        m_peerID = text;
    }
    return reinterpret_cast<const char*>(m_peerID->data());
}

const uint8_t* P2PEndpointDiscriminator::fingerprint(uint32_t* length) const {
    if (!m_fingerprint)
        return nullptr;
    if (length)
        *length = m_fingerprint->length();
    return m_fingerprint->data();
}

const char* P2PEndpointDiscriminator::hostname() const {
    return m_hostname ? reinterpret_cast<const char*>(m_hostname->data()) : nullptr;
}

const uint8_t* P2PEndpointDiscriminator::ancillaryData(uint32_t* length) const {
    if (!m_ancillaryData)
        return nullptr;
    if (length)
        *length = m_ancillaryData->length();
    return m_ancillaryData->data();
}

bool P2PEndpointDiscriminator::matches(const P2PCertificate* certificate) const {
    P2PEndpointDiscriminator own;
    if (!own.setFromCertificate(certificate))
        return false;
    if (m_fingerprint)
        return own.m_fingerprint && m_fingerprint->equalsBuffer(own.m_fingerprint);
    bool hostnameMatched = false;
    if (m_hostname) {
        if (!own.m_hostname || !m_hostname->equalsBuffer(own.m_hostname))
            return false;
        hostnameMatched = true;
    }
    if (m_ancillaryData)
        return certificate->acceptsAncillaryData() || hostnameMatched;
    return hostnameMatched;
}
