// The input audio queue captures its source block by block as the clock
// reaches each block's end, on its own thread, in the stream's format.
#include "platform/ioskit/AudioInputQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/ioskit/AudioInputSource.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/VirtualClock.h"

namespace {

using ioskit::AudioInputQueue;
using ioskit::AudioQueueBuffer;
using ioskit::AudioStreamDescription;

AudioStreamDescription pcm(double rate, uint32_t channels, uint32_t bits) {
    const uint32_t frameBytes = channels * bits / 8;
    return {rate,
            ioskit::kAudioFormatLinearPcm,
            ioskit::kLinearPcmFormatFlagIsSignedInteger | ioskit::kLinearPcmFormatFlagIsPacked,
            frameBytes,
            1,
            frameBytes,
            channels,
            bits};
}

// Keeps what the queue delivers and enqueues each buffer again.
struct Recorder {
    static void callback(void* self, AudioInputQueue* queue, AudioQueueBuffer* buffer,
                         const ioskit::AudioTimeStamp*, uint32_t packets) {
        auto* recorder = static_cast<Recorder*>(self);
        {
            std::lock_guard<std::mutex> hold(recorder->lock);
            const auto* bytes = static_cast<const uint8_t*>(buffer->data);
            recorder->bytes.insert(recorder->bytes.end(), bytes, bytes + buffer->byteSize);
            recorder->packets += packets;
            recorder->callbacks++;
        }
        queue->enqueueBuffer(buffer);
    }
    std::mutex lock;
    std::vector<uint8_t> bytes;
    uint32_t packets = 0;
    int callbacks = 0;
};

class AudioInputQueueTest : public ::testing::Test {
protected:
    void SetUp() override { m_previousClock = ioskit::installClock(&clock); }
    void TearDown() override {
        ioskit::installAudioInputSource(m_previousSource);
        ioskit::installClock(m_previousClock);
    }
    void useSource(ioskit::AudioInputSource* source) { m_previousSource = ioskit::installAudioInputSource(source); }

    ioskit::VirtualClock clock{1000000};

private:
    ioskit::Clock* m_previousClock = nullptr;
    ioskit::AudioInputSource* m_previousSource = nullptr;
};

TEST_F(AudioInputQueueTest, CapturesAsFarAsTheClockMovedInTheStreamsFormat) {
    ioskit::SyntheticAudioInput tone = ioskit::SyntheticAudioInput::tone(440, 10000);
    useSource(&tone);
    const struct {
        uint32_t channels;
        uint32_t bits;
    } formats[] = {{1, 16}, {2, 16}, {1, 8}, {2, 8}};
    for (const auto& f : formats) {
        Recorder recorder;
        AudioInputQueue* queue = nullptr;
        ASSERT_EQ(AudioInputQueue::newInput(pcm(8000, f.channels, f.bits), &Recorder::callback, &recorder, &queue),
                  ioskit::kAudioStatusOk);
        EXPECT_EQ(queue->format().channelsPerFrame, f.channels);
        const uint32_t blockBytes = 400 * f.channels * f.bits / 8;  // 50 ms
        for (int i = 0; i < 8; i++) {
            AudioQueueBuffer* buffer = nullptr;
            ASSERT_EQ(queue->allocateBuffer(blockBytes, &buffer), ioskit::kAudioStatusOk);
            ASSERT_EQ(queue->enqueueBuffer(buffer), ioskit::kAudioStatusOk);
        }
        ASSERT_EQ(queue->start(), ioskit::kAudioStatusOk);
        EXPECT_TRUE(queue->isRunning());
        queue->settle();
        EXPECT_EQ(recorder.callbacks, 0) << "no time has passed";
        clock.advanceMicroseconds(220000);
        queue->settle();
        {
            std::lock_guard<std::mutex> hold(recorder.lock);
            EXPECT_EQ(recorder.callbacks, 4) << "four whole blocks of 50 ms";
            EXPECT_EQ(recorder.packets, 1600u);
            ASSERT_EQ(recorder.bytes.size(), 4u * blockBytes);
            // The tone goes on where the last read ended, in every channel.
            for (uint32_t s = 0; s < 1600; s += 37) {
                for (uint32_t c = 0; c < f.channels; c++) {
                    const uint32_t at = (s * f.channels + c) * f.bits / 8;
                    int value;
                    if (f.bits == 16) {
                        int16_t v;
                        std::memcpy(&v, &recorder.bytes[at], 2);
                        value = v;
                    } else {
                        value = (int(recorder.bytes[at]) - 128) * 256;
                    }
                    const double expected = 10000 * std::sin(2 * M_PI * 440 * s / 8000);
                    EXPECT_NEAR(value, expected, f.bits == 16 ? 0.5 : 256) << s;
                }
            }
        }
        queue->stop();
        EXPECT_FALSE(queue->isRunning());
        clock.advanceMicroseconds(500000);
        queue->settle();
        std::lock_guard<std::mutex> hold(recorder.lock);
        EXPECT_EQ(recorder.callbacks, 4) << "a stopped queue captures nothing";
        queue->dispose();
    }
}

TEST_F(AudioInputQueueTest, GivenSamplesArriveInOrderThenSilence) {
    std::vector<int16_t> given(500);
    for (size_t i = 0; i < given.size(); i++)
        given[i] = int16_t(i * 3 + 1);
    ioskit::SyntheticAudioInput samples = ioskit::SyntheticAudioInput::samples(given);
    useSource(&samples);
    Recorder recorder;
    AudioInputQueue* queue = nullptr;
    ASSERT_EQ(AudioInputQueue::newInput(pcm(16000, 1, 16), &Recorder::callback, &recorder, &queue),
              ioskit::kAudioStatusOk);
    AudioQueueBuffer* buffer = nullptr;
    ASSERT_EQ(queue->allocateBuffer(640, &buffer), ioskit::kAudioStatusOk);  // 20 ms
    ASSERT_EQ(queue->enqueueBuffer(buffer), ioskit::kAudioStatusOk);
    EXPECT_EQ(queue->enqueueBuffer(buffer), ioskit::kAudioQueueInvalidBuffer) << "already queued";
    queue->start();
    clock.advanceMicroseconds(40000);
    queue->settle();
    std::vector<int16_t> heard;
    {
        std::lock_guard<std::mutex> hold(recorder.lock);
        heard.resize(recorder.bytes.size() / 2);
        std::memcpy(heard.data(), recorder.bytes.data(), recorder.bytes.size());
    }
    ASSERT_EQ(heard.size(), 640u);
    for (size_t i = 0; i < heard.size(); i++)
        ASSERT_EQ(heard[i], i < 500 ? given[i] : 0) << i;
    queue->dispose();
    EXPECT_EQ(AudioInputQueue::newInput(pcm(16000, 3, 16), &Recorder::callback, &recorder, &queue),
              ioskit::kAudioQueueInvalidFormat);
}

}  // namespace
