#include "net/p2p/session/P2PCryptoAdapter.h"

#include <cstdlib>
#include <cstring>

#include "net/p2p/session/P2PDHGroups.h"
#include "net/p2p/session/P2POptionList.h"
#include "net/p2p/support/P2PAlloc.h"
#include "net/p2p/support/P2PHmacSha256.h"
#include "net/p2p/support/Vlu.h"

namespace {

// The key of packets outside sessions. Both ends of this system share it;
// it hides the handshake from casual view, it protects nothing.
const uint8_t kHandshakeKey[16] = {0x5A, 0x61, 0x72, 0x76, 0x6F, 0x20, 0x68, 0x61,
                                   0x6E, 0x64, 0x73, 0x68, 0x61, 0x6B, 0x65, 0x21};
// Bytes of the static private value.
constexpr uint32_t kStaticPrivateSize = 16;

int copyOut(const P2PBuffer& bytes, uint8_t** out, uint32_t* length, bool zeroed) {
    if (!out || !length)
        return 0;
    auto* copy = static_cast<uint8_t*>(zeroed ? p2pCalloc(bytes.length(), 1) : p2pMalloc(bytes.length()));
    if (bytes.length())
        std::memcpy(copy, bytes.data(), bytes.length());
    *out = copy;
    *length = bytes.length();
    return 1;
}

}  // namespace

struct P2PCryptoAdapter::Component {
    int32_t group = -1;
    const uint8_t* ephemeralKey = nullptr;
    uint32_t ephemeralLength = 0;
    uint8_t hmacFlags = 0;
    uint32_t hmacLength = 0;
    uint8_t sequenceFlags = 0;
};

P2PCryptoAdapter::P2PCryptoAdapter(int kind, const char* hostname, P2PRandomSource* random)
    : m_random(random ? static_cast<P2PRandomSource*>(retain(random)) : new P2PRandom) {
    bool ok = m_certificateBytes.setLength(0);
    if (kind != kEphemeralKeys) {
        uint8_t privateValue[kStaticPrivateSize];
        P2PDiffieHellman dh;
        const P2PDHGroup* group = findDHGroup(2);
        size_t publicLength = 0;
        const uint8_t* publicValue = nullptr;
        ok = ok && m_random->read(privateValue, sizeof privateValue) &&
             m_staticPrivate.append(privateValue, sizeof privateValue) && dh.setGenerator(group->generator) &&
             dh.setPrime(group->prime, group->primeLength) && dh.setPrivateKey(privateValue, sizeof privateValue) &&
             (publicValue = dh.publicKey(&publicLength)) != nullptr;
        P2PBuffer value;
        ok = ok && vluAppend(2, &value) && value.append(publicValue, uint32_t(publicLength)) &&
             vluAppendOption(P2PCertificate::kStaticKey, value.data(), value.length(), &m_certificateBytes);
    } else {
        const uint8_t groups[] = {2, 5, 14};
        ok = ok && vluAppendOption(P2PCertificate::kAcceptsAncillaryData, nullptr, 0, &m_certificateBytes) &&
             appendExtraNonce(&m_certificateBytes);
        for (uint8_t group : groups)
            ok = ok && vluAppendOption(P2PCertificate::kEphemeralGroup, &group, 1, &m_certificateBytes);
    }
    if (ok && hostname)
        ok = vluAppendOption(P2PCertificate::kHostname, hostname, uint32_t(strlen(hostname)), &m_certificateBytes);
    ok = ok && m_ownCertificate.parseBuffer(&m_certificateBytes) && m_ownDiscriminator.setFromCertificate(&m_ownCertificate);
    if (!ok)
        std::abort();
}

P2PCryptoAdapter::~P2PCryptoAdapter() {
    release(m_handshakeSession);
    release(m_random);
}

int P2PCryptoAdapter::appendExtraNonce(P2PBuffer* out) {
    uint8_t nonce[kExtraNonceSize];
    return m_random->read(nonce, sizeof nonce) &&
           vluAppendOption(P2PSessionCrypto::kExtraNonce, nonce, sizeof nonce, out);
}

P2PSessionCrypto* P2PCryptoAdapter::sessionWithSettings() {
    P2PSessionCrypto* session = newSession();
    int32_t length = m_hmacLength;
    if (m_sendHmacMode == P2PSessionCrypto::kSendNever)
        length = 0;
    else if (length == 0)
        length = 10;
    session->setSendHmac(m_sendHmacMode, length);
    session->setReceiveHmacMode(m_receiveHmacMode);
    session->setSequenceModes(m_sendSequenceMode, m_receiveSequenceMode);
    return session;
}

