#include "net/p2p/connection/RtmfpStreamChannel.h"

#include <algorithm>

#include "net/p2p/connection/RtmfpFlowMessage.h"

namespace rtmfpchannel {

namespace {

constexpr uint8_t kTypeAudio = 8;
constexpr uint8_t kTypeVideo = 9;
constexpr uint8_t kTypeOther = 23;
// Also sent in the aggregate form (32 above).
constexpr uint8_t kAggregateOffset = 32;
constexpr uint32_t kMediaBufferLimit = 131072;

bool isVoiceFormat(uint8_t firstByte) {
    switch (firstByte >> 4) {
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 11:
            return true;
        default:
            return false;
    }
}

bool isLowLatencyVideo(uint8_t firstByte) {
    const int codec = firstByte & 15;
    return codec == 7 || codec == 2;
}

}  // namespace

int kindOf(uint8_t type) {
    if (type == kTypeAudio || type == kTypeAudio + kAggregateOffset)
        return kAudio;
    if (type == kTypeVideo || type == kTypeVideo + kAggregateOffset)
        return kVideo;
    return type == kTypeOther ? kOther : kData;
}

Parameters parametersOf(int kind, bool connectionOwn) {
    switch (kind) {
        case kAudio:
            return {6, kMediaBufferLimit};
        case kVideo:
            return {4, kMediaBufferLimit};
        case kOther:
            return {3, kMediaBufferLimit};
        default:
            return {connectionOwn ? 7 : 5, 0};
    }
}

MessageLimits limitsOf(uint8_t type, const uint8_t* payload, uint32_t length, const Reliability* stream,
                       uint32_t retransmitTimeoutMs) {
    MessageLimits limits;
    const int kind = kindOf(type);
    const uint8_t first = length > 0 ? payload[0] : 0;
    bool deadline = false;
    if (kind == kAudio)
        deadline = length > 0 && isVoiceFormat(first) && (stream == nullptr || !stream->audio);
    else if (kind == kVideo)
        deadline = stream != nullptr && !stream->video && length > 0 && isLowLatencyVideo(first);
    else
        deadline = stream != nullptr && !stream->data;
    if (deadline) {
        limits.sinceQueued = int32_t(std::max(kLeastDeadlineMs, retransmitTimeoutMs));
        limits.sinceFirstSent = -1;
    }
    return limits;
}

std::vector<uint8_t> flowSyncMessage(uint32_t sequence, uint32_t flowCount) {
    std::vector<uint8_t> body = {0, uint8_t(RtmfpFlowMessage::kEventFlowSync)};
    for (uint32_t value : {sequence, flowCount})
        for (int shift = 24; shift >= 0; shift -= 8)
            body.push_back(uint8_t(value >> shift));
    return RtmfpFlowMessage::frame(RtmfpFlowMessage::kTypeUserControl, 0, body.data(), uint32_t(body.size()));
}

std::string hexText(const uint8_t* bytes, uint32_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint32_t i = 0; i < length; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 15]);
    }
    return text;
}

}  // namespace rtmfpchannel
