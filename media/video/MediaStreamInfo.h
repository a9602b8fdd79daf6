// MediaStreamInfo: what a stream's decode pipeline is opened with, and what
// each of its decoders is opened with in turn (the pipeline hands its video
// decoder a copy without audio and with its own host as the sink).
#pragma once

#include <cstdint>
#include <string>

class DecoderEventSink;
class MediaDecoderHost;
class VideoFrameAllocator;

struct MediaStreamInfo {
    // A codec or format the stream has no track of.
    static constexpr int32_t kNoTrack = 2048;
    // The mode decoders take: pictures decoded ahead into the frame pool.
    static constexpr int32_t kPredecodedMode = 2;
    // flags bit 0: decoders whose description names this are refused.
    static constexpr int32_t kRefuseNamedDecoderFlag = 1;

    int32_t videoCodec = kNoTrack;
    // The FLV sound format byte (format in the high nibble, flags below).
    int32_t audioFormat = kNoTrack;
    // Announced size, 0 when unknown.
    int32_t width = 0;
    int32_t height = 0;
    int32_t maxQueueMs = 100;
    // The pipeline reports to the engine's sink; its decoders to the host.
    DecoderEventSink* sink = nullptr;
    MediaDecoderHost* host = nullptr;
    VideoFrameAllocator* allocator = nullptr;
    // 1 is refused; kPredecodedMode.
    int32_t mode = kPredecodedMode;
    int32_t flags = 0;
    // The decode options (bits 1..3: the deblocking level 0..7).
    int32_t value = 0;
    bool softwareOnly = false;

    int32_t deblocking() const { return (value >> 1) & 7; }
};

// What a video decoder tells about itself when opened: its kind (1 software,
// 2 and 3 hardware), display flags and description.
struct VideoDecoderOpenRecord {
    int32_t mode = 1;
    int32_t flags = 0;
    std::string description;
};
