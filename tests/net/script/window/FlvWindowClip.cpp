// flvwindowclip: writes the clip that flvwindowcheck plays, with the tests'
// own FLV writer and Sorenson encoder.
//
//   flvwindowclip OUTPUT.flv SOUND.mp3 SECONDS
//
// The picture is the Sorenson test pattern at 320x240, 15 frames a second,
// a key frame each second: its square moves 3 pixels right and 2 down a
// frame, so where it stands tells which frame shows. The sound is the MP3
// frames of SOUND (MPEG-1 layer III, 44.1 kHz stereo) laid over the same
// time; the tags go in time order.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/media/video/SorensonTestClip.h"
#include "tests/net/script/NetStreamClipSupport.h"
#include "tests/net/stream/media/MediaFileWriter.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr int32_t kFramesPerSecond = 15;
constexpr uint8_t kSorensonKey = 0x12;
constexpr uint8_t kSorensonInter = 0x22;
constexpr uint8_t kMp3Stereo44k = 0x2F;
constexpr uint8_t kAudioTag = 8;
constexpr uint8_t kVideoTag = 9;

uint32_t mp3FrameTime(size_t index) {
    return uint32_t(uint64_t(index) * 1152 * 1000 / 44100);
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t seconds = argc == 4 ? std::atoi(argv[3]) : 0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: flvwindowclip OUTPUT.flv SOUND.mp3 SECONDS\n");
        return 2;
    }
    const std::vector<net_script_testing::ClipBytes> sound = net_script_testing::mp3FramesOf(argv[2]);
    if (sound.empty()) {
        std::fprintf(stderr, "flvwindowclip: no MP3 frames in %s\n", argv[2]);
        return 1;
    }
    const int32_t frames = seconds * kFramesPerSecond;
    const std::vector<std::vector<uint8_t>> video =
        sorensontest::encodeClip(kWidth, kHeight, frames, 90, kFramesPerSecond);
    if (int32_t(video.size()) != frames) {
        std::fprintf(stderr, "flvwindowclip: the encoder stopped at frame %zu\n", video.size());
        return 1;
    }
    const uint32_t end = uint32_t(seconds) * 1000;
    media_test::Bytes file = media_test::flvHeader(true, true);
    size_t next = 0;
    for (int32_t i = 0; i < frames; i++) {
        const uint32_t time = uint32_t(i) * 1000 / kFramesPerSecond;
        for (; next < sound.size() && mp3FrameTime(next) <= time && mp3FrameTime(next) < end; next++) {
            media_test::Bytes data = {kMp3Stereo44k};
            data.insert(data.end(), sound[next].begin(), sound[next].end());
            media_test::put(file, media_test::flvTag(kAudioTag, mp3FrameTime(next), data));
        }
        media_test::Bytes data = {i % kFramesPerSecond == 0 ? kSorensonKey : kSorensonInter};
        data.insert(data.end(), video[size_t(i)].begin(), video[size_t(i)].end());
        media_test::put(file, media_test::flvTag(kVideoTag, time, data));
    }
    for (; next < sound.size() && mp3FrameTime(next) < end; next++) {
        media_test::Bytes data = {kMp3Stereo44k};
        data.insert(data.end(), sound[next].begin(), sound[next].end());
        media_test::put(file, media_test::flvTag(kAudioTag, mp3FrameTime(next), data));
    }
    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "flvwindowclip: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %d frames of %dx%d, %zu MP3 frames, %zu bytes\n", argv[1], frames, kWidth, kHeight, next,
                file.size());
    return 0;
}
