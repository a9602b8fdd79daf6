// P2PSha256: SHA-256 (FIPS 180-4), fed in pieces or in one call. Peers are
// named by the digest of their identity and the signed library cache names
// its files by the digest of their bytes.
//
// A context that is fed after its digest was formed is spoiled: it refuses
// every later update and copy, so a digest never silently covers bytes the
// caller thought were left out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/p2p/support/P2PObject.h"

class P2PSha256 : public P2PObject {
public:
    static constexpr size_t kDigestSize = 32;
    static constexpr size_t kBlockSize = 64;

    P2PSha256() { reset(); }
    ~P2PSha256() override;

    // Back to the initial values, flags clear.
    void reset();
    // 1, or 0 (null bytes with a count, a finished or spoiled context).
    // Nothing is added for an empty update, which answers 1.
    int update(const void* bytes, size_t count);
    // Writes the 32-byte digest; 0 for a null output or a spoiled context.
    // A second call writes the same digest again.
    int final(uint8_t* out);
    // Takes over another context's whole state; 0 when it is spoiled.
    int copyFrom(const P2PSha256* other);

    // The digest of `count` bytes in one call.
    static int digest(const void* bytes, size_t count, uint8_t* out);

private:
    uint32_t m_state[8];
    uint32_t m_bitCountLow;
    uint32_t m_bitCountHigh;
    uint32_t m_blockLength;
    uint8_t m_block[kBlockSize];
    bool m_finished;
    bool m_corrupted;
};
