// The pipeline's sample queue: catch-up popping to the newest due key
// frame, clearing that keeps the newest format change, and its byte total.
#include "media/video/MediaPacketQueue.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/stream/MediaSample.h"

namespace {

MediaSample* queuedSample(int32_t kind, uint32_t time, int32_t sampleClass, uint32_t length = 10) {
    MediaSample* sample = MediaSample::make(kind, time, nullptr, length);
    sample->sampleClass = sampleClass;
    return sample;
}

struct DueCase {
    std::vector<std::pair<uint32_t, int32_t>> samples;  // time, class
    int32_t playTime;
    uint32_t expectedTime;
    int32_t expectedDropped;
    size_t expectedLeft;
};

}  // namespace

TEST(MediaPacketQueue, PopDueSkipsToTheNewestDueKeyFrame) {
    constexpr int32_t key = MediaSample::kKeyframe;
    constexpr int32_t inter = MediaSample::kInterFrame;
    constexpr int32_t config = MediaSample::kConfiguration;
    const DueCase cases[] = {
        {{{0, key}, {100, inter}, {200, key}, {300, inter}, {600, inter}}, 500, 200, 2, 2},
        {{{100, key}, {200, inter}}, 50, 100, 0, 1},
        // No key frame at all: the front is given.
        {{{100, inter}, {200, inter}, {300, inter}}, 250, 100, 0, 2},
        // A configuration stops the scan and is chosen as it is.
        {{{0, key}, {100, config}, {200, key}}, 500, 100, 1, 1},
        // All due: the newest key frame.
        {{{0, key}, {100, inter}, {200, key}, {300, inter}}, 1000, 200, 2, 1},
    };
    for (const DueCase& c : cases) {
        MediaPacketQueue queue;
        for (auto [time, sampleClass] : c.samples)
            queue.push(queuedSample(MediaSample::kVideo, time, sampleClass));
        int32_t dropped = -1;
        MediaSample* sample = queue.popDue(c.playTime, dropped);
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->timestamp, c.expectedTime) << "at " << c.playTime;
        EXPECT_EQ(dropped, c.expectedDropped) << "at " << c.playTime;
        EXPECT_EQ(queue.count(), c.expectedLeft);
        EXPECT_EQ(queue.totalBytes(), int64_t(c.expectedLeft) * 10);
        sample->release();
    }
    MediaPacketQueue empty;
    int32_t dropped = -1;
    EXPECT_EQ(empty.popDue(100, dropped), nullptr);
    EXPECT_EQ(dropped, 0);
}

TEST(MediaPacketQueue, ClearKeepsOnlyTheNewerOfTwoCodecChanges) {
    MediaPacketQueue queue;
    MediaSample* older = queuedSample(MediaSample::kVideoFormatChange, 0, 0, 3);
    MediaSample* newer = queuedSample(MediaSample::kVideoFormatChange, 200, 0, 7);
    queue.push(older);
    queue.push(queuedSample(MediaSample::kVideo, 100, MediaSample::kKeyframe, 50));
    queue.push(newer);
    queue.push(queuedSample(MediaSample::kVideo, 300, MediaSample::kInterFrame, 50));
    queue.clear(true);
    EXPECT_EQ(queue.count(), 1u);
    EXPECT_EQ(queue.totalBytes(), 7);
    EXPECT_EQ(queue.duration(), 0) << "one sample spans nothing";
    EXPECT_EQ(queue.popFront(), newer);
    newer->release();
    EXPECT_EQ(queue.totalBytes(), 0);

    queue.push(queuedSample(MediaSample::kAudio, 0, 0));
    queue.push(queuedSample(MediaSample::kAudio, 40, 0));
    EXPECT_EQ(queue.duration(), 40);
    queue.clear(false);
    EXPECT_EQ(queue.count(), 0u);
    EXPECT_EQ(queue.popFront(), nullptr);
}

TEST(MediaPacketQueue, KeepsArrivalOrderAcrossReusedNodes) {
    MediaPacketQueue queue;
    for (uint32_t round = 0; round < 3; round++) {
        for (uint32_t i = 0; i < 4; i++)
            queue.push(queuedSample(MediaSample::kAudio, round * 100 + i, 0, i + 1));
        EXPECT_EQ(queue.totalBytes(), 10);
        for (uint32_t i = 0; i < 4; i++) {
            MediaSample* sample = queue.popFront();
            ASSERT_NE(sample, nullptr);
            EXPECT_EQ(sample->timestamp, round * 100 + i);
            sample->release();
        }
    }
    EXPECT_EQ(queue.totalBytes(), 0);
}
