// StreamAudioBlock: a block of decoded PCM of a media stream's audio
// output, queued to its player queue and given back once played. Blocks are
// kept by their output and reused.
#pragma once

#include <cstdint>
#include <memory>

class StreamAudioOutput;

struct StreamAudioBlock {
    StreamAudioBlock(StreamAudioOutput* owner, int32_t capacity)
        : owner(owner), capacity(capacity), samples(new uint8_t[size_t(capacity)]) {}

    StreamAudioOutput* owner;
    StreamAudioBlock* next = nullptr;  // the output's list
    uint8_t free = 0;
    int32_t capacity;    // bytes
    int32_t length = 0;  // bytes of PCM
    int32_t endTime = 0;  // ms on the stream's time line
    int32_t durationMs = 0;
    std::unique_ptr<uint8_t[]> samples;
    StreamAudioBlock* queueNext = nullptr;  // the player queue's list
};
