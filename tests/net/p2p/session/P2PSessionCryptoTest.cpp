// Session negotiation, key derivation and packet bodies. OpenSSL's AES-CBC
// reads the bodies a known key produced.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <vector>

#include "net/p2p/session/P2POptionList.h"
#include "net/p2p/session/P2PSessionCrypto.h"
#include "net/p2p/support/P2PRandom.h"
#include "net/p2p/support/Vlu.h"

namespace {

using Bytes = std::vector<uint8_t>;

const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

Bytes opensslDecipher(const uint8_t* body, size_t length) {
    Bytes out(length + 16);
    const uint8_t iv[16] = {};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(context, EVP_aes_128_cbc(), nullptr, kKey, iv);
    EVP_CIPHER_CTX_set_padding(context, 0);
    int written = 0, last = 0;
    EVP_DecryptUpdate(context, out.data(), &written, body, int(length));
    EVP_DecryptFinal_ex(context, out.data() + written, &last);
    EVP_CIPHER_CTX_free(context);
    out.resize(size_t(written + last));
    return out;
}

struct Sealed {
    Bytes body;
};

Sealed seal(P2PSessionCrypto& session, Bytes packet) {
    const uint32_t length = uint32_t(packet.size());
    packet.resize(length + P2PSessionCrypto::kPaddingRoom);
    Sealed sealed;
    sealed.body.resize(length + P2PSessionCrypto::kMaxOverhead);
    uint32_t outLength = 0;
    EXPECT_TRUE(session.encryptPacket(packet.data(), length, sealed.body.data(), &outLength));
    sealed.body.resize(outLength);
    return sealed;
}

bool open(P2PSessionCrypto& session, const Bytes& body, Bytes* plain = nullptr, uint32_t capacity = 8192) {
    Bytes out(capacity);
    uint32_t length = 0;
    if (!session.decryptPacket(body.data(), uint32_t(body.size()), out.data(), capacity, &length))
        return false;
    if (plain)
        *plain = Bytes(out.begin(), out.begin() + length);
    return true;
}

TEST(P2PSessionCryptoTest, PlainBodiesCarryChecksumAndPadding) {
    P2PSessionCrypto session;
    ASSERT_TRUE(session.setKey(kKey, P2PAes::kKey128));
    Sealed one = seal(session, {0x42});
    ASSERT_EQ(one.body.size(), 16u);
    Bytes plain = opensslDecipher(one.body.data(), one.body.size());
    Bytes packetAndPadding(plain.begin() + 2, plain.end());
    EXPECT_EQ(packetAndPadding[0], 0x42);
    for (size_t i = 1; i < packetAndPadding.size(); i++)
        EXPECT_EQ(packetAndPadding[i], 0xFF);
    EXPECT_EQ(uint16_t(plain[0] << 8 | plain[1]), internetChecksum(packetAndPadding.data(), 14));

    struct Case {
        size_t packet;
        size_t body;
    };
    for (Case c : {Case{14, 16}, Case{15, 32}, Case{30, 32}, Case{31, 48}}) {
        Bytes packet(c.packet);
        for (size_t i = 0; i < packet.size(); i++)
            packet[i] = uint8_t(i * 7);
        Sealed sealed = seal(session, packet);
        EXPECT_EQ(sealed.body.size(), c.body) << c.packet;
        Bytes opened;
        ASSERT_TRUE(open(session, sealed.body, &opened));
        EXPECT_EQ(opened.size(), c.body - 2);
        EXPECT_TRUE(std::equal(packet.begin(), packet.end(), opened.begin()));
    }
}

TEST(P2PSessionCryptoTest, RefusesBadChecksumsLengthsAndShortOutputs) {
    P2PSessionCrypto session;
    ASSERT_TRUE(session.setKey(kKey, P2PAes::kKey128));
    Sealed sealed = seal(session, Bytes(40, 0x33));
    ASSERT_EQ(sealed.body.size(), 48u);
    Bytes altered = sealed.body;
    altered[20] ^= 1;
    EXPECT_FALSE(open(session, altered));
    EXPECT_FALSE(open(session, Bytes(sealed.body.begin(), sealed.body.end() - 1)));
    EXPECT_FALSE(open(session, Bytes(15)));
    // The plaintext is 46 bytes: an output of 45 is never written past.
    EXPECT_FALSE(open(session, sealed.body, nullptr, 45));
    EXPECT_TRUE(open(session, sealed.body, nullptr, 46));
}

// Both ends of a handshake driven through the session objects alone, with
// the components the adapter would write.
struct Handshake {
    P2PSessionCrypto initiator;
    P2PSessionCrypto responder;
    P2PSystemRandom random;