int P2PCryptoAdapter::finish(P2PSessionCrypto* session, const P2PBuffer& component, P2PSessionCrypto** outSession,
                             uint8_t** outComponent, uint32_t* outLength) {
    if (!outSession || !copyOut(component, outComponent, outLength, true))
        return 0;
    *outSession = session;
    return 1;
}

int P2PCryptoAdapter::readComponent(const uint8_t* bytes, uint32_t length, Component* out) {
    if (!bytes)
        return 0;
    P2POptionReader reader(bytes, length);
    P2POption option;
    int read;
    bool keyNamed = false;
    while ((read = reader.next(&option)) > 0) {
        if (option.marker)
            continue;
        const uint8_t* end = option.value + option.length;
        switch (option.type) {
        case P2PSessionCrypto::kEphemeralKey:
        case P2PSessionCrypto::kGroupSelect: {
            uint32_t group = 0;
            int groupSize = vluRead32(option.value, &group, end);
            if (keyNamed || !groupSize || group > INT32_MAX || !findDHGroup(int32_t(group)))
                return 0;
            keyNamed = true;
            out->group = int32_t(group);
            if (option.type == P2PSessionCrypto::kEphemeralKey) {
                out->ephemeralKey = option.value + groupSize;
                out->ephemeralLength = option.length - uint32_t(groupSize);
            }
            break;
        }
        case P2PSessionCrypto::kHmacNegotiation: {
            if (option.length == 0)
                return 0;
            out->hmacFlags = option.value[0];
            out->hmacLength = 0;
            if (option.length > 1 && !vluRead32(option.value + 1, &out->hmacLength, end))
                return 0;
            const bool sends = out->hmacFlags & (P2PSessionCrypto::kFlagSendOnRequest | P2PSessionCrypto::kFlagSendAlways);
            if (sends ? (out->hmacLength < 4 || out->hmacLength > 32) : out->hmacLength != 0)
                return 0;
            break;
        }
        case P2PSessionCrypto::kSequenceNegotiation:
            if (option.length == 0)
                return 0;
            out->sequenceFlags = option.value[0];
            break;
        default:
            break;
        }
    }
    return read == 0;
}

int P2PCryptoAdapter::initiatorComponent(const P2PCertificate* far, P2PSessionCrypto** outSession,
                                         uint8_t** outComponent, uint32_t* outLength) {
    if (!far)
        return 0;
    P2PSessionCrypto* session = sessionWithSettings();
    P2PBuffer component;
    bool ok = component.setLength(0);
    if (isStaticKeyKind()) {
        const uint8_t group = 2;
        ok = ok && far->supportsGroup(2) &&
             vluAppendOption(P2PSessionCrypto::kGroupSelect, &group, 1, &component) && appendExtraNonce(&component) &&
             session->useStaticKey(2, m_staticPrivate.data(), m_staticPrivate.length());
    } else {
        int32_t group = P2PCertificate::chooseGroup(&m_ownCertificate, far, m_preferredGroup);
        size_t publicLength = 0;
        const uint8_t* publicValue = nullptr;
        P2PBuffer value;
        ok = ok && group != -1 && session->useEphemeralKey(group, m_doublePrivateLength, m_random) &&
             (publicValue = session->publicKey(&publicLength)) != nullptr && vluAppend(uint64_t(group), &value) &&
             value.append(publicValue, uint32_t(publicLength)) &&
             vluAppendOption(P2PSessionCrypto::kEphemeralKey, value.data(), value.length(), &component);
    }
    ok = ok && session->writeHmacNegotiation(&component) && session->writeSequenceNegotiation(&component) &&
         session->storeOwnComponent(component.data(), component.length()) &&
         finish(session, component, outSession, outComponent, outLength);
    if (!ok)
        release(session);
    return ok;
}

