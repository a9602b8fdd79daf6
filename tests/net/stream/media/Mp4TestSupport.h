// Shared pieces of the MP4 reader tests: a stream over bytes and the
// movies most tests start from.
#pragma once

#include <memory>

#include "MediaFileWriter.h"
#include "net/stream/media/MemoryMediaStream.h"
#include "net/stream/media/Mp4Parser.h"

namespace media_test {

inline std::unique_ptr<MemoryMediaStream> streamOf(const Bytes& bytes) {
    auto stream = std::make_unique<MemoryMediaStream>();
    stream->open();
    stream->write(bytes.data(), int64_t(bytes.size()));
    return stream;
}

// Parses the whole file (its length known).
inline int parseAll(Mp4Parser& parser, const Bytes& bytes) {
    auto stream = streamOf(bytes);
    return parser.parse(stream.get(), nullptr, int64_t(bytes.size()), Mp4Parser::kFreshWalk);
}

inline Bytes avcEntry(uint16_t width = 320, uint16_t height = 240) {
    return visualEntry("avc1", width, height, avcC(66, 30));
}
inline Bytes aacEntry() {
    return audioEntry("mp4a", 2, 44100, esds(2, 4, 2));
}

// Video: 3 samples of 40 ms, key frames 1 and 3; audio: 4 samples of 1024
// at 44.1 kHz.
inline TrackSpec avcTrack() {
    TrackSpec video;
    video.entry = avcEntry();
    video.timescale = 1000;
    video.duration = 120;
    video.sizes = {100, 50, 60};
    video.decodeTimes = {{3, 40}};
    video.hasSync = true;
    video.sync = {1, 3};
    return video;
}
inline TrackSpec aacTrack() {
    TrackSpec audio;
    audio.entry = aacEntry();
    audio.timescale = 44100;
    audio.duration = 4096;
    audio.sizes = {10, 11, 12, 13};
    audio.decodeTimes = {{4, 1024}};
    return audio;
}

}  // namespace media_test
