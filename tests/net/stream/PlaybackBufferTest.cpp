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
