// P2PCertificate: the identity an endpoint presents in the handshake, an
// option list read once into what the key agreement asks of it: the
// canonical part (the bytes before the first marker, whose digest names the
// peer), a hostname, whether it accepts ancillary data, and which
// Diffie-Hellman groups it supports, ephemeral or with a static public key.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PBuffer.h"

class P2PCertificate : public P2PObject {
public:
    // Option types.
    enum : uint64_t { kHostname = 0, kAcceptsAncillaryData = 10, kExtraRandomness = 14, kEphemeralGroup = 21, kStaticKey = 29 };

    // 0 for null bytes, a failed copy, a malformed list, or a group option
    // whose group id cannot be read. A failed certificate is discarded.
    int parse(const uint8_t* bytes, uint32_t length);
    int parseBuffer(const P2PBuffer* buffer);

    uint32_t canonicalLength() const { return m_canonicalLength; }
    const uint8_t* bytes() const { return m_bytes.data(); }
    uint32_t length() const { return m_bytes.length(); }
    // Zero-terminated, or null.
    const char* hostname() const;
    bool acceptsAncillaryData() const { return m_flags & kFlagAncillary; }
    bool holdsStaticKeys() const { return m_flags & kFlagStaticKeys; }

    // With static keys only the groups that have one; else the groups
    // listed. Groups other than 2, 5 and 14 never.
    bool supportsGroup(int32_t group) const;
    // The static public value of a group, or null.
    const uint8_t* staticKey(int32_t group, uint32_t* length) const;

    // The preferred group when both support it, else the first of 14, 5, 2
    // both support, else -1.
    static int32_t chooseGroup(const P2PCertificate* own, const P2PCertificate* far, int32_t preferred);

private:
    enum Flag : uint8_t { kFlagAncillary = 1, kFlagStaticKeys = 2, kFlagGroup2 = 4, kFlagGroup5 = 8, kFlagGroup14 = 16 };
    struct KeySlot {
        uint32_t offset;
        uint32_t length;
    };

    // 0, 1, 2 for groups 2, 5, 14; -1 otherwise.
    static int slotOf(int32_t group);
    void reset();

    P2PBuffer m_bytes;
    uint32_t m_canonicalLength = 0;
    P2PBuffer m_hostname;
    bool m_hasHostname = false;
    uint8_t m_flags = 0;
    KeySlot m_keys[3] = {};
};
