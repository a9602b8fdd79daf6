// The decode pipeline: the codecs it takes, which decoders an open makes
// and which it refuses, the queue limits, PCM through the ring, seeks
// keeping the stream's format, and a codec change swapping the video
// decoder. Most tests run the passes themselves; one runs the threads.
#include "media/video/MediaDecodePipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "media/video/VideoFrameAllocator.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/MediaSample.h"
#include "tests/RealTimeWait.h"
#include "tests/media/video/SorensonTestClip.h"
#include "tests/media/video/Vp6TestFrames.h"

namespace {

MediaSample* pipelineSample(uint8_t type, uint32_t time, const std::vector<uint8_t>& payload) {
    MediaMessage* message = MediaMessage::create(uint32_t(payload.size()));
    message->setType(type);
    message->setTimestamp(time);
    message->append(payload.data(), uint32_t(payload.size()));
    return MediaSample::fromMessage(message);
}

// A format or codec change naming its format in its first byte (the
// sample does not own its data: it points into a table of every byte).
MediaSample* changeSample(int32_t kind, uint32_t time, uint8_t firstByte) {
    static uint8_t everyByte[256] = {};
    everyByte[firstByte] = firstByte;
    return MediaSample::make(kind, time, &everyByte[firstByte], 1);
}

struct Pipeline {
    explicit Pipeline(MediaDecodePipeline::Threads threads = MediaDecodePipeline::Threads::kCallerRuns)
        : pipeline(MediaDecodePipeline::make(threads)) {
        pipeline->setEventSink(&sink);
    }
    ~Pipeline() { pipeline->release(); }
    int open(int32_t video, int32_t audio, OutputFormat format = {22050, 1, 2, 0, 0}) {
        return pipeline->open(video, audio, format);
    }
    // Pushes and drops the caller's count, as the engine does.
    int push(MediaSample* sample) {
        const int taken = pipeline->pushSample(sample, 0);
        sample->release();
        return taken;
    }
    DecoderEventSink sink;
    MediaDecodePipeline* pipeline;
};

}  // namespace

TEST(MediaDecodePipeline, ReportsSixVideoCodecsThirteenAudioFormatsAndValueTwo) {
    Pipeline p;
    CodecLists lists;
    EXPECT_EQ(p.pipeline->getCapabilities(lists), 1);
    EXPECT_EQ(std::vector<int32_t>(lists.video, lists.video + lists.videoCount),
              (std::vector<int32_t>{4, 5, 2, 2048, 3, 6}));
    EXPECT_EQ(std::vector<int32_t>(lists.audio, lists.audio + lists.audioCount),
              (std::vector<int32_t>{0x20, 0xE0, 0xA0, 0x60, 0x50, 0x40, 0xB0, 0x10, 0x70, 0x80, 0x00, 0x30, 2048}));
    EXPECT_EQ(lists.flags, 2);
}

TEST(MediaDecodePipeline, OpensTheDecodersTheStreamNeedsAndRefusesTheRest) {
    {
        Pipeline p(MediaDecodePipeline::Threads::kOwn);
        ASSERT_EQ(p.open(2048, 0x30), 1);
        EXPECT_TRUE(p.pipeline->audioThreadRunning());
        EXPECT_FALSE(p.pipeline->videoThreadRunning()) << "no video: the audio thread only";
        EXPECT_FALSE(p.pipeline->hasVideoDecoder());
    }
    {
        Pipeline p(MediaDecodePipeline::Threads::kOwn);
        ASSERT_EQ(p.open(2, 2048), 1);
        EXPECT_TRUE(p.pipeline->videoThreadRunning());
        EXPECT_EQ(p.pipeline->selectedIndex(), 3);
    }
    struct Case {
        int32_t video;
        int32_t audio;
        int32_t mode;
        bool softwareOnly;
        const char* what;
    };
    const Case refused[] = {
        {2, 2048, 1, false, "mode 1"},
        {7, 2048, 2, true, "software-only AVC"},
        {7, 2048, 2, false, "AVC: no platform decoder"},
        {2048, 0xA0, 2, false, "AAC: no decoder"},
        {9, 2048, 2, false, "an unknown codec"},
    };
    for (const Case& c : refused) {
        Pipeline p;
        MediaStreamInfo info;
        info.videoCodec = c.video;
        info.audioFormat = c.audio;
        info.mode = c.mode;
        info.softwareOnly = c.softwareOnly;
        OutputFormat format{44100, 2, 2, 0, 0};
        EXPECT_EQ(p.pipeline->openStream(info, format), 0) << c.what;
    }
}

