// Sound and picture in step through the decode pipeline: a ten-second
// stream of Sorenson frames at 25 a second, white once a second and dark
// otherwise, with 16-bit PCM that clicks at each white frame's time. The
// test plays the engine's part on a clock of its own: it reads the sound
// in 20 ms pieces, takes the stream's time from each read and asks for the
// frame due then. Every white frame shows, and while it shows the sound's
// time is within one frame (40 ms) of it, the click it goes with in the
// piece just read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "media/video/DecodedVideoFrame.h"
#include "media/video/MediaDecodePipeline.h"
#include "media/video/VideoFrameStorage.h"
#include "media/video/kit/SorensonEncoder.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/MediaSample.h"

namespace {

constexpr int32_t kSyncWidth = 128;
constexpr int32_t kSyncHeight = 96;
constexpr int32_t kSyncFrameMs = 40;
constexpr int32_t kSyncFrames = 250;
constexpr int32_t kSyncWhiteEvery = 25;
constexpr int32_t kSyncRate = 22050;
// PCM, little-endian, 22 kHz, 16-bit mono.
constexpr uint8_t kSyncPcmTag = 0x3A;
constexpr int32_t kSyncClickLevel = 30000;
constexpr uint32_t kSyncPieceBytes = 882;

MediaSample* syncSample(uint8_t type, uint32_t time, const std::vector<uint8_t>& payload) {
    MediaMessage* message = MediaMessage::create(uint32_t(payload.size()));
    message->setType(type);
    message->setTimestamp(time);
    message->append(payload.data(), uint32_t(payload.size()));
    return MediaSample::fromMessage(message);
}

// The video tags: white frames once a second, dark ones between.
std::vector<std::vector<uint8_t>> syncVideoTags() {
    std::vector<std::vector<uint8_t>> tags;
    SorensonEncoder::acquireTables();
    SorensonEncoder* encoder = SorensonEncoder::create(kSyncWidth, kSyncHeight);
    std::vector<uint8_t> output(SorensonEncoder::outputCapacity(kSyncWidth, kSyncHeight));
    for (int32_t i = 0; encoder != nullptr && i < kSyncFrames; i++) {
        const bool white = i % kSyncWhiteEvery == 0;
        std::vector<uint8_t> pixels(size_t(kSyncWidth) * kSyncHeight * 4, white ? 255 : 40);
        const EncoderImage image{3, kSyncWidth, kSyncHeight, false, kSyncWidth * 4, pixels.data()};
        EncodedFrame result;
        if (SorensonEncoder::encode(encoder, image, i == 0, 0, 80, 25.0f, output.data(), output.size(), result) != 0)
            break;
        std::vector<uint8_t> tag = {uint8_t(i == 0 ? 0x12 : 0x22)};
        tag.insert(tag.end(), output.begin(), output.begin() + std::ptrdiff_t(result.bytes));
        tags.push_back(std::move(tag));
    }
    SorensonEncoder::destroy(encoder);
    SorensonEncoder::releaseTables();
    return tags;
}

// One audio tag per video frame's 40 ms (882 samples), silent but for a
// click of ten samples at the start of each second.
std::vector<uint8_t> syncAudioTag(int32_t frame) {
    constexpr int32_t samples = kSyncRate * kSyncFrameMs / 1000;
    std::vector<uint8_t> tag = {kSyncPcmTag};
    for (int32_t s = 0; s < samples; s++) {
        const int16_t value = frame % kSyncWhiteEvery == 0 && s < 10 ? int16_t(kSyncClickLevel) : int16_t(0);
        tag.push_back(uint8_t(value & 0xFF));
        tag.push_back(uint8_t(uint16_t(value) >> 8));
    }
    return tag;
}

// The luma at the picture's centre.
int32_t syncCentreLuma(const DecodedVideoFrame& frame) {
    if (frame.storage == nullptr)
        return -1;
    const YuvPicture& picture = frame.storage->planes();
    frame.storage->releaseUse();
    if (picture.y == nullptr)
        return -1;
    return picture.y[size_t(picture.height / 2) * size_t(picture.yPitch) + size_t(picture.width / 2)];
}

}  // namespace

