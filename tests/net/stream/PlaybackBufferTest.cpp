#include "net/stream/PlaybackBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/stream/MediaMessage.h"

namespace {

// A stream as the buffer sees it: a clock the test moves and the statuses
// it was told.
class FakeStream final : public PlaybackBufferOwner {
public:
    int32_t nowMs() override { return now; }
    bool resumeWait() override { return waitForResume; }
    void setResumeWait(bool on) override { waitForResume = on; }
    bool hasProgressiveLoader() override { return false; }
    bool dataGenerationMode() override { return false; }
    bool isPaused() override { return paused; }
    bool audioDisabled() override { return false; }
    bool hasAudioTrack() override { return false; }
    bool inBufferSeekActive() override { return inBufferSeek; }
    int32_t contentVersion() override { return 15; }
    int32_t lastAudioFedTime() override { return -1; }
    int32_t lastVideoFedTime() override { return -1; }
    bool playbackCompleted() override { return false; }
    double timeSeconds() override { return 0; }
    bool timeJumpPending() override { return false; }
    int32_t pendingStartTime() override { return -1; }
    void pendTimeJump(int32_t) override {}
    void markTimeJump() override {}
    uint32_t bufferTimeMax() override { return 0; }
    void noteRebuffer() override { rebuffers++; }
    void notePlayReported(bool, bool) override {}
    void dispatchBufferStatus(const char* code, const char*) override { statuses.emplace_back(code); }
    bool audioClock(int64_t*, int32_t*, bool*) override { return false; }
    void resumeAudio() override {}

    int32_t now = 1000;
    bool waitForResume = false;
    bool paused = false;
    bool inBufferSeek = false;
    int rebuffers = 0;
    std::vector<std::string> statuses;
};

MediaMessage* message(uint8_t type, uint32_t time, std::vector<uint8_t> payload) {
    MediaMessage* made = MediaMessage::create(uint32_t(payload.size()));
    made->setType(type);
    made->append(payload.data(), uint32_t(payload.size()));
    made->setTimestamp(time);
    return made;
}

// Frame type in the high nibble, codec 2 (the screen codec's neighbour).
MediaMessage* video(uint32_t time, uint8_t frameType) {
    return message(9, time, {uint8_t(frameType << 4 | 2), 0, 0});
}

std::vector<std::string> notified(FakeStream& stream, PlaybackBuffer& buffer) {
    stream.statuses.clear();
    stream.now += PlaybackBuffer::kNotifyIntervalMs;
    buffer.notifyStatus();
    return stream.statuses;
}

TEST(PlaybackBuffer, WithBufferTimeZeroOnlyAForcedPushIsTaken) {
    FakeStream stream;
    PlaybackBuffer buffer(&stream);
    EXPECT_FALSE(buffer.push(video(0, 1), false));
    EXPECT_TRUE(buffer.push(video(0, 1), true));
    EXPECT_FALSE(buffer.isEmpty(MediaMessage::kKindVideo));
}

TEST(PlaybackBuffer, AfterADroppingResetInterFramesWaitForAKeyframeAndCommandFramesPass) {
    FakeStream stream;
    PlaybackBuffer buffer(&stream);
    buffer.setBufferTime(1000);
    buffer.reset(0, false);
    struct Case {
        uint8_t frameType;
        bool kept;
    };
    // inter, command, keyframe, then an inter frame is taken again.
    const Case cases[] = {{2, false}, {5, true}, {3, false}, {1, true}, {2, true}};
    uint32_t time = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(buffer.push(video(time, c.frameType), false), c.kept) << int(c.frameType) << " at " << time;
        time += 40;
    }
    EXPECT_FALSE(buffer.awaitingKeyframe());
}

TEST(PlaybackBuffer, BufferFullComesFirstThenEmptyAndTheNotifierRunsAtMostEvery100Ms) {
    FakeStream stream;
    PlaybackBuffer buffer(&stream);
    buffer.setBufferTime(500);
    // Never an Empty before the first Full.
    buffer.enterBuffering();
    EXPECT_TRUE(notified(stream, buffer).empty());
    for (uint32_t time = 0; time <= 500; time += 100)
        buffer.push(video(time, time == 0 ? 1 : 2), false);
    EXPECT_FALSE(buffer.buffering());
    EXPECT_EQ(notified(stream, buffer), std::vector<std::string>{"NetStream.Buffer.Full"});
    buffer.enterBuffering();
    EXPECT_EQ(stream.rebuffers, 1);
    // 50 ms later the notifier reports nothing, the Empty waits.
    stream.now += 50;
    stream.statuses.clear();
    buffer.notifyStatus();
    EXPECT_TRUE(stream.statuses.empty());
    stream.now += 50;
    buffer.notifyStatus();
    EXPECT_EQ(stream.statuses, std::vector<std::string>{"NetStream.Buffer.Empty"});
}

