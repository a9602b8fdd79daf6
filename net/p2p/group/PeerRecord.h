// PeerRecord: what a group knows of one peer, neighbour or not: its ring
// address, the addresses it may be reached at, when it was last heard of,
// and the back-off that spaces out failed attempts to join it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/p2p/rtmfp/RtmfpAddress.h"
#include "net/p2p/support/P2PRingId.h"

class GroupNeighbor;

class PeerRecord : public P2PObject {
public:
    enum Flag : uint8_t { kConnected = 0x01, kSeenConfirmed = 0x02, kPinned = 0x04, kHint = 0x08 };
    static constexpr uint32_t kFirstBackoff = 64;
    static constexpr uint32_t kLongestBackoff = 900;

    PeerRecord(const std::string& discriminator, const P2PRingId& address, uint32_t now, uint64_t order)
        : discriminator(discriminator), groupAddress(address), lastSeen(now), order(order) {}
    ~PeerRecord() override;

    void setNeighbor(GroupNeighbor* neighbor);
    // Without duplicates; the order given is kept.
    void addKnownAddress(const RtmfpAddress& address);
    // In back-off: no neighbour and the back-off has not run out.
    bool inBackoff(uint32_t now) const;

    std::string discriminator;
    P2PRingId groupAddress;
    GroupNeighbor* neighbor = nullptr;  // retained
    std::vector<RtmfpAddress> knownAddresses;
    uint32_t lastSeen;  // uptime seconds
    uint32_t lastConnected = 0;
    uint32_t backoffStart = 0;
    uint32_t backoff = kFirstBackoff;
    uint8_t flags = 0;
    // Creation order: ties in sorts keep it.
    uint64_t order;
};