int P2PCryptoAdapter::responderComponent(const P2PCertificate* initiator, const uint8_t* initiatorComponent,
                                         uint32_t initiatorLength, P2PSessionCrypto** outSession,
                                         uint8_t** outComponent, uint32_t* outLength) {
    Component offer;
    if (!initiator || !readComponent(initiatorComponent, initiatorLength, &offer))
        return 0;
    const int32_t group = offer.group;
    if (group == -1 || !m_ownCertificate.supportsGroup(group) || !initiator->supportsGroup(group))
        return 0;
    if (!offer.ephemeralKey && !initiator->holdsStaticKeys())
        return 0;
    const uint8_t* farPublic = offer.ephemeralKey;
    uint32_t farLength = offer.ephemeralLength;
    if (initiator->holdsStaticKeys())
        farPublic = initiator->staticKey(group, &farLength);
    if (!farPublic || farLength == 0)
        return 0;

    P2PSessionCrypto* session = sessionWithSettings();
    P2PBuffer component;
    bool ok = session->storeFarComponent(initiatorComponent, initiatorLength) &&
              session->acceptHmacOffer(offer.hmacFlags, offer.hmacLength) &&
              session->acceptSequenceOffer(offer.sequenceFlags) && component.setLength(0) &&
              session->writeHmacNegotiation(&component) && session->writeSequenceNegotiation(&component);
    if (isStaticKeyKind()) {
        ok = ok && session->useStaticKey(group, m_staticPrivate.data(), m_staticPrivate.length()) &&
             appendExtraNonce(&component);
    } else {
        size_t publicLength = 0;
        const uint8_t* publicValue = nullptr;
        P2PBuffer value;
        ok = ok && session->useEphemeralKey(group, m_doublePrivateLength, m_random) &&
             (publicValue = session->publicKey(&publicLength)) != nullptr && vluAppend(uint64_t(group), &value) &&
             value.append(publicValue, uint32_t(publicLength)) &&
             vluAppendOption(P2PSessionCrypto::kEphemeralKey, value.data(), value.length(), &component);
    }
    ok = ok && session->storeOwnComponent(component.data(), component.length()) &&
         session->deriveKeys(farPublic, farLength, P2PAes::kKey128) &&
         finish(session, component, outSession, outComponent, outLength);
    if (!ok)
        release(session);
    return ok;
}

int P2PCryptoAdapter::completeInitiator(const P2PCertificate* responder, const uint8_t* component, uint32_t length,
                                        P2PSessionCrypto* session) {
    Component answer;
    if (!responder || !session || !readComponent(component, length, &answer))
        return 0;
    // A key for another group than the one offered could never agree.
    if (answer.group != -1 && answer.group != session->group())
        return 0;
    if (!session->acceptHmacAnswer(answer.hmacFlags, answer.hmacLength) ||
        !session->acceptSequenceAnswer(answer.sequenceFlags))
        return 0;
    const uint8_t* farPublic = answer.ephemeralKey;
    uint32_t farLength = answer.ephemeralLength;
    if (responder->holdsStaticKeys())
        farPublic = responder->staticKey(session->group(), &farLength);
    if (!farPublic || farLength == 0)
        return 0;
    return session->storeFarComponent(component, length) && session->deriveKeys(farPublic, farLength, P2PAes::kKey128);
}

uint32_t P2PCryptoAdapter::copyNonce(const uint8_t* nonce, uint8_t* out, uint32_t capacity) {
    if (!out)
        return P2PSessionCrypto::kNonceSize;
    const uint32_t count = capacity < P2PSessionCrypto::kNonceSize ? capacity : P2PSessionCrypto::kNonceSize;
    std::memcpy(out, nonce, count);
    return count;
}

uint32_t P2PCryptoAdapter::nearNonce(uint8_t* out, uint32_t capacity, const P2PSessionCrypto* session) {
    return session ? copyNonce(session->nearNonce(), out, capacity) : 0;
}

uint32_t P2PCryptoAdapter::farNonce(uint8_t* out, uint32_t capacity, const P2PSessionCrypto* session) {
    return session ? copyNonce(session->farNonce(), out, capacity) : 0;
}

P2PCertificate* P2PCryptoAdapter::parseCertificate(const uint8_t* bytes, uint32_t length) {
    auto* certificate = new P2PCertificate;
    if (!certificate->parse(bytes, length)) {
        release(certificate);
        return nullptr;
    }
    return certificate;
}

void P2PCryptoAdapter::releaseCertificate(P2PCertificate* certificate) {
    if (certificate != &m_ownCertificate)
        release(certificate);
}

int P2PCryptoAdapter::ownCertificate(uint8_t** bytes, uint32_t* length) {
    return copyOut(m_certificateBytes, bytes, length, true);
}

int P2PCryptoAdapter::sign(const uint8_t*, uint32_t, uint8_t** signature, uint32_t* signatureLength) {
    if (!signature || !signatureLength)
        return 0;
    *signature = static_cast<uint8_t*>(p2pCalloc(1, 1));
    *signatureLength = 1;
    return 1;
}

int P2PCryptoAdapter::verifySignature(const uint8_t*, uint32_t, const uint8_t*, uint32_t, const P2PCertificate*) {
    return 1;
}

int P2PCryptoAdapter::acceptCertificate(const P2PCertificate*, int) {
    return 1;
}

P2PSessionCrypto* P2PCryptoAdapter::handshakeSession() {
    if (!m_handshakeSession) {
        m_handshakeSession = newSession();
        m_handshakeSession->setKey(kHandshakeKey, P2PAes::kKey128);
    }
    return m_handshakeSession;
}

