#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ioskit/AudioCapture.h"
#include "platform/ioskit/AudioOutput.h"
#include "platform/ioskit/AudioQueue.h"
#include "platform/ioskit/AudioSession.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/VirtualClock.h"

namespace {

// A virtual clock whose next reading on another thread than the test's,
// once armed, is held back: it returns the time it read only after the test
// moved the clock (or, where the move cannot finish while the reader is held,
// after a short real-time grace). The reader then acts on a time that is
// already past, as a thread preempted right after reading the clock does.
class PreemptedReaderClock final : public ioskit::Clock {
public:
    uint64_t monotonicMicroseconds() const override {
        const uint64_t now = m_inner.monotonicMicroseconds();
        if (std::this_thread::get_id() == m_testThread || !m_armed.exchange(false))
            return now;
        std::unique_lock<std::mutex> hold(m_lock);
        m_reading = true;
        m_changed.notify_all();
        m_changed.wait_for(hold, std::chrono::milliseconds(200), [this] { return m_moved; });
        return now;
    }
    double utcMilliseconds() const override { return m_inner.utcMilliseconds(); }
    void sleepUntil(uint64_t deadline) override { m_inner.sleepUntil(deadline); }
    bool waitUntil(ioskit::TimedCondition& condition, uint64_t deadline) override {
        return m_inner.waitUntil(condition, deadline);
    }
    bool standsStillUntilMoved() const override { return m_inner.standsStillUntilMoved(); }

    ioskit::VirtualClock& inner() { return m_inner; }
    void arm() { m_armed = true; }
    void awaitHeldReader() {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [this] { return m_reading; });
    }
    // Moves the time; the held reader goes on when the move is done.
    void advanceMicroseconds(uint64_t microseconds) {
        m_inner.advanceMicroseconds(microseconds);
        std::lock_guard<std::mutex> hold(m_lock);
        m_moved = true;
        m_changed.notify_all();
    }

private:
    ioskit::VirtualClock m_inner;
    const std::thread::id m_testThread = std::this_thread::get_id();
    mutable std::atomic<bool> m_armed{false};
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    mutable bool m_reading = false;
    bool m_moved = false;
};

void ignoreClockedOutputBuffer(void*, ioskit::AudioQueue*, ioskit::AudioQueueBuffer*) {}

TEST(ClockedAudioOutputTest, SettleEndsWhenTheClockMovesRightAfterThePlayerReadIt) {
    PreemptedReaderClock clock;
    ioskit::Clock* previousClock = ioskit::installClock(&clock);
    ioskit::AudioCapture capture;
    ioskit::AudioOutputProvider* previousProvider = ioskit::installAudioOutputProvider(&capture);
    ioskit::AudioSession::shared().setActive(true);

    const ioskit::AudioStreamDescription format{44100, ioskit::kAudioFormatLinearPcm, 0, 4, 1, 4, 2, 16};
    ioskit::AudioQueue* queue = nullptr;
    ASSERT_EQ(ioskit::AudioQueue::newOutput(format, &ignoreClockedOutputBuffer, nullptr, &queue),
              ioskit::kAudioStatusOk);
    std::vector<ioskit::AudioQueueBuffer*> buffers(2);
    for (ioskit::AudioQueueBuffer*& buffer : buffers) {
        ASSERT_EQ(queue->allocateBuffer(44100 * 4, &buffer), ioskit::kAudioStatusOk);
        buffer->byteSize = buffer->capacity;
    }
    ASSERT_EQ(queue->enqueueBuffer(buffers[0], nullptr), ioskit::kAudioStatusOk);
    ASSERT_EQ(queue->start(), ioskit::kAudioStatusOk);
    clock.inner().awaitWaitingThreads(1);

    // A second buffer wakes the player, which reads the time; the clock moves
    // before the player acts on that reading, by less than the piece it waits
    // to play.
    clock.arm();
    ASSERT_EQ(queue->enqueueBuffer(buffers[1], nullptr), ioskit::kAudioStatusOk);
    clock.awaitHeldReader();
    clock.advanceMicroseconds(1000);

    auto settled = std::async(std::launch::async, [&capture] { capture.settle(); });
    const bool ended = settled.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(ended) << "settle() waits for a player that waits for the clock";
    if (!ended) {
        // Any later move wakes the player with a fresh reading.
        clock.advanceMicroseconds(1000);
        settled.wait();
    }
    queue->dispose();
    ioskit::installAudioOutputProvider(previousProvider);
    ioskit::installClock(previousClock);
}