TEST(MediaDecodePipelineSync, EachWhiteFrameShowsWithinAFrameOfItsClick) {
    const std::vector<std::vector<uint8_t>> video = syncVideoTags();
    ASSERT_EQ(video.size(), size_t(kSyncFrames));
    MediaDecodePipeline* pipeline = MediaDecodePipeline::make(MediaDecodePipeline::Threads::kCallerRuns);
    DecoderEventSink sink;
    pipeline->setEventSink(&sink);
    OutputFormat format{kSyncRate, 1, 2, 0, 0};
    ASSERT_EQ(pipeline->open(2, kSyncPcmTag & 0xF0, format), 1);
    pipeline->setBufferTime(500);

    // Interleaved as a stream carries them; a refused sample waits.
    std::deque<MediaSample*> waiting;
    for (int32_t i = 0; i < kSyncFrames; i++) {
        waiting.push_back(syncSample(8, uint32_t(i * kSyncFrameMs), syncAudioTag(i)));
        waiting.push_back(syncSample(9, uint32_t(i * kSyncFrameMs), video[size_t(i)]));
    }
    bool ended = false;
    FrameInfo shown;
    std::vector<int32_t> whiteShown;
    std::vector<int32_t> clicks;
    int32_t framesShown = 0;
    std::vector<uint8_t> piece(kSyncPieceBytes);
    int32_t lastAudioTime = -1;
    for (int32_t step = 0; step < 4000 && lastAudioTime < kSyncFrames * kSyncFrameMs - 100; step++) {
        while (!waiting.empty() && pipeline->pushSample(waiting.front(), 0) == 1) {
            waiting.front()->release();
            waiting.pop_front();
        }
        if (waiting.empty() && !ended) {
            pipeline->endOfStream();
            ended = true;
        }
        for (int pass = 0; pass < 4; pass++) {
            pipeline->runAudioPass();
            pipeline->runVideoPass();
        }
        AudioReadRequest read{piece.data(), kSyncPieceBytes, 0, 0};
        if (pipeline->readAudio(read) != 1)
            continue;
        lastAudioTime = read.mediaTimeMs;
        // A click in this piece: its time is a white frame's.
        for (uint32_t at = 0; at + 1 < read.produced; at += 2) {
            const int16_t value = int16_t(piece[at] | piece[at + 1] << 8);
            if (value == kSyncClickLevel) {
                const int32_t clickTime = read.mediaTimeMs + int32_t(at / 2 * 1000 / kSyncRate);
                clicks.push_back(clickTime);
                break;
            }
        }
        FrameInfo frame;
        if (pipeline->getFrame(read.mediaTimeMs, frame, false) != 1)
            continue;
        ++framesShown;
        const auto* decoded = static_cast<const DecodedVideoFrame*>(frame.bitmapSource);
        ASSERT_NE(decoded, nullptr);
        const int32_t luma = syncCentreLuma(*decoded);
        const bool white = int32_t(frame.time) % 1000 == 0;
        EXPECT_EQ(luma > 200, white) << "frame " << frame.time << " luma " << luma;
        if (white) {
            whiteShown.push_back(int32_t(frame.time));
            EXPECT_LE(std::abs(read.mediaTimeMs - int32_t(frame.time)), kSyncFrameMs)
                << "white frame " << frame.time << " shown at sound time " << read.mediaTimeMs;
        }
        // The display holds the new frame: only the old one goes back.
        if (shown.holdsFrame())
            pipeline->releaseFrame(shown);
        shown = frame;
    }
    if (shown.holdsFrame())
        pipeline->releaseFrame(shown);
    const std::vector<int32_t> seconds = {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000};
    EXPECT_EQ(whiteShown, seconds);
    EXPECT_EQ(clicks, seconds) << "the sound's time follows its samples";
    EXPECT_GE(framesShown, kSyncFrames - 5) << "pieces of 20 ms show nearly every 40 ms frame";
    for (MediaSample* sample : waiting)
        sample->release();
    pipeline->release();
}
