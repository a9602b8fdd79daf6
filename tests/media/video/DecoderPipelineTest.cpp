// The stream decoder pipeline: the codecs it takes, audio decoded into PCM
// for the mixer's reads with the media time of the first byte read, AAC as
// silence of its length, and video samples taken without a frame.
#include "media/video/DecoderPipeline.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/stream/MediaMessage.h"
#include "net/stream/MediaSample.h"

namespace {

MediaSample* pipelineSample(uint8_t type, uint32_t time, const std::vector<uint8_t>& payload) {
    MediaMessage* message = MediaMessage::create(uint32_t(payload.size()));
    message->setType(type);
    message->setTimestamp(time);
    message->append(payload.data(), uint32_t(payload.size()));
    return MediaSample::fromMessage(message);
}

struct OpenedPipeline {
    explicit OpenedPipeline(int32_t video, int32_t audio) {
        OutputFormat format;
        EXPECT_EQ(pipeline->open(video, audio, format), 1);
        EXPECT_EQ(format.decoderKind, 1);
    }
    ~OpenedPipeline() { pipeline->release(); }
    // Pushes and drops the caller's count.
    int push(MediaSample* sample) {
        const int taken = pipeline->pushSample(sample, 0);
        sample->release();
        return taken;
    }
    DecoderPipeline* pipeline = DecoderPipeline::make();
};

TEST(DecoderPipeline, ReportsSixVideoCodecsThirteenAudioWordsAndFlagsTwo) {
    DecoderPipeline* pipeline = DecoderPipeline::make();
    CodecLists lists;
    EXPECT_EQ(pipeline->getCapabilities(lists), 1);
    EXPECT_EQ(std::vector<int32_t>(lists.video, lists.video + lists.videoCount),
              (std::vector<int32_t>{4, 5, 2, 2048, 3, 6}));
    EXPECT_EQ(std::vector<int32_t>(lists.audio, lists.audio + lists.audioCount),
              (std::vector<int32_t>{0x20, 0xe0, 0xa0, 0x60, 0x50, 0x40, 0xb0, 0x10, 0x70, 0x80, 0x00, 0x30, 2048}));
    EXPECT_EQ(lists.flags, 2);
    pipeline->release();
}

TEST(DecoderPipeline, PcmAudioIsReadInWholeFramesWithTheTimeOfItsFirstByte) {
    OpenedPipeline opened(2048, 0x30);
    // Little-endian PCM, 22 kHz, 16-bit stereo: 100 frames of 4 bytes.
    std::vector<uint8_t> payload(1 + 400);
    payload[0] = 0x3B;
    for (size_t i = 1; i < payload.size(); i++)
        payload[i] = uint8_t(i);
    ASSERT_EQ(opened.push(pipelineSample(8, 1000, payload)), 1);
    std::vector<uint8_t> out(402);
    AudioReadRequest request{out.data(), 202, 0, 0};
    EXPECT_EQ(opened.pipeline->readAudio(request), 1);
    EXPECT_EQ(request.produced, 200u) << "whole frames only";
    EXPECT_EQ(request.mediaTimeMs, 1000);
    AudioReadRequest rest{out.data() + 200, 400, 0, 0};
    EXPECT_EQ(opened.pipeline->readAudio(rest), 1);
    EXPECT_EQ(rest.produced, 200u);
    EXPECT_EQ(rest.mediaTimeMs, 1002) << "50 frames at 22050 Hz later";
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 400),
              std::vector<uint8_t>(payload.begin() + 1, payload.end()));
    AudioReadRequest dry{out.data(), 400, 0, 0};
    EXPECT_EQ(opened.pipeline->readAudio(dry), 0);
}

TEST(DecoderPipeline, AacReadsAsSilenceOfItsFramesLengthAndItsConfigurationGivesNothing) {
    OpenedPipeline opened(2048, 0xa0);
    ASSERT_EQ(opened.push(pipelineSample(8, 0, {0xAF, 0, 0x12, 0x10})), 1);
    ASSERT_EQ(opened.push(pipelineSample(8, 0, {0xAF, 1, 0x21, 0x1B, 0x94})), 1);
    std::vector<uint8_t> out(8192, 0xEE);
    AudioReadRequest request{out.data(), uint32_t(out.size()), 0, 0};
    EXPECT_EQ(opened.pipeline->readAudio(request), 1);
    EXPECT_EQ(request.produced, 1024u * 4u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4096), std::vector<uint8_t>(4096, 0));
}

TEST(DecoderPipeline, VideoIsTakenAndGivesNoFrame) {
    OpenedPipeline opened(2, 2048);
    EXPECT_EQ(opened.push(pipelineSample(9, 40, {0x12, 0, 0})), 1);
    EXPECT_TRUE(opened.pipeline->tookVideo());
    FrameInfo frame;
    EXPECT_EQ(opened.pipeline->getFrame(1000, frame, true), 0);
    EXPECT_FALSE(frame.holdsFrame());
}

}  // namespace
