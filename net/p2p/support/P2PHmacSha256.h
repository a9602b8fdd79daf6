// P2PHmacSha256: HMAC (RFC 2104) over SHA-256, keyed once for many
// messages: the padded key's two digest states are kept, so each message
// starts from a copy instead of hashing the key again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/p2p/support/P2PObject.h"
#include "net/p2p/support/P2PSha256.h"

class P2PHmacSha256 : public P2PObject {
public:
    static constexpr size_t kTagSize = P2PSha256::kDigestSize;

    // 0 for a null key with a length. A key longer than a block is replaced
    // by its digest.
    int setKey(const void* key, size_t length);
    int update(const void* bytes, size_t count) { return m_work.update(bytes, count); }
    // Writes the 32-byte tag of the message so far; the message is then
    // finished until restart.
    int final(uint8_t* out);
    // Ready for the next message under the same key.
    void restart() { m_work.copyFrom(&m_inner); }

    static int mac(const void* key, size_t keyLength, const void* bytes, size_t count, uint8_t* out);

private:
    P2PSha256 m_inner;  // after key XOR ipad
    P2PSha256 m_outer;  // after key XOR opad
    P2PSha256 m_work;   // the message being authenticated
};