TEST(MediaDecodePipeline, QueuesRefuseSamplesPastTheirLimitUnlessItIsZero) {
    Pipeline p;
    ASSERT_EQ(p.open(2, 0x30), 1);
    p.pipeline->setBufferTime(100);
    const std::vector<uint8_t> pcm = {0x3A, 1, 2};
    EXPECT_EQ(p.push(pipelineSample(8, 0, pcm)), 1);
    EXPECT_EQ(p.push(pipelineSample(8, 100, pcm)), 1);
    EXPECT_EQ(p.push(pipelineSample(8, 150, pcm)), 0) << "the queue spans 100 ms";
    p.pipeline->setBufferTime(0);
    EXPECT_EQ(p.push(pipelineSample(8, 150, pcm)), 1) << "no limit";

    p.pipeline->setBufferTime(100);
    const std::vector<uint8_t> video = {0x22, 0, 0};
    EXPECT_EQ(p.push(pipelineSample(9, 0, video)), 1);
    EXPECT_EQ(p.push(pipelineSample(9, 100, video)), 1);
    EXPECT_EQ(p.push(pipelineSample(9, 140, video)), 0) << "full and ahead of the play time";
    FrameInfo none;
    EXPECT_EQ(p.pipeline->getFrame(200, none, false), 0) << "moves the play time to 200";
    EXPECT_EQ(p.push(pipelineSample(9, 140, video)), 1) << "full but already late";
    EXPECT_EQ(p.pipeline->videoQueue().count(), 3u);
}

TEST(MediaDecodePipeline, PcmPassesThroughTheRingWithTheTimeOfItsFirstByte) {
    Pipeline p;
    OutputFormat format{22050, 2, 2, 0, 0};
    ASSERT_EQ(p.pipeline->open(2048, 0x30, format), 1);
    EXPECT_EQ(format.decoderKind, 1);
    std::vector<uint8_t> payload(1 + 400);
    payload[0] = 0x3B;
    for (size_t i = 1; i < payload.size(); i++)
        payload[i] = uint8_t(i);
    ASSERT_EQ(p.push(pipelineSample(8, 1000, payload)), 1);
    for (int pass = 0; pass < 3; pass++)
        p.pipeline->runAudioPass();
    std::vector<uint8_t> out(400);
    AudioReadRequest first{out.data(), 200, 0, 0};
    EXPECT_EQ(p.pipeline->readAudio(first), 1);
    EXPECT_EQ(first.mediaTimeMs, 1000);
    AudioReadRequest rest{out.data() + 200, 200, 0, 0};
    EXPECT_EQ(p.pipeline->readAudio(rest), 1);
    EXPECT_EQ(rest.mediaTimeMs, 1002) << "50 frames at 22050 Hz later";
    EXPECT_EQ(out, std::vector<uint8_t>(payload.begin() + 1, payload.end()));
    AudioReadRequest dry{out.data(), 400, 0, 0};
    EXPECT_EQ(p.pipeline->readAudio(dry), 0);
}

TEST(MediaDecodePipeline, ASeekKeepsTheLastFormatAndCodecChanges) {
    Pipeline p;
    ASSERT_EQ(p.open(2, 0x30), 1);
    p.pipeline->setBufferTime(0);
    p.push(changeSample(MediaSample::kAudioFormatChange, 0, 0x3A));
    p.push(pipelineSample(8, 10, {0x3A, 0, 0}));
    p.push(changeSample(MediaSample::kAudioFormatChange, 20, 0x3B));
    p.push(pipelineSample(8, 30, {0x3B, 0, 0, 0, 0}));
    p.push(changeSample(MediaSample::kVideoFormatChange, 0, 0x12));
    p.push(pipelineSample(9, 40, {0x12, 0, 0}));
    p.pipeline->seek(5000);
    ASSERT_EQ(p.pipeline->audioQueue().count(), 1u);
    ASSERT_EQ(p.pipeline->videoQueue().count(), 1u);
    EXPECT_EQ(p.pipeline->audioQueue().duration(), 0);
}

TEST(MediaDecodePipeline, ACodecChangeSwapsTheVideoDecoderAndReportsTheOutput) {
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(64, 48, 1);
    Pipeline p;
    ASSERT_EQ(p.open(2, 2048), 1);
    std::vector<uint8_t> sorenson = {0x12};
    sorenson.insert(sorenson.end(), clip[0].begin(), clip[0].end());
    ASSERT_EQ(p.push(pipelineSample(9, 0, sorenson)), 1);
    p.pipeline->runVideoPass();
    p.pipeline->runVideoPass();
    FrameInfo frame;
    ASSERT_EQ(p.pipeline->getFrame(0, frame, true), 1);
    EXPECT_EQ(frame.width, 64);
    EXPECT_EQ(frame.height, 48);
    ASSERT_NE(frame.bitmapSource, nullptr);
    const auto* picture = static_cast<const DecodedVideoFrame*>(frame.bitmapSource);
    EXPECT_NE(picture->storage, nullptr);
    p.pipeline->releaseFrame(frame);
    EXPECT_FALSE(frame.holdsFrame());

    p.sink.decoderKind.store(0);
    ASSERT_EQ(p.push(changeSample(MediaSample::kVideoFormatChange, 40, 0x14)), 1);
    ASSERT_EQ(p.push(pipelineSample(9, 40, vp6test::message(4, 0, vp6test::flatKeyFrame(3, 2)))), 1);
    p.pipeline->runVideoPass();
    p.pipeline->runVideoPass();
    EXPECT_EQ(p.pipeline->selectedIndex(), 1);
    EXPECT_EQ(p.pipeline->videoCodec(), 4);
    EXPECT_EQ(p.sink.decoderKind.load(), 1) << "the output pair reported";
    std::string name;
    EXPECT_EQ(p.pipeline->getCodecName(name), 1);
    EXPECT_EQ(name, "Software,VP6,On2,,");
    ASSERT_EQ(p.pipeline->getFrame(40, frame, true), 1);
    EXPECT_EQ(frame.width, 48);
    EXPECT_EQ(frame.time, 40u);
    p.pipeline->releaseFrame(frame);
}

