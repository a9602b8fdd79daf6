// Two crypto adapters agree on session keys, for each certificate kind.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <vector>

#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2POptionList.h"
#include "net/p2p/support/P2PAlloc.h"
#include "net/p2p/support/Vlu.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A component or certificate handed out in library memory.
Bytes take(uint8_t* bytes, uint32_t length) {
    Bytes copy(bytes, bytes + length);
    p2pFree(bytes);
    return copy;
}

std::vector<uint64_t> optionTypes(const Bytes& list) {
    std::vector<uint64_t> types;
    P2POptionReader reader(list.data(), uint32_t(list.size()));
    P2POption option;
    while (reader.next(&option) > 0)
        types.push_back(option.type);
    return types;
}

struct Agreement {
    P2PSessionCrypto* initiatorSession = nullptr;
    P2PSessionCrypto* responderSession = nullptr;
    Bytes offer;
    Bytes answer;
    ~Agreement() {
        release(initiatorSession);
        release(responderSession);
    }
};

// The initiator's certificate as the responder reads it off the wire, and
// the other way round.
bool agree(P2PCryptoAdapter& initiator, P2PCryptoAdapter& responder, Agreement* out) {
    P2PCertificate* responderCertificate =
        initiator.parseCertificate(responder.certificate()->bytes(), responder.certificate()->length());
    P2PCertificate* initiatorCertificate =
        responder.parseCertificate(initiator.certificate()->bytes(), initiator.certificate()->length());
    uint8_t* component = nullptr;
    uint32_t length = 0;
    bool ok = initiator.initiatorComponent(responderCertificate, &out->initiatorSession, &component, &length);
    if (ok) {
        out->offer = take(component, length);
        ok = responder.responderComponent(initiatorCertificate, out->offer.data(), uint32_t(out->offer.size()),
                                          &out->responderSession, &component, &length);
    }
    if (ok) {
        out->answer = take(component, length);
        ok = initiator.completeInitiator(responderCertificate, out->answer.data(), uint32_t(out->answer.size()),
                                         out->initiatorSession);
    }
    initiator.releaseCertificate(responderCertificate);
    responder.releaseCertificate(initiatorCertificate);
    return ok;
}

bool crosses(P2PCryptoAdapter& from, P2PSessionCrypto* sending, P2PCryptoAdapter& to, P2PSessionCrypto* receiving) {
    uint8_t packet[64] = {7, 8, 9};
    uint8_t body[128];
    uint8_t plain[128];
    uint32_t bodyLength = 0, plainLength = 0;
    from.encrypt(sending, packet, 3, body, &bodyLength);
    return to.decrypt(receiving, body, bodyLength, plain, sizeof plain, &plainLength) && plain[0] == 7 &&
           plain[2] == 9;
}

TEST(P2PCryptoAdapterTest, EachKindAgreesOnMirrorKeysAndNonces) {
    struct Case {
        int initiatorKind;
        int responderKind;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{0, 1}, Case{1, 0}}) {
        P2PCryptoAdapter initiator(c.initiatorKind, nullptr, nullptr);
        P2PCryptoAdapter responder(c.responderKind, "responder.example", nullptr);
        Agreement agreement;
        ASSERT_TRUE(agree(initiator, responder, &agreement)) << c.initiatorKind << c.responderKind;
        EXPECT_TRUE(crosses(initiator, agreement.initiatorSession, responder, agreement.responderSession));
        EXPECT_TRUE(crosses(responder, agreement.responderSession, initiator, agreement.initiatorSession));
        uint8_t nearA[32], farA[32], nearB[32], farB[32];
        ASSERT_EQ(initiator.nearNonce(nearA, 32, agreement.initiatorSession), 32u);
        initiator.farNonce(farA, 32, agreement.initiatorSession);
        responder.nearNonce(nearB, 32, agreement.responderSession);
        responder.farNonce(farB, 32, agreement.responderSession);
        EXPECT_EQ(Bytes(nearA, nearA + 32), Bytes(farB, farB + 32));
        EXPECT_EQ(Bytes(farA, farA + 32), Bytes(nearB, nearB + 32));
        // The adapter's settings offer HMACs on request and never ask.
        EXPECT_EQ(agreement.initiatorSession->sendHmacLength(), 0);
        EXPECT_EQ(agreement.responderSession->receiveWindow(), nullptr);
    }
}

TEST(P2PCryptoAdapterTest, StaticKeyResponderAnswersWithoutAKey) {
    P2PCryptoAdapter initiator(P2PCryptoAdapter::kEphemeralKeys, nullptr, nullptr);
    P2PCryptoAdapter responder(P2PCryptoAdapter::kStaticKey, nullptr, nullptr);
    Agreement agreement;
    ASSERT_TRUE(agree(initiator, responder, &agreement));
    EXPECT_EQ(optionTypes(agreement.offer), (std::vector<uint64_t>{13, 26, 30}));
    EXPECT_EQ(optionTypes(agreement.answer), (std::vector<uint64_t>{26, 30, 14}));
    EXPECT_EQ(agreement.initiatorSession->group(), 2);
}