void P2PCryptoAdapter::releaseSession(P2PSessionCrypto* session) {
    if (session != m_handshakeSession)
        release(session);
}

int P2PCryptoAdapter::encrypt(P2PSessionCrypto* session, uint8_t* packet, uint32_t length, uint8_t* out,
                              uint32_t* outLength) {
    return (session ? session : handshakeSession())->encryptPacket(packet, length, out, outLength);
}

int P2PCryptoAdapter::encryptPackets(P2PSessionCrypto* session, P2PSessionCrypto::Outgoing* packets, size_t count) {
    return (session ? session : handshakeSession())->encryptPackets(packets, count);
}

int P2PCryptoAdapter::decrypt(P2PSessionCrypto* session, const uint8_t* body, uint32_t length, uint8_t* out,
                              uint32_t capacity, uint32_t* outLength) {
    return (session ? session : handshakeSession())->decryptPacket(body, length, out, capacity, outLength);
}

int P2PCryptoAdapter::compareWithOwnCertificate(const P2PCertificate* certificate) {
    if (!certificate)
        return -1;
    return m_certificateBytes.compareBytes(certificate->bytes(), certificate->length());
}

P2PCertificate* P2PCryptoAdapter::copyCertificate(const P2PCertificate* certificate) {
    return certificate ? parseCertificate(certificate->bytes(), certificate->length()) : nullptr;
}

int P2PCryptoAdapter::sameCertificate(const P2PCertificate* a, const P2PCertificate* b) {
    return a && b && a->length() == b->length() && std::memcmp(a->bytes(), b->bytes(), a->length()) == 0;
}

int P2PCryptoAdapter::randomBytes(uint8_t* out, uint32_t count) {
    return out && m_random->read(out, count);
}

int P2PCryptoAdapter::digest(const uint8_t* bytes, uint32_t length, uint8_t* out) {
    return P2PSha256::digest(bytes, length, out);
}

int P2PCryptoAdapter::hmac(const uint8_t* key, uint32_t keyLength, const uint8_t* bytes, uint32_t length,
                           uint8_t* out) {
    return P2PHmacSha256::mac(key, keyLength, bytes, length, out);
}

int P2PCryptoAdapter::serializeDiscriminator(const P2PEndpointDiscriminator* discriminator, uint8_t** bytes,
                                             uint32_t* length) {
    if (!bytes || !length)
        return 0;
    if (!discriminator) {
        *bytes = nullptr;
        *length = 0;
        return 1;
    }
    P2PBuffer out;
    return out.setLength(0) && discriminator->serialize(&out) && copyOut(out, bytes, length, false);
}

int P2PCryptoAdapter::fingerprintDiscriminator(const P2PCertificate* certificate, uint8_t** bytes,
                                               uint32_t* length) {
    if (!bytes || !length)
        return 0;
    if (!certificate) {
        *bytes = nullptr;
        *length = 0;
        return 1;
    }
    uint8_t fingerprint[P2PSha256::kDigestSize];
    P2PBuffer out;
    return P2PSha256::digest(certificate->bytes(), certificate->canonicalLength(), fingerprint) &&
           out.setLength(0) &&
           vluAppendOption(P2PEndpointDiscriminator::kFingerprint, fingerprint, sizeof fingerprint, &out) &&
           copyOut(out, bytes, length, false);
}

int P2PCryptoAdapter::namesOwnEndpoint(const uint8_t* bytes, uint32_t length) {
    return discriminatorMatches(bytes, length, &m_ownCertificate);
}

int P2PCryptoAdapter::discriminatorMatches(const uint8_t* bytes, uint32_t length, const P2PCertificate* certificate) {
    P2PEndpointDiscriminator discriminator;
    if (length > INT32_MAX || !discriminator.parse(bytes, int32_t(length)))
        return 0;
    return discriminator.matches(certificate);
}

int P2PCryptoAdapter::addressOf(const uint8_t* bytes, uint32_t length, P2PRingId* out) {
    uint8_t digest[P2PSha256::kDigestSize];
    if (!bytes || !out || !P2PSha256::digest(bytes, length, digest))
        return 0;
    out->fromBytes(digest);
    return 1;
}

int P2PCryptoAdapter::ownAddress(P2PRingId* out) {
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!fingerprintDiscriminator(&m_ownCertificate, &bytes, &length))
        return 0;
    const int ok = addressOf(bytes, length, out);
    p2pFree(bytes);
    return ok;
}

P2PSessionCrypto* P2PCryptoAdapter::newSession() {
    return new P2PSessionCrypto;
}