TEST(PlaybackBuffer, AnEmptyAudioMessageWith40MsBufferedEndsBufferingOfALiveStreamOnly) {
    for (bool recorded : {false, true}) {
        FakeStream stream;
        PlaybackBuffer buffer(&stream);
        buffer.setBufferTime(2000);
        buffer.setRecorded(recorded);
        buffer.push(video(0, 1), false);
        buffer.push(video(40, 2), false);
        ASSERT_TRUE(buffer.buffering());
        buffer.push(message(8, 40, {}), false);
        EXPECT_EQ(buffer.buffering(), recorded) << "recorded " << recorded;
    }
}

TEST(PlaybackBuffer, ADuplicateOfTheTailIsDroppedOnlyWhileInBufferSeekIsActive) {
    for (bool inBufferSeek : {false, true}) {
        FakeStream stream;
        stream.inBufferSeek = inBufferSeek;
        PlaybackBuffer buffer(&stream);
        buffer.setBufferTime(1000);
        buffer.push(video(100, 1), false);
        EXPECT_EQ(buffer.push(video(100, 1), false), !inBufferSeek);
        EXPECT_EQ(buffer.push(video(50, 1), false), !inBufferSeek);
    }
}

TEST(PlaybackBuffer, WhileWaitingForAResumeOnlyTheMessageAtTheLastVideoTimeIsTaken) {
    FakeStream stream;
    PlaybackBuffer buffer(&stream);
    buffer.setBufferTime(1000);
    buffer.push(video(200, 1), false);
    stream.waitForResume = true;
    EXPECT_FALSE(buffer.push(video(240, 2), false));
    EXPECT_TRUE(buffer.push(video(200, 2), false));
}

TEST(PlaybackBuffer, BufferedLengthAndTruncation) {
    FakeStream stream;
    PlaybackBuffer buffer(&stream);
    buffer.setBufferTime(5000);
    EXPECT_EQ(buffer.bufferedLength(false), 0u);
    buffer.push(message(9, 100, {0x17, 1, 0, 0, 0}), false);
    EXPECT_EQ(buffer.bufferedLength(false), 1u);
    buffer.push(message(9, 300, {0x27, 1, 0, 0, 0}), false);
    buffer.push(message(8, 150, {0x2F, 0}), false);
    EXPECT_EQ(buffer.bufferedLength(false), 200u);
    EXPECT_EQ(buffer.latestTimestamp(), 300u);
    buffer.truncateFrom(200, true);
    // The AVC tail gets an end of sequence at the cut.
    EXPECT_EQ(buffer.latestTimestamp(), 200u);
    EXPECT_EQ(buffer.bytesQueued(MediaMessage::kKindVideo), 11.0);
    EXPECT_EQ(buffer.lastVideoTime(), -1);
}

}  // namespace

