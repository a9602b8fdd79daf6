// P2PEndpointDiscriminator: how an initiator names the endpoint it wants: a
// certificate fingerprint (the peer ID's bytes), a required hostname,
// ancillary data, each optional. The peer ID is the fingerprint as 64
// lower-case hexadecimal digits, the name of an endpoint everywhere above.
#pragma once

#include <cstdint>

#include "net/p2p/support/P2PBuffer.h"

class P2PCertificate;
class P2PSessionPeer;

class P2PEndpointDiscriminator : public P2PObject {
public:
    // Option types.
    enum : uint64_t { kRequiredHostname = 0, kAncillaryData = 10, kFingerprint = 15 };

    ~P2PEndpointDiscriminator() override { clear(); }

    void clear();
    // Hexadecimal, either case. Null succeeds with no fingerprint; a text
    // that does not decode fails and leaves none.
    int setPeerID(const char* text);
    int setFingerprint(const uint8_t* bytes, uint32_t length);
    int setHostname(const char* text);
    int setAncillaryData(const uint8_t* bytes, uint32_t length);
    // The fingerprint of the canonical part, the hostname, and empty
    // ancillary data when the certificate accepts it.
    int setFromCertificate(const P2PCertificate* certificate);
    // setFromCertificate with the far certificate of an established
    // session; 0 when it has none.
    int setFromSessionPeer(const P2PSessionPeer& session);

    // A length of 0 or less gives an empty discriminator.
    int parse(const uint8_t* bytes, int32_t length);
    // Appends fingerprint, hostname, ancillary data (even empty); all or
    // nothing.
    int serialize(P2PBuffer* out) const;

    // Cached until the fingerprint changes; null without one.
    const char* peerID();
    const uint8_t* fingerprint(uint32_t* length) const;
    const char* hostname() const;
    const uint8_t* ancillaryData(uint32_t* length) const;

    // Whether the certificate is the endpoint this discriminator names.
    bool matches(const P2PCertificate* certificate) const;

private:
    static P2PBuffer* copyOf(const void* bytes, uint32_t length);
    static void drop(P2PBuffer*& buffer);

    P2PBuffer* m_fingerprint = nullptr;
    P2PBuffer* m_peerID = nullptr;
    P2PBuffer* m_hostname = nullptr;
    P2PBuffer* m_ancillaryData = nullptr;
};
