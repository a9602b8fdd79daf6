#include "net/p2p/support/P2PHmacSha256.h"

#include <cstring>

int P2PHmacSha256::setKey(const void* key, size_t length) {
    if (key == nullptr && length > 0)
        return 0;
    uint8_t padded[P2PSha256::kBlockSize] = {};
    if (length > P2PSha256::kBlockSize) {
        if (!P2PSha256::digest(key, length, padded))
            return 0;
    } else if (length > 0) {
        std::memcpy(padded, key, length);
    }
    uint8_t inner[P2PSha256::kBlockSize];
    uint8_t outer[P2PSha256::kBlockSize];
    for (size_t i = 0; i < P2PSha256::kBlockSize; i++) {
        inner[i] = padded[i] ^ 0x36;
        outer[i] = padded[i] ^ 0x5C;
    }
    m_inner.reset();
    m_outer.reset();
    const int keyed = m_inner.update(inner, sizeof inner) && m_outer.update(outer, sizeof outer) &&
                      m_work.copyFrom(&m_inner);
    // The pads are the key in another form.
    volatile uint8_t* scrub[3] = {padded, inner, outer};
    for (volatile uint8_t* bytes : scrub)
        for (size_t i = 0; i < P2PSha256::kBlockSize; i++)
            bytes[i] = 0;
    return keyed;
}

int P2PHmacSha256::final(uint8_t* out) {
    if (out == nullptr)
        return 0;
    P2PSha256 outer;
    uint8_t innerDigest[P2PSha256::kDigestSize];
    return outer.copyFrom(&m_outer) && m_work.final(innerDigest) &&
           outer.update(innerDigest, sizeof innerDigest) && outer.final(out);
}

int P2PHmacSha256::mac(const void* key, size_t keyLength, const void* bytes, size_t count, uint8_t* out) {
    P2PHmacSha256 hmac;
    return hmac.setKey(key, keyLength) && hmac.update(bytes, count) && hmac.final(out);
}
