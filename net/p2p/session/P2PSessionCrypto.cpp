#include "net/p2p/session/P2PSessionCrypto.h"

#include <algorithm>
#include <cstring>

#include "net/p2p/session/P2PDHGroups.h"
#include "net/p2p/support/Vlu.h"

namespace {

constexpr uint32_t kBlock = 16;

template <typename T>
void dropObject(T*& object) {
    release(object);
    object = nullptr;
}

// Takes as long for every mismatch, so a forger learns nothing from timing.
bool sameBytes(const uint8_t* a, const uint8_t* b, uint32_t count) {
    uint8_t difference = 0;
    for (uint32_t i = 0; i < count; i++)
        difference |= uint8_t(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

P2PSessionCrypto::~P2PSessionCrypto() {
    dropObject(m_encrypt);
    dropObject(m_decrypt);
    dropObject(m_dh);
    dropObject(m_sendHmac);
    dropObject(m_receiveHmac);
    dropObject(m_receiveWindow);
}

P2PAes* P2PSessionCrypto::createCipher() {
    return new P2PAes;
}

int P2PSessionCrypto::createCiphers() {
    if (!m_encrypt)
        m_encrypt = createCipher();
    if (!m_decrypt)
        m_decrypt = createCipher();
    return m_encrypt && m_decrypt;
}

int P2PSessionCrypto::setKey(const uint8_t* key, int sizeCode) {
    return createCiphers() && m_encrypt->setKey(key, sizeCode, 0) && m_decrypt->setKey(key, sizeCode, 1);
}

int P2PSessionCrypto::startAgreement(int32_t group) {
    const P2PDHGroup* record = findDHGroup(group);
    if (!record)
        return 0;
    dropObject(m_dh);
    m_dh = new P2PDiffieHellman;
    if (!m_dh->setGenerator(record->generator) || !m_dh->setPrime(record->prime, record->primeLength)) {
        dropObject(m_dh);
        return 0;
    }
    m_group = group;
    return 1;
}

int P2PSessionCrypto::useStaticKey(int32_t group, const uint8_t* privateKey, uint32_t length) {
    if (!startAgreement(group))
        return 0;
    if (!m_dh->setPrivateKey(privateKey, length)) {
        dropObject(m_dh);
        return 0;
    }
    return 1;
}

int P2PSessionCrypto::useEphemeralKey(int32_t group, int doubleLength, P2PRandomSource* random) {
    if (!random || !startAgreement(group))
        return 0;
    uint32_t length = findDHGroup(group)->privateKeyLength * (doubleLength == 1 ? 2 : 1);
    size_t publicLength = 0;
    if (!m_dh->generatePrivateKey(length, random) || !m_dh->publicKey(&publicLength)) {
        dropObject(m_dh);
        return 0;
    }
    return 1;
}

const uint8_t* P2PSessionCrypto::publicKey(size_t* length) {
    return m_dh ? m_dh->publicKey(length) : nullptr;
}

int P2PSessionCrypto::storeOwnComponent(const uint8_t* bytes, uint32_t length) {
    return m_ownComponent.setLength(0) && m_ownComponent.append(bytes, length);
}

int P2PSessionCrypto::storeFarComponent(const uint8_t* bytes, uint32_t length) {
    return m_farComponent.setLength(0) && m_farComponent.append(bytes, length);
}

uint8_t P2PSessionCrypto::flagsOf(int32_t sendMode, int32_t receiveMode) {
    uint8_t flags = 0;
    if (receiveMode == kReceiveAsk || receiveMode == kReceiveInsist)
        flags |= kFlagAskPeer;
    if (sendMode == kSendAlways)
        flags |= kFlagSendAlways;
    if (sendMode == kSendOnRequest)
        flags |= kFlagSendOnRequest;
    return flags;
}

int P2PSessionCrypto::writeHmacNegotiation(P2PBuffer* out) const {
    const uint8_t value[2] = {flagsOf(m_sendHmacMode, m_receiveHmacMode), uint8_t(m_sendHmacLength & 0x7F)};
    return vluAppendOption(kHmacNegotiation, value, 2, out);
}

int P2PSessionCrypto::writeSequenceNegotiation(P2PBuffer* out) const {
    const uint8_t flags = flagsOf(m_sendSequenceMode, m_receiveSequenceMode);
    return vluAppendOption(kSequenceNegotiation, &flags, 1, out);
}

void P2PSessionCrypto::newSendHmac() {
    dropObject(m_sendHmac);
    m_sendHmac = new P2PHmacSha256;
}

void P2PSessionCrypto::newReceiveHmac() {
    dropObject(m_receiveHmac);
    m_receiveHmac = new P2PHmacSha256;
}

void P2PSessionCrypto::newReceiveWindow() {
    dropObject(m_receiveWindow);
    m_receiveWindow = new P2PRangeSet;
}

int P2PSessionCrypto::acceptHmacOffer(uint8_t flags, uint32_t length) {
    const bool farSends = flags & (kFlagSendOnRequest | kFlagSendAlways);
    bool lengthSettled = false;
    if (length == 0 || !farSends) {
        if (m_receiveHmacMode == kReceiveInsist)
            return 0;
        if (length == 0) {
            m_receiveHmacLength = 0;
            lengthSettled = true;
        }
    }
    if (!lengthSettled) {
        if (!(flags & kFlagSendAlways) && m_receiveHmacMode != kReceiveAsk && m_receiveHmacMode != kReceiveInsist)
            length = 0;
        m_receiveHmacLength = int32_t(length);
    }
    if (m_sendHmacLength != 0) {
        if (m_sendHmacMode == kSendAlways || (flags & kFlagAskPeer)) {
            m_sendHmacMode = kSendAlways;
            newSendHmac();
        } else {
            m_sendHmacLength = 0;
        }
    }
    if (m_sendHmacLength == 0)
        m_sendHmacMode = kSendNever;
    if (m_receiveHmacLength != 0) {
        m_receiveHmacMode = kReceiveInsist;
        newReceiveHmac();
    }
    return 1;
}

int P2PSessionCrypto::acceptHmacAnswer(uint8_t flags, uint32_t length) {
    if (length == 0 && m_receiveHmacMode == kReceiveInsist)
        return 0;
    if (m_sendHmacLength != 0) {
        if (m_sendHmacMode == kSendAlways || (flags & kFlagAskPeer)) {
            m_sendHmacMode = kSendAlways;
            newSendHmac();
        } else {
            m_sendHmacLength = 0;
        }
    }
    m_receiveHmacLength = int32_t(length);
    if (length != 0) {
        m_receiveHmacMode = kReceiveInsist;
        newReceiveHmac();
    }
    return 1;
}

int P2PSessionCrypto::acceptSequenceOffer(uint8_t flags) {
    const bool receiving = m_receiveSequenceMode == kReceiveAsk || m_receiveSequenceMode == kReceiveInsist;
    if (!(flags & (kFlagSendOnRequest | kFlagSendAlways)) && m_receiveSequenceMode == kReceiveInsist)
        return 0;
    if ((flags & kFlagSendAlways) || ((flags & kFlagSendOnRequest) && receiving)) {
        newReceiveWindow();
        m_receiveSequenceMode = kReceiveInsist;
    } else {
        m_receiveSequenceMode = kReceiveNotAsked;
    }
    const bool sends = m_sendSequenceMode == kSendAlways || (m_sendSequenceMode != kSendNever && (flags & kFlagAskPeer));
    m_sendSequenceMode = sends ? kSendAlways : kSendNever;
    return 1;
}

int P2PSessionCrypto::acceptSequenceAnswer(uint8_t flags) {
    if (!(flags & kFlagSendAlways) && m_receiveSequenceMode == kReceiveInsist)
        return 0;
    if (m_sendSequenceMode == kSendNever && (flags & kFlagAskPeer))
        return 0;
    if (flags & kFlagSendAlways) {
        newReceiveWindow();
        m_receiveSequenceMode = kReceiveInsist;
    }
    const bool sends = m_sendSequenceMode == kSendAlways || (flags & kFlagAskPeer);
    m_sendSequenceMode = sends ? kSendAlways : kSendNever;
    return 1;
}

int P2PSessionCrypto::deriveKeys(const uint8_t* farPublic, uint32_t length, int sizeCode) {
    if (!m_dh || m_ownComponent.length() == 0 || m_farComponent.length() == 0)
        return 0;
    if (!m_dh->computeSharedSecret(farPublic, length))
        return 0;
    size_t secretLength = 0;
    const uint8_t* secret = m_dh->sharedSecret(&secretLength);
    const uint8_t* own = m_ownComponent.data();
    const uint8_t* far = m_farComponent.data();
    const uint32_t ownLength = m_ownComponent.length();
    const uint32_t farLength = m_farComponent.length();

    uint8_t a[32], b[32], encryptKey[32], decryptKey[32], hmacKey[32];
    P2PHmacSha256::mac(far, farLength, own, ownLength, a);
    P2PHmacSha256::mac(own, ownLength, far, farLength, b);
    P2PHmacSha256::mac(secret, secretLength, a, sizeof a, encryptKey);
    P2PHmacSha256::mac(secret, secretLength, b, sizeof b, decryptKey);
    if (!createCiphers() || !m_encrypt->setKey(encryptKey, sizeCode, 0) || !m_decrypt->setKey(decryptKey, sizeCode, 1))
        return 0;
    if (m_sendHmac) {
        P2PHmacSha256::mac(secret, secretLength, encryptKey, sizeof encryptKey, hmacKey);
        m_sendHmac->setKey(hmacKey, sizeof hmacKey);
    }
    if (m_receiveHmac) {
        P2PHmacSha256::mac(secret, secretLength, decryptKey, sizeof decryptKey, hmacKey);
        m_receiveHmac->setKey(hmacKey, sizeof hmacKey);
    }
    P2PHmacSha256::mac(secret, secretLength, own, ownLength, m_nearNonce);
    P2PHmacSha256::mac(secret, secretLength, far, farLength, m_farNonce);
    dropObject(m_dh);
    m_ownComponent.setLength(0);
    m_farComponent.setLength(0);
    return 1;
}

int P2PSessionCrypto::encryptPacket(uint8_t* packet, uint32_t length, uint8_t* out, uint32_t* outLength) {
    Outgoing one = {packet, length, out, 0};
    const int done = encryptPackets(&one, 1);
    *outLength = one.outLength;
    return done;
}

int P2PSessionCrypto::encryptPackets(Outgoing* packets, size_t count) {
    createCiphers();
    for (size_t start = 0; start < count; start += aes::kMaxChains) {
        const size_t group = std::min(count - start, aes::kMaxChains);
        aes::CbcChain chains[aes::kMaxChains];
        // Each body whole in front of its cipher: [sequence] [checksum]
        // packet padding, enciphered in place.
        for (size_t i = 0; i < group; ++i) {
            Outgoing& p = packets[start + i];
            uint32_t prefix = 0;
            if (m_sendSequenceMode == kSendAlways)
                prefix = uint32_t(vluWrite(m_nextSequence++, p.out));
            const uint32_t sequenceSize = prefix;
            if (m_sendHmacLength == 0)
                prefix += 2;
            const uint32_t padding = (kBlock - (prefix + p.length) % kBlock) % kBlock;
            std::memset(p.packet + p.length, 0xFF, padding);
            if (m_sendHmacLength == 0) {
                const uint16_t sum = internetChecksum(p.packet, p.length + padding);
                p.out[sequenceSize] = uint8_t(sum >> 8);
                p.out[sequenceSize + 1] = uint8_t(sum);
            }
            std::memcpy(p.out + prefix, p.packet, p.length + padding);
            p.outLength = prefix + p.length + padding;
            chains[i] = {p.out, p.outLength / kBlock};
        }
        m_encrypt->cbcEncryptChains(chains, group);
        for (size_t i = 0; i < group && m_sendHmacLength != 0 && m_sendHmac; ++i) {
            Outgoing& p = packets[start + i];
            uint8_t tag[P2PHmacSha256::kTagSize];
            m_sendHmac->restart();
            m_sendHmac->update(p.out, p.outLength);
            m_sendHmac->final(tag);
            std::memcpy(p.out + p.outLength, tag, uint32_t(m_sendHmacLength));
            p.outLength += uint32_t(m_sendHmacLength);
        }
    }
    return 1;
}

int P2PSessionCrypto::decryptPacket(const uint8_t* body, uint32_t length, uint8_t* out, uint32_t capacity,
                                    uint32_t* outLength) {
    const uint32_t tagLength = uint32_t(m_receiveHmacLength);
    if (!body || !out || !m_decrypt || length < tagLength || length - tagLength < kBlock ||
        (length - tagLength) % kBlock)
        return 0;
    const uint32_t cipherLength = length - tagLength;
    if (tagLength > 0) {
        uint8_t tag[P2PHmacSha256::kTagSize];
        if (!m_receiveHmac)
            return 0;
        m_receiveHmac->restart();
        m_receiveHmac->update(body, cipherLength);
        m_receiveHmac->final(tag);
        if (!sameBytes(tag, body + cipherLength, tagLength))
            return 0;
    }
    uint8_t iv[kBlock] = {};
    uint8_t first[kBlock];
    if (!m_decrypt->cbcDecrypt(iv, body, 1, first))
        return 0;
    uint64_t sequence = 0;
    uint32_t prefix = 0;
    if (m_receiveWindow) {
        prefix = uint32_t(vluRead(first, &sequence, first + 14));
        if (!prefix || m_receiveWindow->contains(sequence))
            return 0;
    }
    const uint32_t sequenceSize = prefix;
    if (tagLength == 0)
        prefix += 2;
    const uint32_t plainLength = cipherLength - prefix;
    if (plainLength > capacity)
        return 0;
    std::memcpy(out, first + prefix, kBlock - prefix);
    m_decrypt->cbcDecrypt(iv, body + kBlock, (cipherLength - kBlock) / kBlock, out + kBlock - prefix);
    if (tagLength == 0) {
        const uint16_t sent = uint16_t(first[sequenceSize] << 8 | first[sequenceSize + 1]);
        if (sent != internetChecksum(out, plainLength))
            return 0;
    }
    if (m_receiveWindow) {
        m_receiveWindow->addValue(sequence);
        if (m_receiveWindow->rangeCount() >= 2 && sequence >= 33)
            m_receiveWindow->addRange(0, sequence - 32);
    }
    *outLength = plainLength;
    return 1;
}