TEST(MediaDecodePipeline, BothThreadsDecodeWhileTheEngineFeedsReadsAndSeeks) {
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(64, 48, 10);
    ASSERT_EQ(clip.size(), 10u);
    Pipeline p(MediaDecodePipeline::Threads::kOwn);
    OutputFormat format{22050, 1, 2, 0, 0};
    ASSERT_EQ(p.pipeline->open(2, 0x30, format), 1);
    p.pipeline->setBufferTime(0);
    int32_t frames = 0;
    int32_t audioBytes = 0;
    std::vector<uint8_t> pcm(1 + 882, 0x10);
    pcm[0] = 0x3A;
    std::vector<uint8_t> audioOut(4096);
    // Two rounds of ten frames at 25 fps with 20 ms PCM packets, a seek
    // between them; the engine's side polls as its step would.
    for (int round = 0; round < 2; round++) {
        const uint32_t base = uint32_t(round) * 5000;
        for (int i = 0; i < 10; i++) {
            std::vector<uint8_t> payload = {uint8_t(i == 0 ? 0x12 : 0x22)};
            payload.insert(payload.end(), clip[size_t(i)].begin(), clip[size_t(i)].end());
            p.push(pipelineSample(9, base + uint32_t(i) * 40, payload));
            p.push(pipelineSample(8, base + uint32_t(i) * 40, pcm));
            p.push(pipelineSample(8, base + uint32_t(i) * 40 + 20, pcm));
        }
        for (int poll = 0; poll < 2000 && (frames < 10 * (round + 1) || audioBytes < 17640 * (round + 1)); poll++) {
            FrameInfo frame;
            if (p.pipeline->getFrame(int32_t(base) + 400, frame, true) == 1) {
                frames++;
                p.pipeline->releaseFrame(frame);
            }
            AudioReadRequest request{audioOut.data(), uint32_t(audioOut.size()), 0, 0};
            if (p.pipeline->readAudio(request) == 1)
                audioBytes += int32_t(request.produced);
            DecoderStatistics statistics;
            p.pipeline->getStatistics(statistics);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (round == 0)
            p.pipeline->seek(5000);
    }
    EXPECT_GE(frames, 2) << "pictures reached the pool";
    EXPECT_EQ(audioBytes, 2 * 17640) << "every PCM byte, once";
}

// The pool holds one picture: the video thread rests once it is full and
// the decoder holds the next. Taking the picture lets that one in at once,
// not when the thread's rest runs out (a second later, by then late).
TEST(MediaDecodePipeline, APictureTakenFromTheFullPoolLetsTheNextInAtOnce) {
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(64, 48, 3);
    ASSERT_EQ(clip.size(), 3u);
    Pipeline p(MediaDecodePipeline::Threads::kOwn);
    ASSERT_EQ(p.open(2, 2048), 1);
    p.pipeline->setBufferTime(0);
    for (int i = 0; i < 3; i++) {
        std::vector<uint8_t> payload = {uint8_t(i == 0 ? 0x12 : 0x22)};
        payload.insert(payload.end(), clip[size_t(i)].begin(), clip[size_t(i)].end());
        p.push(pipelineSample(9, uint32_t(i) * 40, payload));
    }
    // The first picture waits in the pool, the second in the decoder, and
    // the thread has gone to rest: taking the first, and holding it, is
    // all that makes room for the second.
    FrameInfo first;
    for (RealTimeWait wait; wait.next() && p.pipeline->getFrame(0, first, true) == 0;) {
    }
    ASSERT_EQ(first.time, 0u);
    p.pipeline->releaseFrame(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    FrameInfo held;
    ASSERT_EQ(p.pipeline->getFrame(40, held, false), 1);
    const auto taken = std::chrono::steady_clock::now();
    FrameInfo next;
    for (RealTimeWait wait; wait.next() && p.pipeline->getFrame(80, next, false) == 0;) {
    }
    const auto waited = std::chrono::steady_clock::now() - taken;
    EXPECT_EQ(next.time, 80u);
    EXPECT_LT(waited, std::chrono::milliseconds(500));
    p.pipeline->releaseFrame(next);
    p.pipeline->releaseFrame(held);
}
