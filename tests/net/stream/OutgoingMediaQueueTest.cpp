// The publishing side's send queue: off without a limit or a stream id, the
// limit's floor, the video it drops to stay near its limit, what the pull
// source hands the writer, and the empty and full events reported at most
// once a second in the order they happened.
#include "net/stream/OutgoingMediaQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/stream/MediaMessage.h"
#include "net/stream/rtmp/ChunkStream.h"

namespace {

MediaMessage* outgoingMessage(uint8_t type, uint32_t time, uint8_t firstByte) {
    MediaMessage* made = MediaMessage::create(2);
    const uint8_t payload[2] = {firstByte, 0};
    made->setType(type);
    made->append(payload, 2);
    made->setTimestamp(time);
    made->setStreamId(7);
    return made;
}

MediaMessage* outgoingVideo(uint32_t time, uint8_t frameType) {
    return outgoingMessage(9, time, uint8_t(frameType << 4 | 2));
}

MediaMessage* outgoingAudio(uint32_t time) {
    return outgoingMessage(8, time, 0x2F);
}

// The timestamps the pull source hands out for a kind, in order.
std::vector<uint32_t> pulledTimes(OutgoingMediaQueue& queue, int kind) {
    std::vector<uint32_t> times;
    int32_t streamId = 0;
    int32_t timestamp = 0;
    while (MediaMessage* message = queue.pull(kind, &streamId, &timestamp)) {
        EXPECT_EQ(streamId, 7);
        EXPECT_EQ(uint32_t(timestamp), message->timestamp());
        times.push_back(message->timestamp());
        MediaMessage::release(message);
    }
    return times;
}

struct QueueClock {
    int32_t now = 0;
    std::function<int32_t()> clock() {
        return [this] { return now; };
    }
};

TEST(OutgoingMediaQueue, TheLimitHasAFloorAndTheQueueIsOffWithoutALimitOrAStreamId) {
    QueueClock time;
    OutgoingMediaQueue queue(time.clock());
    const std::pair<uint32_t, uint32_t> limits[] = {{0, 0}, {1, 500}, {300, 500}, {500, 500}, {1000, 1000}};
    for (const auto& [given, kept] : limits) {
        queue.setLimit(given);
        EXPECT_EQ(queue.limit(), kept) << given;
    }
    queue.push(outgoingVideo(0, 1));
    EXPECT_EQ(queue.span(), 0u) << "no stream id: the message is dropped";
    queue.setStreamKey(7);
    queue.setLimit(0);
    queue.push(outgoingVideo(0, 1));
    EXPECT_FALSE(queue.isActive());
    EXPECT_EQ(queue.span(), 0u) << "no limit: the message is dropped";
    queue.setLimit(1000);
    EXPECT_TRUE(queue.isActive());
    queue.push(outgoingMessage(18, 0, 2));
    EXPECT_EQ(queue.span(), 0u) << "only audio and video wait";
    EXPECT_NE(queue.pullSource(0), nullptr);
    EXPECT_NE(queue.pullSource(1), nullptr);
    EXPECT_EQ(queue.pullSource(2), nullptr);
}

TEST(OutgoingMediaQueue, VideoWaitsForAKeyframeAndIsDroppedPastTheLimit) {
    QueueClock time;
    OutgoingMediaQueue queue(time.clock());
    queue.setLimit(1000);
    queue.setStreamKey(7);
    queue.push(outgoingVideo(0, 2));
    EXPECT_EQ(queue.bytesQueued(1), 0) << "an inter frame before the first keyframe";
    queue.push(outgoingVideo(0, 1));
    queue.push(outgoingAudio(0));
    queue.push(outgoingAudio(1100));
    EXPECT_EQ(queue.span(), 1100u);
    queue.push(outgoingVideo(1150, 3));
    queue.push(outgoingVideo(1200, 2));
    EXPECT_EQ(queue.durationQueued(1), 1200)
        << "over the limit a disposable frame goes, an inter frame stays";
    queue.push(outgoingAudio(1600));
    // 1600 ms queued over a limit of 1000: the next push drops all video,
    // then video until a keyframe.
    queue.push(outgoingVideo(1620, 2));
    EXPECT_EQ(queue.bytesQueued(1), 0);
    EXPECT_EQ(queue.bytesQueued(0), 6);
    queue.push(outgoingVideo(1640, 1));
    EXPECT_EQ(queue.bytesQueued(1), 2) << "a keyframe is taken again";
    EXPECT_EQ(pulledTimes(queue, 0), (std::vector<uint32_t>{0, 1100, 1600}));
    queue.push(outgoingVideo(1660, 2));
    queue.push(outgoingVideo(1680, 1));
    queue.push(outgoingVideo(1700, 2));
    EXPECT_EQ(pulledTimes(queue, 1), (std::vector<uint32_t>{1640, 1660, 1680, 1700}));
    queue.push(outgoingAudio(1700));
    queue.push(outgoingAudio(3800));
    queue.push(outgoingAudio(3820));
    EXPECT_EQ(pulledTimes(queue, 0), std::vector<uint32_t>{3820}) << "past twice the limit everything goes";
}

TEST(OutgoingMediaQueue, EmptyAndFullAreReportedOnceASecondInTheOrderTheyHappened) {
    QueueClock time;
    time.now = 100;
    OutgoingMediaQueue queue(time.clock());
    queue.setLimit(500);
    queue.setStreamKey(7);
    std::vector<std::string> reported;
    auto report = [&](const char* code) { reported.emplace_back(code); };
    queue.push(outgoingAudio(0));
    time.now = 300;
    EXPECT_EQ(pulledTimes(queue, 0), std::vector<uint32_t>{0});
    time.now = 400;
    queue.push(outgoingAudio(0));
    queue.push(outgoingAudio(600));
    queue.push(outgoingAudio(700));
    queue.notifyStatus(report);
    EXPECT_TRUE(reported.empty()) << "within a second of the queue's start";
    time.now = 1100;
    queue.notifyStatus(report);
    EXPECT_EQ(reported, (std::vector<std::string>{"NetStream.Buffer.Empty", "NetStream.Buffer.Full"}));
    reported.clear();
    time.now = 1500;
    pulledTimes(queue, 0);
    time.now = 1600;
    queue.push(outgoingAudio(0));
    queue.push(outgoingAudio(900));
    queue.push(outgoingAudio(950));
    time.now = 2000;
    queue.notifyStatus(report);
    EXPECT_TRUE(reported.empty()) << "within a second of the last report";
    time.now = 2200;
    queue.notifyStatus(report);
    EXPECT_EQ(reported, (std::vector<std::string>{"NetStream.Buffer.Empty", "NetStream.Buffer.Full"}));
    reported.clear();
    time.now = 2300;
    queue.push(outgoingAudio(960));
    time.now = 2400;
    pulledTimes(queue, 0);
    time.now = 3200;
    queue.notifyStatus(report);
    EXPECT_EQ(reported, (std::vector<std::string>{"NetStream.Buffer.Full", "NetStream.Buffer.Empty"}));
    reported.clear();
    queue.reset();
    time.now = 4300;
    queue.notifyStatus(report);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(queue.span(), 0u);
}

}  // namespace
