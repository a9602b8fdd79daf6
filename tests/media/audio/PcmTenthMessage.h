// An audio message of 100 ms of 16-bit little-endian PCM at 44.1 kHz, mono,
// every sample at one level: what a stream's live sound tests feed, easy to
// find again in the mixer's captured output.
#pragma once

#include <cstdint>
#include <cstring>

#include "net/stream/MediaMessage.h"

namespace pcm_testing {

constexpr uint8_t kPcmMono44 = 0x3E;
constexpr uint32_t kTenthBytes = 8820;
constexpr int kTenthSamples = 4410;
// Each byte 0x10: every sample reads 0x1010.
constexpr int16_t kTenthLevel = 0x1010;

// The caller owns the message.
inline MediaMessage* pcmTenth(uint32_t time) {
    MediaMessage* message = MediaMessage::create(kTenthBytes + 1);
    message->setType(MediaMessage::kTypeAudio);
    message->setTimestamp(time);
    message->setLength(kTenthBytes + 1);
    message->data()[0] = kPcmMono44;
    std::memset(message->data() + 1, 0x10, kTenthBytes);
    return message;
}

}  // namespace pcm_testing
