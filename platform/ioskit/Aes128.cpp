#include "platform/ioskit/Aes128.h"

#include "net/p2p/support/aes/AesBlock.h"

namespace ioskit {

Aes128::Aes128(const Key& key) {
    aes::expandEncryptionKey(key.data(), key.size(), m_encryptionKeys);
    aes::expandDecryptionKey(key.data(), key.size(), m_decryptionKeys);
}

Aes128::~Aes128() {
    // The schedule is the key in another form: leave no copy in freed memory.
    volatile uint32_t* words = m_encryptionKeys;
    for (size_t i = 0; i < sizeof(m_encryptionKeys) / sizeof(uint32_t); ++i)
        words[i] = 0;
    words = m_decryptionKeys;
    for (size_t i = 0; i < sizeof(m_decryptionKeys) / sizeof(uint32_t); ++i)
        words[i] = 0;
}

void Aes128::encryptBlock(const uint8_t* in, uint8_t* out) const {
    aes::encryptBlock(m_encryptionKeys, kRounds, in, out);
}

void Aes128::decryptBlock(const uint8_t* in, uint8_t* out) const {
    aes::decryptBlock(m_decryptionKeys, kRounds, in, out);
}

Aes128::Block Aes128::encrypt(const Block& in) const {
    Block out;
    encryptBlock(in.data(), out.data());
    return out;
}

Aes128::Block Aes128::decrypt(const Block& in) const {
    Block out;
    decryptBlock(in.data(), out.data());
    return out;
}

}  // namespace ioskit
