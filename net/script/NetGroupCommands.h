// The engine group's command numbers, as the NetGroup class's constants
// hold them: the compiled bodies pass them, the object's dispatcher serves
// them.
#pragma once

#include <cstdint>

namespace PlayerScript::NetGroupCommand {

enum : uint32_t {
    kClose = 0,
    kPost = 344,
    kSendToNearest = 345,
    kSendToNeighbor = 346,
    kGetReceiveMode = 347,
    kSetReceiveMode = 348,
    kGetEstimatedMemberCount = 349,
    kGetNeighborCount = 350,
    kGetLocalCoverageFrom = 353,
    kGetLocalCoverageTo = 354,
    kGetReplicationStrategy = 355,
    kSetReplicationStrategy = 356,
    kUpdateHaveBlocks = 357,
    kUpdateWantBlocks = 358,
    kWriteRequestedBlock = 359,
    kDenyRequestedBlock = 360,
    kAddNeighbor = 361,
    kAddMemberHint = 362,
};

}  // namespace PlayerScript::NetGroupCommand
