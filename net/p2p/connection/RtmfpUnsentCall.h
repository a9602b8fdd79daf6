// RtmfpUnsentCall: what a caller hears of a command that a connection
// without a server cannot send. A command on the connection's own channel
// has no flow to go on there, so it is dropped; a call that asked for an
// answer (a non-zero transaction id) is answered locally with "_error" and
// "NetConnection.Call.Failed", as a server refusing it would answer.
#pragma once

#include <cstdint>
#include <vector>

namespace rtmfpcall {

// An AMF0 command's message type, which the answer has too.
constexpr uint8_t kAmf0CommandType = 20;

// The "_error" answer to the command `payload` of message type `type` (20,
// or 17 with its leading 0 byte); empty when the message is no command,
// its name or transaction id cannot be read, or its transaction id is 0
// (no answer asked).
std::vector<uint8_t> failedCallAnswer(uint8_t type, const uint8_t* payload, uint32_t length);

}  // namespace rtmfpcall
