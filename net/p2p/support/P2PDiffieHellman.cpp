#include "net/p2p/support/P2PDiffieHellman.h"

#include "net/p2p/support/P2PBigInt.h"
#include "net/p2p/support/P2PRandom.h"

namespace {

// Replaces a buffer's bytes; 1 when it holds them.
int assign(P2PBuffer& buffer, const uint8_t* bytes, size_t count) {
    return buffer.setLength(0) && buffer.append(bytes, uint32_t(count));
}

// out = base^exponent mod prime as a minimal big-endian string.
int formValue(P2PBuffer& out, const P2PBigInt& base, const P2PBuffer& exponentBytes,
              const P2PBuffer& primeBytes) {
    P2PBigInt exponent, prime, value;
    exponent.readBinary(exponentBytes.data(), exponentBytes.length());
    prime.readBinary(primeBytes.data(), primeBytes.length());
    if (P2PBigInt::expMod(value, base, exponent, prime) != P2PBigInt::kOk)
        return 0;
    size_t needed = 0;
    value.writeBinary(nullptr, &needed);
    if (!out.setLength(0) || !out.setLength(uint32_t(needed)))
        return 0;
    size_t length = needed;
    return value.writeBinary(out.data(), &length) == P2PBigInt::kOk && out.length() == needed;
}

}  // namespace

int P2PDiffieHellman::setGenerator(int32_t g) {
    if (g < 2)
        return 0;
    m_generator = g;
    m_flags |= kGenerator;
    inputsChanged();
    return 1;
}

int P2PDiffieHellman::setPrime(const uint8_t* bytes, size_t count) {
    if (count == 0)
        return 0;
    inputsChanged();
    const int copied = assign(m_prime, bytes, count);
    m_flags = uint8_t(copied ? m_flags | kPrime : m_flags & ~kPrime);
    return copied;
}

int P2PDiffieHellman::setPrivateKey(const uint8_t* bytes, size_t count) {
    if (count == 0)
        return 0;
    inputsChanged();
    const int copied = assign(m_privateKey, bytes, count);
    m_flags = uint8_t(copied ? m_flags | kPrivateKey : m_flags & ~kPrivateKey);
    return copied;
}

int P2PDiffieHellman::generatePrivateKey(size_t n, P2PRandomSource* source) {
    if (n == 0 || source == nullptr)
        return 0;
    if (!m_privateKey.setLength(uint32_t(n)))
        return 0;
    inputsChanged();
    const int filled = source->read(m_privateKey.data(), n);
    m_flags = uint8_t(filled ? m_flags | kPrivateKey : m_flags & ~kPrivateKey);
    return filled;
}

const uint8_t* P2PDiffieHellman::publicKey(size_t* length) {
    constexpr uint8_t kInputs = kGenerator | kPrime | kPrivateKey;
    if ((m_flags & kInputs) != kInputs)
        return nullptr;
    if (!(m_flags & kPublicKey)) {
        P2PBigInt generator;
        generator.setInt(m_generator);
        if (!formValue(m_publicKey, generator, m_privateKey, m_prime))
            return nullptr;
        m_flags |= kPublicKey;
    }
    if (length != nullptr)
        *length = m_publicKey.length();
    return m_publicKey.data();
}

bool P2PDiffieHellman::peerValueAcceptable(const uint8_t* peer, size_t count) const {
    P2PBigInt y, one, pMinusOne;
    y.readBinary(peer, count);
    one.setInt(1);
    pMinusOne.readBinary(m_prime.data(), m_prime.length());
    P2PBigInt::subtract(pMinusOne, pMinusOne, one);
    if (P2PBigInt::compareMagnitude(y, one) <= 0 || P2PBigInt::compareMagnitude(y, pMinusOne) >= 0)
        return false;
    // A value of almost only set or only clear bits is refused: it would
    // make the secret guessable.
    int32_t ones = 0;
    int32_t examined = 0;
    bool seenNonZero = false;
    for (size_t i = 0; i < count; i++) {
        const uint8_t byte = peer[i];
        if (!seenNonZero) {
            if (byte == 0)
                continue;
            seenNonZero = true;
            examined += byte == 0xFF ? 8 : 1;
        } else {
            examined += 8;
        }
        ones += __builtin_popcount(byte);
        if (ones >= 16 && examined - ones >= 16)
            return true;
    }
    return false;
}

int P2PDiffieHellman::computeSharedSecret(const uint8_t* peer, size_t count) {
    if (!(m_flags & kPrime) || !(m_flags & kPrivateKey) || peer == nullptr || count == 0)
        return 0;
    m_flags &= uint8_t(~kSharedSecret);
    if (!peerValueAcceptable(peer, count))
        return 0;
    P2PBigInt y;
    y.readBinary(peer, count);
    if (formValue(m_sharedSecret, y, m_privateKey, m_prime))
        m_flags |= kSharedSecret;
    return (m_flags & kSharedSecret) ? 1 : 0;
}

const uint8_t* P2PDiffieHellman::sharedSecret(size_t* length) const {
    if (!(m_flags & kSharedSecret))
        return nullptr;
    if (length != nullptr)
        *length = m_sharedSecret.length();
    return m_sharedSecret.data();
}
