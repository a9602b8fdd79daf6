// P2PCryptoAdapter: every cryptographic decision of one protocol instance.
// It owns the endpoint's identity (its certificate, the discriminator built
// from it and, in the static-key kind, its Diffie-Hellman private value),
// builds and checks session key components, makes each session's
// P2PSessionCrypto and the one that serves packets outside sessions, and
// answers digest, HMAC, random and endpoint-matching questions.
//
// Two certificate kinds: the ephemeral-keys kind lists groups 2, 5 and 14
// and draws a fresh key per session; the static-key kind (what the player's
// connection makes) publishes one group-2 public value and adds a random
// nonce to each component instead.
//
// The engine holds the adapter and deletes it; it is not reference counted.
// Signatures and certificates are never refused here: a handshake's trust
// rests on the discriminator match and the key agreement.
#pragma once

#include <cstdint>

#include "net/p2p/session/P2PCertificate.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"
#include "net/p2p/session/P2PSessionCrypto.h"
#include "net/p2p/support/P2PRandom.h"
#include "net/p2p/support/P2PRingId.h"

class P2PCryptoAdapter {
public:
    enum Kind : int { kStaticKey = 0, kEphemeralKeys = 1 };
    // Bytes of the extra nonce (option 14) of certificates and components.
    static constexpr uint32_t kExtraNonceSize = 64;

    // Any kind but 1 is the static-key kind. A null random source gets the
    // system's. Creation aborts when the random source cannot key the
    // endpoint: an identity is never made from predictable bytes.
    P2PCryptoAdapter(int kind, const char* hostname, P2PRandomSource* random);
    virtual ~P2PCryptoAdapter();
    P2PCryptoAdapter(const P2PCryptoAdapter&) = delete;
    P2PCryptoAdapter& operator=(const P2PCryptoAdapter&) = delete;

    // Key components. Out: the session (a reference for the caller) and the
    // component in memory from p2pCalloc.
    virtual int initiatorComponent(const P2PCertificate* far, P2PSessionCrypto** session, uint8_t** component,
                                   uint32_t* length);
    virtual int responderComponent(const P2PCertificate* initiator, const uint8_t* initiatorComponent,
                                   uint32_t initiatorLength, P2PSessionCrypto** session, uint8_t** component,
                                   uint32_t* length);
    virtual int completeInitiator(const P2PCertificate* responder, const uint8_t* component, uint32_t length,
                                  P2PSessionCrypto* session);
    // At most min(capacity, 32) bytes; 32 without an output, 0 without a
    // session.
    virtual uint32_t nearNonce(uint8_t* out, uint32_t capacity, const P2PSessionCrypto* session);
    virtual uint32_t farNonce(uint8_t* out, uint32_t capacity, const P2PSessionCrypto* session);

    // Certificates.
    virtual P2PCertificate* parseCertificate(const uint8_t* bytes, uint32_t length);
    virtual void releaseCertificate(P2PCertificate* certificate);
    // A copy in memory from p2pCalloc, freed with p2pFree.
    virtual int ownCertificate(uint8_t** bytes, uint32_t* length);
    virtual int sign(const uint8_t* bytes, uint32_t length, uint8_t** signature, uint32_t* signatureLength);
    virtual int verifySignature(const uint8_t* bytes, uint32_t length, const uint8_t* signature,
                                uint32_t signatureLength, const P2PCertificate* certificate);
    virtual int acceptCertificate(const P2PCertificate* certificate, int flag);

    // Sessions and packets. The packet rules are P2PSessionCrypto's; a null
    // session means the handshake session.
    virtual P2PSessionCrypto* handshakeSession();
    virtual void releaseSession(P2PSessionCrypto* session);
    virtual int encrypt(P2PSessionCrypto* session, uint8_t* packet, uint32_t length, uint8_t* out,
                        uint32_t* outLength);
    // encrypt of each packet, in order, under one session's keys.
    virtual int encryptPackets(P2PSessionCrypto* session, P2PSessionCrypto::Outgoing* packets, size_t count);
    virtual int decrypt(P2PSessionCrypto* session, const uint8_t* body, uint32_t length, uint8_t* out,
                        uint32_t capacity, uint32_t* outLength);
    virtual uint32_t nonceSize() { return P2PSessionCrypto::kNonceSize; }

    virtual int compareWithOwnCertificate(const P2PCertificate* certificate);
    virtual P2PCertificate* copyCertificate(const P2PCertificate* certificate);
    virtual int sameCertificate(const P2PCertificate* a, const P2PCertificate* b);
    virtual int randomBytes(uint8_t* out, uint32_t count);
    virtual uint32_t digestSize() { return P2PSha256::kDigestSize; }
    virtual int digest(const uint8_t* bytes, uint32_t length, uint8_t* out);
    virtual int hmac(const uint8_t* key, uint32_t keyLength, const uint8_t* bytes, uint32_t length, uint8_t* out);

    // Discriminators, in memory from p2pMalloc; none and success for none.
    virtual int serializeDiscriminator(const P2PEndpointDiscriminator* discriminator, uint8_t** bytes,
                                       uint32_t* length);
    virtual int fingerprintDiscriminator(const P2PCertificate* certificate, uint8_t** bytes, uint32_t* length);
    virtual int namesOwnEndpoint(const uint8_t* bytes, uint32_t length);
    virtual int discriminatorMatches(const uint8_t* bytes, uint32_t length, const P2PCertificate* certificate);
    // The SHA-256 of the bytes as a position on the group ring.
    virtual int addressOf(const uint8_t* bytes, uint32_t length, P2PRingId* out);
    virtual int ownAddress(P2PRingId* out);
    virtual P2PSessionCrypto* newSession();

    // The endpoint's near ID.
    const char* peerID() { return m_ownDiscriminator.peerID(); }
    const P2PCertificate* certificate() const { return &m_ownCertificate; }
    bool isStaticKeyKind() const { return m_staticPrivate.length() != 0; }

private:
    struct Component;
    static int readComponent(const uint8_t* bytes, uint32_t length, Component* out);
    P2PSessionCrypto* sessionWithSettings();
    int finish(P2PSessionCrypto* session, const P2PBuffer& component, P2PSessionCrypto** outSession,
               uint8_t** outComponent, uint32_t* outLength);
    int appendExtraNonce(P2PBuffer* out);
    static uint32_t copyNonce(const uint8_t* nonce, uint8_t* out, uint32_t capacity);

    P2PBuffer m_staticPrivate;
    P2PBuffer m_certificateBytes;
    P2PRandomSource* m_random;
    P2PSessionCrypto* m_handshakeSession = nullptr;
    P2PEndpointDiscriminator m_ownDiscriminator;
    P2PCertificate m_ownCertificate;
    int32_t m_preferredGroup = 2;
    uint8_t m_doublePrivateLength = 0;
    int32_t m_sendHmacMode = P2PSessionCrypto::kSendOnRequest;
    int32_t m_hmacLength = 10;
    int32_t m_receiveHmacMode = P2PSessionCrypto::kReceiveNotAsked;
    int32_t m_sendSequenceMode = P2PSessionCrypto::kSendOnRequest;
    int32_t m_receiveSequenceMode = P2PSessionCrypto::kReceiveNotAsked;
};
