#include "net/p2p/connection/RtmfpFlowMessage.h"

#include <algorithm>

#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/session/P2PFlowMetadata.h"

namespace {

uint32_t readFlowWord(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

void appendFlowWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

}  // namespace

bool RtmfpFlowMessage::parse(const uint8_t* bytes, uint32_t count) {
    if (bytes == nullptr || count < kHeaderBytes)
        return false;
    type = bytes[0];
    timestamp = readFlowWord(bytes + 1);
    payload = bytes + kHeaderBytes;
    length = count - kHeaderBytes;
    return true;
}

std::vector<uint8_t> RtmfpFlowMessage::frame(uint8_t type, uint32_t timestamp, const uint8_t* payload,
                                             uint32_t length) {
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + length);
    out.push_back(type);
    appendFlowWord(out, timestamp);
    if (length > 0)
        out.insert(out.end(), payload, payload + length);
    return out;
}

RtmfpFlowControl RtmfpFlowControl::of(const RtmfpFlowMessage& message) {
    RtmfpFlowControl control;
    // Both events carry two words after the event type.
    if (message.type != RtmfpFlowMessage::kTypeUserControl || message.length < 10 || message.payload[0] != 0)
        return control;
    const uint16_t event = uint16_t(message.payload[0] << 8 | message.payload[1]);
    if (event == RtmfpFlowMessage::kEventFlowSync)
        control.kind = kFlowSync;
    else if (event == RtmfpFlowMessage::kEventServerSettings)
        control.kind = kServerSettings;
    else
        return control;
    control.first = readFlowWord(message.payload + 2);
    control.second = readFlowWord(message.payload + 6);
    return control;
}

uint32_t RtmfpFlowControl::clampKeepalive(uint32_t ms) {
    return std::clamp(ms, RtmfpFlowMessage::kLeastKeepaliveMs, RtmfpFlowMessage::kMostKeepaliveMs);
}

bool takeServerFlowMessage(RecvFlow* flow, RtmfpInstance* instance, const uint8_t* data, uint32_t length,
                           uint32_t& serverKeepaliveMs, const RtmfpFlowDelivery& deliver) {
    int32_t streamId = 0;
    const P2PFlowMetadata* metadata = flow->metadataHandle();
    RtmfpFlowMessage message;
    if (metadata == nullptr || !metadata->metadataStreamID(&streamId) || !message.parse(data, length))
        return false;
    const RtmfpFlowControl control = RtmfpFlowControl::of(message);
    if (control.kind == RtmfpFlowControl::kServerSettings) {
        serverKeepaliveMs = RtmfpFlowControl::clampKeepalive(control.first);
        flow->setSessionKeepaliveIdleTime(serverKeepaliveMs);
        instance->setKeepaliveIdleTime(RtmfpFlowControl::clampKeepalive(control.second));
    } else if (control.kind == RtmfpFlowControl::kNone) {
        deliver(uint32_t(streamId), message);
    }
    return true;
}
