// P2PSessionCrypto: one session's packet protection. During the handshake
// it holds the Diffie-Hellman state and the two session key components;
// the negotiation of packet HMACs and session sequence numbers settles what
// each direction adds; key derivation then gives the two AES-128 ciphers
// (one end's encrypt key is the other's decrypt key), the HMAC keys and the
// two nonces, and drops the handshake state.
//
// Packet body: [sequence VLU] [checksum, without HMAC] packet 0xFF-padding,
// AES-CBC with a zero IV per packet, then the first bytes of an HMAC over
// the ciphertext when this end sends one.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PAes.h"
#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/P2PDiffieHellman.h"
#include "net/p2p/support/P2PHmacSha256.h"
#include "net/p2p/support/P2PRangeSet.h"

class P2PRandomSource;

class P2PSessionCrypto : public P2PObject {
public:
    // Send modes.
    enum : int32_t { kSendOnRequest = 0, kSendAlways = 1, kSendNever = 2 };
    // Receive modes.
    enum : int32_t { kReceiveNotAsked = 0, kReceiveAsk = 1, kReceiveInsist = 2 };
    // Flag bits of the negotiation options.
    enum : uint8_t { kFlagAskPeer = 0x01, kFlagSendOnRequest = 0x02, kFlagSendAlways = 0x04 };
    // Option types of a session key component.
    enum : uint64_t { kEphemeralKey = 13, kExtraNonce = 14, kHmacNegotiation = 26, kGroupSelect = 29, kSequenceNegotiation = 30 };
    static constexpr uint32_t kNonceSize = 32;
    // Room past a packet's length that encryptPacket pads into.
    static constexpr uint32_t kPaddingRoom = 15;
    // What encryptPacket may add: a 10-byte sequence number, the checksum,
    // the padding and a whole HMAC.
    static constexpr uint32_t kMaxOverhead = 12 + 15 + 32;

    ~P2PSessionCrypto() override;
    virtual P2PAes* createCipher();

    int createCiphers();
    // sizeCode as P2PAes::setKey.
    int setKey(const uint8_t* key, int sizeCode);
    int useStaticKey(int32_t group, const uint8_t* privateKey, uint32_t length);
    int useEphemeralKey(int32_t group, int doubleLength, P2PRandomSource* random);
    // The own public value while a key agreement is running.
    const uint8_t* publicKey(size_t* length);
    int32_t group() const { return m_group; }

    int storeOwnComponent(const uint8_t* bytes, uint32_t length);
    int storeFarComponent(const uint8_t* bytes, uint32_t length);

    // Negotiation settings of a new session.
    void setSendHmac(int32_t mode, int32_t length) { m_sendHmacMode = mode, m_sendHmacLength = length; }
    void setReceiveHmacMode(int32_t mode) { m_receiveHmacMode = mode; }
    void setSequenceModes(int32_t send, int32_t receive) { m_sendSequenceMode = send, m_receiveSequenceMode = receive; }

    int writeHmacNegotiation(P2PBuffer* out) const;
    int writeSequenceNegotiation(P2PBuffer* out) const;
    // The responder's side.
    int acceptHmacOffer(uint8_t flags, uint32_t length);
    int acceptSequenceOffer(uint8_t flags);
    // The initiator's side.
    int acceptHmacAnswer(uint8_t flags, uint32_t length);
    int acceptSequenceAnswer(uint8_t flags);

    // Needs the key agreement and both components; releases them.
    int deriveKeys(const uint8_t* farPublic, uint32_t length, int sizeCode);

    // `packet` has kPaddingRoom writable bytes past `length`; `out` holds
    // length + kMaxOverhead bytes.
    int encryptPacket(uint8_t* packet, uint32_t length, uint8_t* out, uint32_t* outLength);
    // One packet of a burst, as encryptPacket takes it.
    struct Outgoing {
        uint8_t* packet;
        uint32_t length;
        uint8_t* out;
        uint32_t outLength;
    };
    // encryptPacket of each, in order (their sequence numbers too), the
    // ciphers' chains run side by side.
    int encryptPackets(Outgoing* packets, size_t count);
    // 0 for a refused body, the session unchanged. Writes at most
    // `capacity` bytes: a longer plaintext is refused.
    int decryptPacket(const uint8_t* body, uint32_t length, uint8_t* out, uint32_t capacity, uint32_t* outLength);

    const uint8_t* nearNonce() const { return m_nearNonce; }
    const uint8_t* farNonce() const { return m_farNonce; }

    int32_t sendHmacMode() const { return m_sendHmacMode; }
    int32_t sendHmacLength() const { return m_sendHmacLength; }
    int32_t receiveHmacMode() const { return m_receiveHmacMode; }
    int32_t receiveHmacLength() const { return m_receiveHmacLength; }
    int32_t sendSequenceMode() const { return m_sendSequenceMode; }
    int32_t receiveSequenceMode() const { return m_receiveSequenceMode; }
    const P2PRangeSet* receiveWindow() const { return m_receiveWindow; }

private:
    int startAgreement(int32_t group);
    static uint8_t flagsOf(int32_t sendMode, int32_t receiveMode);
    void newSendHmac();
    void newReceiveHmac();
    void newReceiveWindow();

    P2PAes* m_encrypt = nullptr;
    P2PAes* m_decrypt = nullptr;
    P2PDiffieHellman* m_dh = nullptr;
    int32_t m_group = -1;
    P2PHmacSha256* m_sendHmac = nullptr;
    int32_t m_sendHmacMode = 0;
    int32_t m_sendHmacLength = 0;
    P2PHmacSha256* m_receiveHmac = nullptr;
    int32_t m_receiveHmacMode = 0;
    int32_t m_receiveHmacLength = 0;
    int32_t m_sendSequenceMode = 0;
    uint64_t m_nextSequence = 0;
    int32_t m_receiveSequenceMode = 0;
    P2PRangeSet* m_receiveWindow = nullptr;
    P2PBuffer m_ownComponent;
    P2PBuffer m_farComponent;
    uint8_t m_nearNonce[kNonceSize] = {};
    uint8_t m_farNonce[kNonceSize] = {};
};
