// The replay cache's bounds: over 3 MB disposable frames go first, then a
// video sample is not kept, and a new keyframe starts the video again; a
// trim keeps the audio from the last sample at or before the time, and the
// held configuration alone is no content.
#include "net/stream/SampleReplayCache.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/stream/MediaSample.h"

namespace {

MediaSample* sampleOf(int32_t kind, int32_t sampleClass, uint32_t time, uint32_t length) {
    MediaSample* sample = MediaSample::make(kind, time, nullptr, length);
    sample->sampleClass = sampleClass;
    return sample;
}

// Adds the sample and drops the test's count: the cache holds its own.
void add(SampleReplayCache& cache, MediaSample* sample) {
    cache.add(sample);
    sample->release();
}

constexpr uint32_t kUnderLimit = 0x2FFFFF;

TEST(SampleReplayCache, OverThreeMegabytesDisposableFramesGoFirstThenAnInterFrameIsNotKept) {
    SampleReplayCache cache;
    add(cache, sampleOf(MediaSample::kVideo, MediaSample::kKeyframe, 0, kUnderLimit));
    add(cache, sampleOf(MediaSample::kVideo, MediaSample::kDisposableFrame, 20, 10));
    EXPECT_EQ(cache.videoCount(), 2u);
    add(cache, sampleOf(MediaSample::kVideo, MediaSample::kInterFrame, 40, 10));
    EXPECT_EQ(cache.videoCount(), 2u) << "the disposable frame made room";
    EXPECT_EQ(cache.totalBytes(), int64_t(kUnderLimit) + 10);
    add(cache, sampleOf(MediaSample::kVideo, MediaSample::kInterFrame, 60, 10));
    EXPECT_EQ(cache.videoCount(), 2u) << "one keyframe and nothing to drop: not kept";
    add(cache, sampleOf(MediaSample::kVideo, MediaSample::kKeyframe, 80, 10));
    EXPECT_EQ(cache.videoCount(), 1u) << "a new keyframe starts the video again";
    EXPECT_EQ(cache.earliestTime(), 80);
}

TEST(SampleReplayCache, ATrimKeepsAudioFromTheLastAtOrBeforeTheTimeAndVideoFromTheSecondKeyframe) {
    const struct {
        uint32_t time;
        size_t audio;
        size_t video;
    } cases[] = {{50, 3, 4}, {150, 3, 4}, {250, 2, 4}, {1000, 1, 2}};
    for (const auto& c : cases) {
        SampleReplayCache cache;
        for (uint32_t time : {100, 200, 300})
            add(cache, sampleOf(MediaSample::kAudio, MediaSample::kNone, time, 10));
        add(cache, sampleOf(MediaSample::kVideo, MediaSample::kKeyframe, 0, 10));
        add(cache, sampleOf(MediaSample::kVideo, MediaSample::kInterFrame, 500, 10));
        add(cache, sampleOf(MediaSample::kVideo, MediaSample::kKeyframe, 1000, 10));
        add(cache, sampleOf(MediaSample::kVideo, MediaSample::kInterFrame, 1500, 10));
        cache.trim(c.time);
        EXPECT_EQ(cache.audioCount(), c.audio) << c.time;
        EXPECT_EQ(cache.videoCount(), c.video) << c.time;
    }
}

TEST(SampleReplayCache, TheHeldConfigurationAloneIsNoContentButIsReplayedFirst) {
    SampleReplayCache cache;
    add(cache, sampleOf(MediaSample::kVideo, MediaSample::kConfiguration, 0, 10));
    add(cache, sampleOf(MediaSample::kVideo, MediaSample::kKeyframe, 0, 10));
    add(cache, sampleOf(MediaSample::kVideo, MediaSample::kKeyframe, 1000, 0));
    cache.trim(1000);
    EXPECT_EQ(cache.earliestTime(), -1);
    std::vector<MediaSample*> pending;
    cache.requeue(pending);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0]->sampleClass, MediaSample::kConfiguration);
    EXPECT_EQ(pending[1]->timestamp, 1000u);
    for (MediaSample* sample : pending)
        sample->release();
}

}  // namespace