namespace {

// Each message as the decoder is handed it: off the queue into the history.
void playThrough(PlaybackBuffer& buffer, uint32_t until) {
    while (MediaMessage* head = buffer.peekHead(MediaMessage::kKindVideo)) {
        if (head->timestamp() > until)
            break;
        buffer.recordPlayed(*head, 3000, head->timestamp());
        MediaMessage::release(buffer.popHead(MediaMessage::kKindVideo));
    }
}

TEST(PlaybackBuffer, TheHistoryStartsAtTheLastKeyframeMoreThanTheBackBufferTimeOld) {
    const struct {
        uint32_t playedUntil;
        uint32_t historyStart;
    } cases[] = {{5500, 0}, {6000, 2000}, {7500, 2000}, {8000, 4000}};
    for (const auto& c : cases) {
        FakeStream stream;
        PlaybackBuffer buffer(&stream);
        buffer.setBufferTime(1000);
        for (uint32_t time = 0; time <= 8000; time += 500)
            buffer.push(video(time, time % 2000 == 0 ? 1 : 2), true);
        playThrough(buffer, c.playedUntil);
        ASSERT_NE(buffer.historyHead(MediaMessage::kKindVideo), nullptr);
        EXPECT_EQ(buffer.historyHead(MediaMessage::kKindVideo)->timestamp(), c.historyStart) << c.playedUntil;
    }
}

TEST(PlaybackBuffer, ASeekToTheLastQueuedVideoIsServedAndOneMillisecondLaterIsNot) {
    const struct {
        uint32_t target;
        bool served;
    } cases[] = {{0, true}, {2000, true}, {2001, false}, {600, true}};
    for (const auto& c : cases) {
        FakeStream stream;
        PlaybackBuffer buffer(&stream);
        buffer.setBufferTime(1000);
        for (uint32_t time = 0; time <= 2000; time += 100)
            buffer.push(video(time, time % 1000 == 0 ? 1 : 2), true);
        playThrough(buffer, 500);
        EXPECT_EQ(buffer.seekInBuffer(c.target, false), c.served) << c.target;
        if (c.served) {
            EXPECT_EQ(buffer.peekHead(MediaMessage::kKindVideo)->timestamp(), c.target / 1000 * 1000)
                << "decoding starts at the keyframe before " << c.target;
        }
    }
}

// AVC: a configuration, then a keyframe every second and inter frames
// 100 ms apart (composition time 0).
MediaMessage* avc(uint32_t time, uint8_t frameType, uint8_t packetType) {
    return message(9, time, {uint8_t(frameType << 4 | 7), packetType, 0, 0, 0});
}

TEST(PlaybackBuffer, ABackwardSeekOntoAnInterFrameRestartsAtItsKeyframeWithTheAvcConfiguration) {
    FakeStream stream;
    PlaybackBuffer buffer(&stream);
    buffer.setBufferTime(1000);
    buffer.push(avc(0, 1, 0), true);
    for (uint32_t time = 0; time <= 3000; time += 100)
        buffer.push(avc(time, time % 1000 == 0 ? 1 : 2, 1), true);
    playThrough(buffer, 2500);
    ASSERT_TRUE(buffer.seekInBuffer(1300, false));
    const MediaMessage* config = buffer.peekHead(MediaMessage::kKindVideo);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->data()[1], 0) << "the configuration comes first";
    EXPECT_EQ(config->timestamp(), 1000u);
    EXPECT_EQ(config->timestampOverride, 0) << "replayed with its own time";
    EXPECT_EQ(config->compositionOverride, 0);
    ASSERT_NE(config->next, nullptr);
    EXPECT_EQ(config->next->timestamp(), 1000u);
    EXPECT_EQ(config->next->data()[0] >> 4, 1) << "then the keyframe";
    EXPECT_EQ(buffer.historyHead(MediaMessage::kKindVideo)->timestamp(), 0u);
}

}  // namespace

namespace {

// AVC frames decoded in the order I P B B (composition offsets put the P
// after both B frames), 100 ms a frame.
MediaMessage* avcAt(uint32_t decodeTime, uint8_t frameType, int32_t composition) {
    return message(9, decodeTime,
                   {uint8_t(frameType << 4 | 7), 1, uint8_t(composition >> 16), uint8_t(composition >> 8),
                    uint8_t(composition)});
}

TEST(PlaybackBuffer, AStepGoesInDisplayOrderOverBFrames) {
    FakeStream stream;
    PlaybackBuffer buffer(&stream);
    buffer.setBufferTime(1000);
    // Shown at 0, 300, 100, 200, then 400, 700, 500, 600.
    const int32_t offsets[] = {0, 200, -100, -100};
    for (uint32_t group = 0; group < 2; group++)
        for (uint32_t i = 0; i < 4; i++)
            buffer.push(avcAt(group * 400 + i * 100, i == 0 ? 1 : 2, offsets[i]), true);
    const struct {
        int32_t frames;
        int64_t from;
        int32_t target;
    } cases[] = {{1, 0, 100}, {2, 0, 200}, {3, 0, 300}, {1, 300, 400}, {-1, 400, 300}, {-2, 200, 0}, {8, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(buffer.stepTarget(c.frames, c.from, true), c.target) << c.frames << " from " << c.from;
}

}  // namespace
