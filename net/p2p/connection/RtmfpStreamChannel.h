// RtmfpStreamChannel: how the messages of a connection and of its streams
// map onto flows. Every stream has four channels by media kind (audio,
// video, data and commands, type 23), the connection one of its own; each
// channel's flow gets its priority and send buffer limit here, and each
// message its time limits: voice audio, low-latency video codecs and data
// of a stream that gave up reliability are sent at most once within a
// deadline instead of until acknowledged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/p2p/rtmfp/SendFlow.h"

namespace rtmfpchannel {

enum Kind : int { kAudio = 0, kVideo = 1, kData = 2, kOther = 3 };
constexpr int kKinds = 4;
// The deadline of an unreliable message is the session's retransmission
// time-out, but never less.
constexpr uint32_t kLeastDeadlineMs = 1000;

struct Parameters {
    int priority;
    // 0: no limit.
    uint32_t bufferLimit;
};

// The channel a message of that type goes on.
int kindOf(uint8_t type);
// The connection's own commands (stream id 0, no stream) outrank a
// stream's data.
Parameters parametersOf(int kind, bool connectionOwn);

// What a stream asked of its messages' delivery.
struct Reliability {
    bool audio = true;
    bool video = true;
    bool data = true;
};

// `stream` is null for the connection's own messages; `retransmitTimeoutMs`
// is the flow's session's (0 without a flow).
MessageLimits limitsOf(uint8_t type, const uint8_t* payload, uint32_t length, const Reliability* stream,
                       uint32_t retransmitTimeoutMs);

// The framed flow synchronisation message (15 bytes).
std::vector<uint8_t> flowSyncMessage(uint32_t sequence, uint32_t flowCount);

// Lowercase hexadecimal (peer IDs and nonces as script sees them).
std::string hexText(const uint8_t* bytes, uint32_t length);

}  // namespace rtmfpchannel
