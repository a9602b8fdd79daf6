// The Diffie-Hellman groups a session may agree on: the MODP groups 2
// (RFC 2409) and 5 and 14 (RFC 3526), generator 2 for all, with the private
// key length each side draws.
#pragma once

#include <cstdint>

struct P2PDHGroup {
    int32_t groupId;
    int32_t generator;
    const uint8_t* prime;
    uint32_t primeLength;
    uint32_t privateKeyLength;
};

// Ended by a record whose group id is -1.
extern const P2PDHGroup kDHGroups[];

// Null for an unknown group.
const P2PDHGroup* findDHGroup(int32_t groupId);