    static Bytes keyOption(P2PSessionCrypto& session) {
        size_t length = 0;
        const uint8_t* key = session.publicKey(&length);
        Bytes value = {2};
        value.insert(value.end(), key, key + length);
        return value;
    }
    static bool negotiation(const P2PBuffer& component, uint64_t type, uint8_t* flags, uint32_t* length) {
        P2POptionReader reader(component.data(), component.length());
        P2POption option;
        while (reader.next(&option) > 0) {
            if (!option.marker && option.type == type) {
                *flags = option.value[0];
                *length = 0;
                if (option.length > 1)
                    vluRead32(option.value + 1, length, option.value + option.length);
                return true;
            }
        }
        return false;
    }

    // False when a side refuses the negotiation.
    bool run() {
        if (!initiator.useEphemeralKey(2, 0, &random) || !responder.useEphemeralKey(2, 0, &random))
            return false;
        Bytes initiatorKey = keyOption(initiator), responderKey = keyOption(responder);
        P2PBuffer offer, answer;
        vluAppendOption(13, initiatorKey.data(), uint32_t(initiatorKey.size()), &offer);
        initiator.writeHmacNegotiation(&offer);
        initiator.writeSequenceNegotiation(&offer);
        initiator.storeOwnComponent(offer.data(), offer.length());
        responder.storeFarComponent(offer.data(), offer.length());
        uint8_t flags = 0;
        uint32_t length = 0;
        negotiation(offer, 26, &flags, &length);
        if (!responder.acceptHmacOffer(flags, length))
            return false;
        negotiation(offer, 30, &flags, &length);
        if (!responder.acceptSequenceOffer(flags))
            return false;
        responder.writeHmacNegotiation(&answer);
        responder.writeSequenceNegotiation(&answer);
        vluAppendOption(13, responderKey.data(), uint32_t(responderKey.size()), &answer);
        responder.storeOwnComponent(answer.data(), answer.length());
        negotiation(answer, 26, &flags, &length);
        if (!initiator.acceptHmacAnswer(flags, length))
            return false;
        negotiation(answer, 30, &flags, &length);
        if (!initiator.acceptSequenceAnswer(flags))
            return false;
        initiator.storeFarComponent(answer.data(), answer.length());
        return responder.deriveKeys(initiatorKey.data() + 1, uint32_t(initiatorKey.size() - 1), 0) &&
               initiator.deriveKeys(responderKey.data() + 1, uint32_t(responderKey.size() - 1), 0);
    }
};

TEST(P2PSessionCryptoTest, DerivedKeysAndNoncesMirror) {
    Handshake handshake;
    handshake.responder.setSendHmac(P2PSessionCrypto::kSendOnRequest, 10);
    handshake.initiator.setSendHmac(P2PSessionCrypto::kSendOnRequest, 10);
    ASSERT_TRUE(handshake.run());
    // Nobody asked: neither HMACs nor sequence numbers.
    EXPECT_EQ(handshake.initiator.sendHmacLength(), 0);
    EXPECT_EQ(handshake.responder.receiveHmacLength(), 0);
    EXPECT_EQ(handshake.responder.receiveWindow(), nullptr);
    EXPECT_EQ(Bytes(handshake.initiator.nearNonce(), handshake.initiator.nearNonce() + 32),
              Bytes(handshake.responder.farNonce(), handshake.responder.farNonce() + 32));
    EXPECT_EQ(Bytes(handshake.initiator.farNonce(), handshake.initiator.farNonce() + 32),
              Bytes(handshake.responder.nearNonce(), handshake.responder.nearNonce() + 32));
    Bytes plain;
    ASSERT_TRUE(open(handshake.responder, seal(handshake.initiator, {1, 2, 3}).body, &plain));
    EXPECT_EQ(plain[0], 1);
    ASSERT_TRUE(open(handshake.initiator, seal(handshake.responder, {4, 5}).body, &plain));
    EXPECT_EQ(plain[1], 5);
    // Each end's own direction is not the other's.
    EXPECT_FALSE(open(handshake.initiator, seal(handshake.initiator, {1}).body));
}

TEST(P2PSessionCryptoTest, AskedHmacsAuthenticateWithoutChecksum) {
    Handshake handshake;
    handshake.initiator.setReceiveHmacMode(P2PSessionCrypto::kReceiveAsk);
    handshake.responder.setSendHmac(P2PSessionCrypto::kSendOnRequest, 10);
    ASSERT_TRUE(handshake.run());
    ASSERT_EQ(handshake.responder.sendHmacMode(), P2PSessionCrypto::kSendAlways);
    ASSERT_EQ(handshake.initiator.receiveHmacLength(), 10);
    for (size_t length : {1, 16, 17, 100}) {
        Bytes body = seal(handshake.responder, Bytes(length, 9)).body;
        EXPECT_EQ(body.size() % 16, 10u) << length;
        EXPECT_EQ(body.size() - 10, (length + 15) / 16 * 16) << "no checksum for " << length;
        Bytes plain;
        ASSERT_TRUE(open(handshake.initiator, body, &plain));
        EXPECT_EQ(plain.size(), body.size() - 10);
    }
    Bytes body = seal(handshake.responder, Bytes(5, 1)).body;
    Bytes altered = body;
    altered.back() ^= 0x80;
    EXPECT_FALSE(open(handshake.initiator, altered));
    EXPECT_FALSE(open(handshake.initiator, Bytes(body.begin(), body.begin() + 16 + 10 - 1)));
    EXPECT_TRUE(open(handshake.initiator, body));
}

TEST(P2PSessionCryptoTest, SequenceWindowForgetsOldNumbers) {
    Handshake handshake;
    handshake.initiator.setSequenceModes(P2PSessionCrypto::kSendOnRequest, P2PSessionCrypto::kReceiveAsk);
    ASSERT_TRUE(handshake.run());
    ASSERT_EQ(handshake.responder.sendSequenceMode(), P2PSessionCrypto::kSendAlways);
    ASSERT_NE(handshake.initiator.receiveWindow(), nullptr);
    std::vector<Bytes> bodies;
    for (int n = 0; n <= 40; n++)
        bodies.push_back(seal(handshake.responder, {uint8_t(n)}).body);
    Bytes plain;
    ASSERT_TRUE(open(handshake.initiator, bodies[1], &plain));
    EXPECT_EQ(plain[0], 1);
    ASSERT_TRUE(open(handshake.initiator, bodies[2]));
    EXPECT_FALSE(open(handshake.initiator, bodies[2])) << "a replay";
    ASSERT_TRUE(open(handshake.initiator, bodies[40]));
    const P2PRangeSet* window = handshake.initiator.receiveWindow();
    ASSERT_EQ(window->rangeCount(), 2);
    EXPECT_EQ(window->firstRange()->start, 0u);
    EXPECT_EQ(window->firstRange()->end, 8u);
    EXPECT_FALSE(open(handshake.initiator, bodies[5]));
    EXPECT_TRUE(open(handshake.initiator, bodies[30]));
}

TEST(P2PSessionCryptoTest, InsistingOnHmacsFailsAgainstLengthZero) {
    Handshake handshake;
    handshake.initiator.setReceiveHmacMode(P2PSessionCrypto::kReceiveInsist);
    handshake.responder.setSendHmac(P2PSessionCrypto::kSendNever, 0);
    EXPECT_FALSE(handshake.run());

    Handshake sequences;
    sequences.initiator.setSequenceModes(P2PSessionCrypto::kSendOnRequest, P2PSessionCrypto::kReceiveInsist);
    sequences.responder.setSequenceModes(P2PSessionCrypto::kSendNever, P2PSessionCrypto::kReceiveNotAsked);
    EXPECT_FALSE(sequences.run());
}

TEST(P2PSessionCryptoTest, KeyDerivationNeedsBothComponents) {
    P2PSessionCrypto session;
    P2PSystemRandom random;
    const uint8_t value[] = {5};
    EXPECT_FALSE(session.deriveKeys(value, 1, 0));
    ASSERT_TRUE(session.useEphemeralKey(14, 0, &random));
    EXPECT_EQ(session.group(), 14);
    session.storeOwnComponent(value, 1);
    EXPECT_FALSE(session.deriveKeys(value, 1, 0));
    EXPECT_FALSE(session.useEphemeralKey(7, 0, &random));
}

}  // namespace
