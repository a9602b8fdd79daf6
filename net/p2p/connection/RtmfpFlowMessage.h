// RtmfpFlowMessage: one connection or stream message as a flow carries it
// (its type, a 32-bit big-endian time stamp, then the payload; the stream
// id travels in the flow's metadata), and the two user control events the
// flows themselves use: flow synchronisation (0x22) and the server's
// keepalive settings (0x29).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class RecvFlow;
class RtmfpInstance;

struct RtmfpFlowMessage {
    static constexpr uint32_t kHeaderBytes = 5;
    static constexpr uint8_t kTypeUserControl = 4;
    static constexpr uint16_t kEventFlowSync = 0x0022;
    static constexpr uint16_t kEventServerSettings = 0x0029;
    // What the server's keepalive settings are held to, in ms.
    static constexpr uint32_t kLeastKeepaliveMs = 5000;
    static constexpr uint32_t kMostKeepaliveMs = 300000;

    uint8_t type = 0;
    uint32_t timestamp = 0;
    // Into the parsed bytes.
    const uint8_t* payload = nullptr;
    uint32_t length = 0;

    // False (nothing set) for fewer than kHeaderBytes bytes.
    bool parse(const uint8_t* bytes, uint32_t count);
    static std::vector<uint8_t> frame(uint8_t type, uint32_t timestamp, const uint8_t* payload,
                                      uint32_t length);
};

// A user control message the flows act on rather than deliver.
struct RtmfpFlowControl {
    enum Kind : int { kNone = 0, kFlowSync = 1, kServerSettings = 2 };
    int kind = kNone;
    // Flow synchronisation: sequence and flow count; server settings: the
    // server session's keepalive and the default for new sessions.
    uint32_t first = 0;
    uint32_t second = 0;

    // kNone for any other message, which is delivered as it came.
    static RtmfpFlowControl of(const RtmfpFlowMessage& message);
    static uint32_t clampKeepalive(uint32_t ms);
};

// Network thread: a message on a flow the server opened toward us. Its
// keepalive settings go to the flow's session (the value also kept in
// `serverKeepaliveMs`) and become the instance's default for new sessions;
// flow synchronisation is dropped (the connection's own flows hold no
// stream back); anything else goes to `deliver` with the flow's stream id.
// False for a message too short or a flow whose metadata names no stream
// id.
using RtmfpFlowDelivery = std::function<void(uint32_t streamId, const RtmfpFlowMessage& message)>;
bool takeServerFlowMessage(RecvFlow* flow, RtmfpInstance* instance, const uint8_t* data, uint32_t length,
                           uint32_t& serverKeepaliveMs, const RtmfpFlowDelivery& deliver);
