// P2PDiffieHellman: one side of a Diffie-Hellman exchange over a MODP group
// the session layer supplies. The public value and the shared secret are
// computed once and kept until an input changes; both are minimal
// big-endian byte strings (a result with leading zero bytes is shorter than
// the prime).
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/P2PObject.h"

class P2PRandomSource;

class P2PDiffieHellman : public P2PObject {
public:
    // 0 for g < 2.
    int setGenerator(int32_t g);
    // 0 for an empty value (nothing changes).
    int setPrime(const uint8_t* bytes, size_t count);
    int setPrivateKey(const uint8_t* bytes, size_t count);
    // n random bytes from the source, read as a big-endian exponent; 0 when
    // the source delivers short (no key then).
    int generatePrivateKey(size_t n, P2PRandomSource* source);

    // g^x mod p, or null without generator, prime and private key.
    const uint8_t* publicKey(size_t* length);
    // y^x mod p for a peer value 1 < y < p − 1 with enough set and clear
    // bits; 0 (no secret) otherwise.
    int computeSharedSecret(const uint8_t* peer, size_t count);
    const uint8_t* sharedSecret(size_t* length) const;

private:
    enum Flag : uint8_t {
        kGenerator = 1,
        kPrime = 2,
        kPrivateKey = 4,
        kPublicKey = 8,
        kSharedSecret = 16,
    };

    void inputsChanged() { m_flags &= uint8_t(~(kPublicKey | kSharedSecret)); }
    bool peerValueAcceptable(const uint8_t* peer, size_t count) const;

    int32_t m_generator = 0;
    P2PBuffer m_prime;
    P2PBuffer m_privateKey;
    P2PBuffer m_publicKey;
    P2PBuffer m_sharedSecret;
    uint8_t m_flags = 0;
};
