#include "net/p2p/support/P2PAes.h"

P2PAes::~P2PAes() {
    // The schedule is the key in another form.
    volatile uint32_t* words = m_roundKeys;
    for (int i = 0; i < aes::kScheduleWords; i++)
        words[i] = 0;
}

int P2PAes::isDecrypting() const {
    return (m_flags & kEncrypting) ? 0 : 1;
}

int P2PAes::setKey(const uint8_t* key, int sizeCode, int decrypt) {
    if (key == nullptr || sizeCode < kKey128 || sizeCode > kKey256)
        return 0;
    const size_t keyBytes = 16 + 8 * size_t(sizeCode);
    m_rounds = decrypt ? aes::expandDecryptionKey(key, keyBytes, m_roundKeys)
                       : aes::expandEncryptionKey(key, keyBytes, m_roundKeys);
    m_flags = uint8_t(kKeyed | (decrypt ? 0 : kEncrypting));
    return 1;
}

int P2PAes::encryptBlock(const uint8_t* in, uint8_t* out) {
    if (!keyedFor(true) || in == nullptr || out == nullptr)
        return 0;
    aes::encryptBlock(m_roundKeys, m_rounds, in, out);
    return 1;
}

int P2PAes::decryptBlock(const uint8_t* in, uint8_t* out) {
    if (!keyedFor(false) || in == nullptr || out == nullptr)
        return 0;
    aes::decryptBlock(m_roundKeys, m_rounds, in, out);
    return 1;
}

int P2PAes::cbcEncrypt(uint8_t* iv, const uint8_t* in, size_t count, uint8_t* out) {
    if (!keyedFor(true) || iv == nullptr || in == nullptr || out == nullptr)
        return 0;
    aes::cbcEncrypt(m_roundKeys, m_rounds, iv, in, count, out);
    return 1;
}

int P2PAes::cbcEncryptChains(const aes::CbcChain* chains, size_t count) {
    if (!keyedFor(true) || chains == nullptr || count > aes::kMaxChains)
        return 0;
    aes::cbcEncryptChains(m_roundKeys, m_rounds, chains, count);
    return 1;
}

int P2PAes::cbcDecrypt(uint8_t* iv, const uint8_t* in, size_t count, uint8_t* out) {
    if (!keyedFor(false) || iv == nullptr || out == nullptr || in == nullptr)
        return 0;
    aes::cbcDecrypt(m_roundKeys, m_rounds, iv, in, count, out);
    return 1;
}