TEST(P2PCryptoAdapterTest, StaticKeyAdapterNeedsGroup2) {
    P2PCryptoAdapter adapter(P2PCryptoAdapter::kStaticKey, nullptr, nullptr);
    P2PBuffer bytes;
    const uint8_t five = 5, fourteen = 14;
    vluAppendOption(21, &five, 1, &bytes);
    vluAppendOption(21, &fourteen, 1, &bytes);
    P2PCertificate* far = adapter.parseCertificate(bytes.data(), bytes.length());
    ASSERT_NE(far, nullptr);
    P2PSessionCrypto* session = nullptr;
    uint8_t* component = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(adapter.initiatorComponent(far, &session, &component, &length));
    EXPECT_EQ(session, nullptr);
    adapter.releaseCertificate(far);
}

TEST(P2PCryptoAdapterTest, RefusesComponentsThatNameTwoKeys) {
    P2PCryptoAdapter initiator(P2PCryptoAdapter::kStaticKey, nullptr, nullptr);
    P2PCryptoAdapter responder(P2PCryptoAdapter::kEphemeralKeys, nullptr, nullptr);
    Agreement agreement;
    ASSERT_TRUE(agree(initiator, responder, &agreement));
    P2PCertificate* initiatorCertificate =
        responder.parseCertificate(initiator.certificate()->bytes(), initiator.certificate()->length());
    const uint8_t key[] = {2, 0x44, 0x55};
    const uint8_t hmacSending[] = {0x04, 2};
    struct Case {
        const char* name;
        uint64_t type;
        const uint8_t* value;
        uint32_t length;
    };
    const Case cases[] = {
        {"option 13 beside 29", 13, key, sizeof key},
        {"a second 29", 29, key, 1},
        {"option 26 without a value", 26, nullptr, 0},
        {"option 30 without a value", 30, nullptr, 0},
        {"an HMAC of 2 bytes", 26, hmacSending, sizeof hmacSending},
    };
    for (const Case& c : cases) {
        P2PBuffer component;
        component.append(agreement.offer.data(), uint32_t(agreement.offer.size()));
        vluAppendOption(c.type, c.value, c.length, &component);
        P2PSessionCrypto* session = nullptr;
        uint8_t* answer = nullptr;
        uint32_t length = 0;
        EXPECT_FALSE(responder.responderComponent(initiatorCertificate, component.data(), component.length(), &session,
                                                  &answer, &length))
            << c.name;
        EXPECT_EQ(session, nullptr);
    }
    responder.releaseCertificate(initiatorCertificate);
}

TEST(P2PCryptoAdapterTest, OwnObjectsSurviveRelease) {
    P2PCryptoAdapter adapter(P2PCryptoAdapter::kEphemeralKeys, "me", nullptr);
    adapter.releaseCertificate(const_cast<P2PCertificate*>(adapter.certificate()));
    EXPECT_STREQ(adapter.certificate()->hostname(), "me");
    P2PSessionCrypto* handshake = adapter.handshakeSession();
    adapter.releaseSession(handshake);
    EXPECT_EQ(adapter.handshakeSession(), handshake);
    EXPECT_EQ(handshake->refCount(), 1);

    // Both ends share the handshake key.
    P2PCryptoAdapter other(P2PCryptoAdapter::kStaticKey, nullptr, nullptr);
    EXPECT_TRUE(crosses(adapter, nullptr, other, nullptr));
}

TEST(P2PCryptoAdapterTest, NonceCopiesAndIdentity) {
    P2PCryptoAdapter initiator(P2PCryptoAdapter::kEphemeralKeys, nullptr, nullptr);
    P2PCryptoAdapter responder(P2PCryptoAdapter::kEphemeralKeys, nullptr, nullptr);
    Agreement agreement;
    ASSERT_TRUE(agree(initiator, responder, &agreement));
    uint8_t nonce[32];
    EXPECT_EQ(initiator.nearNonce(nonce, 16, agreement.initiatorSession), 16u);
    EXPECT_EQ(initiator.nearNonce(nullptr, 0, agreement.initiatorSession), 32u);
    EXPECT_EQ(initiator.farNonce(nonce, 32, nullptr), 0u);

    const P2PCertificate* own = initiator.certificate();
    EXPECT_EQ(optionTypes(Bytes(own->bytes(), own->bytes() + own->length())),
              (std::vector<uint64_t>{10, 14, 21, 21, 21}));
    uint8_t digest[32];
    SHA256(own->bytes(), own->canonicalLength(), digest);
    P2PEndpointDiscriminator byDigest;
    byDigest.setFingerprint(digest, 32);
    EXPECT_STREQ(initiator.peerID(), byDigest.peerID());

    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(initiator.fingerprintDiscriminator(own, &bytes, &length));
    Bytes discriminator = take(bytes, length);
    EXPECT_TRUE(initiator.namesOwnEndpoint(discriminator.data(), length));
    EXPECT_FALSE(responder.namesOwnEndpoint(discriminator.data(), length));
    SHA256(discriminator.data(), discriminator.size(), digest);
    P2PRingId address, expected;
    ASSERT_TRUE(initiator.ownAddress(&address));
    expected.fromBytes(digest);
    EXPECT_TRUE(P2PRingId::equal(address, expected));

    EXPECT_EQ(initiator.compareWithOwnCertificate(own), 0);
    EXPECT_EQ(initiator.compareWithOwnCertificate(nullptr), -1);
    P2PCertificate* copy = initiator.copyCertificate(responder.certificate());
    EXPECT_TRUE(initiator.sameCertificate(copy, responder.certificate()));
    EXPECT_FALSE(initiator.sameCertificate(copy, own));
    initiator.releaseCertificate(copy);
}

}  // namespace
