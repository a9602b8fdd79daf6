// Shared pieces of the chunk-layer tests: a clock moved by hand, a byte
// source over a vector, and a sink that keeps what it is given.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/stream/MediaMessage.h"
#include "net/stream/rtmp/RtmpClock.h"

namespace rtmp_testing {

struct ManualClock : RtmpClock {
    int32_t now = 0;
    int32_t getTimeMs() const override { return now; }
};

// Hands out its bytes, at most `step` per call.
struct ByteFeed {
    std::vector<uint8_t> bytes;
    size_t position = 0;
    size_t step = SIZE_MAX;

    void add(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    static int32_t read(void* context, uint8_t* dst, int32_t n, bool* more) {
        auto* feed = static_cast<ByteFeed*>(context);
        const size_t count = std::min({size_t(n), feed->bytes.size() - feed->position, feed->step});
        std::memcpy(dst, feed->bytes.data() + feed->position, count);
        feed->position += count;
        *more = feed->position < feed->bytes.size();
        return int32_t(count);
    }
};

// Takes up to `room` bytes per call (all by default).
struct ByteSinkRecord {
    std::vector<uint8_t> bytes;
    int32_t room = INT32_MAX;
    static int32_t write(void* context, const uint8_t* src, int32_t n) {
        auto* sink = static_cast<ByteSinkRecord*>(context);
        const int32_t count = std::min(n, sink->room);
        sink->bytes.insert(sink->bytes.end(), src, src + count);
        return count;
    }
};

inline MediaMessage* makeMessage(uint8_t type, uint32_t length, uint8_t fill = 0) {
    MediaMessage* message = MediaMessage::create(length);
    message->setType(type);
    message->setLength(length);
    std::memset(message->data(), fill, length);
    return message;
}

}  // namespace rtmp_testing