// Counts the buffers played; refills none, so the queue runs dry.
void countPlayedBuffer(void* played, ioskit::AudioQueue*, ioskit::AudioQueueBuffer*) {
    static_cast<std::atomic<int>*>(played)->fetch_add(1);
}

// Real time passes until `count` buffers have played.
void awaitPlayed(const std::atomic<int>& played, int count) {
    while (played.load() < count)
        usleep(1000);
}

// On the real clock with no sound device, as a window's run on a machine
// without a sound card: the sound plays silently by itself, and a frame's
// settling of the outputs, while the queue plays or after it ran dry,
// comes back at once. The child is killed by an alarm where it waits.
void playOnTheRealClockWithNoDevice() {
    alarm(10);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ioskit::AudioSession::shared().setActive(true);
    const ioskit::AudioStreamDescription format{44100, ioskit::kAudioFormatLinearPcm, 0, 4, 1, 4, 2, 16};
    std::atomic<int> played{0};
    ioskit::AudioQueue* queue = nullptr;
    if (ioskit::AudioQueue::newOutput(format, &countPlayedBuffer, &played, &queue) != ioskit::kAudioStatusOk)
        _exit(3);
    // Two buffers of 10 ms each.
    std::vector<ioskit::AudioQueueBuffer*> buffers(2);
    for (ioskit::AudioQueueBuffer*& buffer : buffers) {
        queue->allocateBuffer(441 * 4, &buffer);
        buffer->byteSize = buffer->capacity;
        queue->enqueueBuffer(buffer, nullptr);
    }
    if (queue->start() != ioskit::kAudioStatusOk)
        _exit(4);
    ioskit::AudioQueue::settleAll();
    awaitPlayed(played, 2);
    ioskit::AudioQueue::settleAll();
    // Script fell behind; a buffer queued now plays again.
    queue->enqueueBuffer(buffers[0], nullptr);
    awaitPlayed(played, 3);
    ioskit::AudioQueue::settleAll();
    queue->dispose();
    _exit(0);
}

TEST(ClockedAudioOutputTest, OnTheRealClockASoundWithNoDevicePlaysByItselfAndNothingWaitsForIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playOnTheRealClockWithNoDevice(), ::testing::ExitedWithCode(0), "no audio device opens")
        << "killed by the alarm: something waited for the sound output on the real clock";
}

// A headless run's clock stands still until the run moves it: its sound
// plays into the null device exactly as far as the clock moved, even where a
// sound device opens (that one would play in real time).
TEST(ClockedAudioOutputTest, AHeadlessRunPlaysIntoTheNullDeviceAsFarAsItsClockMoved) {
    ioskit::VirtualClock clock;
    ioskit::Clock* previousClock = ioskit::installClock(&clock);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ioskit::AudioSession::shared().setActive(true);
    const ioskit::AudioStreamDescription format{44100, ioskit::kAudioFormatLinearPcm, 0, 4, 1, 4, 2, 16};
    std::atomic<int> played{0};
    ioskit::AudioQueue* queue = nullptr;
    ASSERT_EQ(ioskit::AudioQueue::newOutput(format, &countPlayedBuffer, &played, &queue), ioskit::kAudioStatusOk);
    // Two buffers of 10 ms each.
    std::vector<ioskit::AudioQueueBuffer*> buffers(2);
    for (ioskit::AudioQueueBuffer*& buffer : buffers) {
        ASSERT_EQ(queue->allocateBuffer(441 * 4, &buffer), ioskit::kAudioStatusOk);
        buffer->byteSize = buffer->capacity;
        ASSERT_EQ(queue->enqueueBuffer(buffer, nullptr), ioskit::kAudioStatusOk);
    }
    ASSERT_EQ(queue->start(), ioskit::kAudioStatusOk);
    usleep(100000);
    EXPECT_EQ(played.load(), 0) << "the sound played while the run's clock stood still";
    clock.advanceMilliseconds(15);
    ioskit::AudioQueue::settleAll();
    EXPECT_EQ(played.load(), 1);
    clock.advanceMilliseconds(5);
    ioskit::AudioQueue::settleAll();
    EXPECT_EQ(played.load(), 2);
    queue->dispose();
    unsetenv("SDL_AUDIODRIVER");
    ioskit::installClock(previousClock);
}

}  // namespace
