#include "player/util/MessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/player/util/AsyncMessageTestSupport.h"

namespace {

using async_testing::AsyncMessageTest;
using async_testing::DeliveryUnwound;
using async_testing::RecordingMessage;
using async_testing::TestEndpoint;

// Hooks of the deliveries below, reached through the running test.
MessageQueue* g_drainedQueue = nullptr;
ioskit::VirtualClock* g_drainClock = nullptr;
int g_deliveryDepth = 0;
int g_nestedDeliveries = 0;

// Each delivery takes 1 ms of the virtual clock and tries to drain again.
void takeAMillisecondAndNest(int) {
    if (++g_deliveryDepth > 1)
        ++g_nestedDeliveries;
    g_drainedQueue->processASyncMessages(1000);
    g_drainClock->advanceMilliseconds(1);
    --g_deliveryDepth;
}

class MessageQueueDrainTest : public AsyncMessageTest {
protected:
    void SetUp() override {
        AsyncMessageTest::SetUp();
        g_drainedQueue = &queue;
        g_drainClock = &clock;
        g_deliveryDepth = 0;
        g_nestedDeliveries = 0;
        RecordingMessage::onDeliver = &takeAMillisecondAndNest;
    }
};

// Two workers post through two endpoints while one of them is closed part-way;
// the main thread drains on its wake-ups meanwhile. The open endpoint's
// messages arrive in post order, none after its peer closed, no drain nests,
// and every message is deleted once.
TEST_F(MessageQueueDrainTest, WorkersPostThroughTwoEndpointsWhileOneIsClosed) {
    constexpr int kPerWorker = 300;
    TestEndpoint* open = new TestEndpoint(queue);
    TestEndpoint* closing = new TestEndpoint(queue);
    std::atomic<int> finished{0};
    std::thread first([&] {
        open->setIdle(false);
        for (int tag = 0; tag < kPerWorker; ++tag)
            post(open, tag);
        open->setIdle(true);
        ++finished;
    });
    std::thread second([&] {
        closing->setIdle(false);
        for (int tag = 0; tag < kPerWorker; ++tag) {
            if (tag == kPerWorker / 2)
                closing->close();
            post(closing, 1000 + tag);
        }
        closing->setIdle(true);
        ++finished;
    });
    while (finished.load() < 2 || ioskit::mainThreadQueue().pendingCount() != 0 || queue.queuedCount() != 0) {
        if (ioskit::mainThreadQueue().runPending() == 0)
            queue.processASyncMessages(5);
    }
    first.join();
    second.join();

    std::vector<int> fromOpen;
    for (int tag : log) {
        if (tag < 1000)
            fromOpen.push_back(tag);
        else
            EXPECT_LT(tag, 1000 + kPerWorker / 2) << "delivered after its endpoint closed";
    }
    ASSERT_EQ(fromOpen.size(), size_t(kPerWorker));
    for (int tag = 0; tag < kPerWorker; ++tag)
        EXPECT_EQ(fromOpen[tag], tag);
    EXPECT_EQ(g_nestedDeliveries, 0);
    EXPECT_EQ(RecordingMessage::deleted.load(), 2 * kPerWorker);
    EXPECT_FALSE(queue.isDraining());
}

TEST_F(MessageQueueDrainTest, ADrainPastItsBudgetLeavesTheRestAndSchedulesAnother) {
    TestEndpoint* open = new TestEndpoint(queue);
    TestEndpoint* closed = new TestEndpoint(queue);
    for (int tag = 0; tag < 10; ++tag) {
        post(open, tag);
        post(closed, 100 + tag);
    }
    closed->close();
    EXPECT_EQ(ioskit::mainThreadQueue().runPending(), 1);  // the first post's wake-up
    // That drain had the wake-up's budget; the next runs on 3 ms.
    EXPECT_EQ(log.size(), 10u);
    log.clear();
    for (int tag = 0; tag < 10; ++tag)
        post(open, tag);
    queue.processASyncMessages(3);
    // Four deliveries: the test is elapsed above the budget.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(queue.queuedCount(), 6);
    EXPECT_FALSE(queue.isDraining());
    // The wake-ups: the post that found the queue empty, and the drain's.
    EXPECT_EQ(ioskit::mainThreadQueue().runPending(), 2);
    EXPECT_EQ(log.size(), 10u);
    EXPECT_EQ(RecordingMessage::deleted.load(), 30);
    EXPECT_EQ(g_nestedDeliveries, 0);
}

TEST_F(MessageQueueDrainTest, ABudgetOfZeroDeliversUntilAMillisecondHasPassed) {
    TestEndpoint* open = new TestEndpoint(queue);
    for (int tag = 0; tag < 3; ++tag)
        post(open, tag);
    queue.processASyncMessages(0);
    EXPECT_EQ(log, (std::vector<int>{0}));
}

TEST_F(AsyncMessageTest, MessagesForAnEndpointClosedBeforeTheDrainAreDeletedUnread) {
    TestEndpoint* endpoint = new TestEndpoint(queue);
    for (int tag = 0; tag < 3; ++tag)
        post(endpoint, tag);
    endpoint->close();
    queue.processASyncMessages(100);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(RecordingMessage::deleted.load(), 3);
    EXPECT_EQ(queue.queuedCount(), 0);
    // Posting to a closed endpoint deletes at once.
    post(endpoint, 9);
    EXPECT_EQ(RecordingMessage::deleted.load(), 4);
    EXPECT_EQ(queue.queuedCount(), 0);
}

TEST_F(AsyncMessageTest, OnlyThePostThatFillsAnEmptyQueueWakesTheMainThread) {
    TestEndpoint* endpoint = new TestEndpoint(queue);
    post(endpoint, 1);
    post(endpoint, 2);
    EXPECT_EQ(ioskit::mainThreadQueue().pendingCount(), 1);
    owner.inFrameStep = true;
    ioskit::mainThreadQueue().runPending();
    EXPECT_TRUE(log.empty());  // the frame step drains on its own
    owner.inFrameStep = false;
    queue.serviceFromPlatform();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST_F(AsyncMessageTest, AHandlerThatPostsHasItsMessageDeliveredLaterInTheSameDrain) {
    static TestEndpoint* s_endpoint;
    static std::vector<int>* s_log;
    s_endpoint = new TestEndpoint(queue);
    s_log = &log;
    RecordingMessage::onDeliver = [](int tag) {
        if (tag == 1)
            s_endpoint->postMessage(new RecordingMessage(s_log, 3));
    };
    post(s_endpoint, 1);
    post(s_endpoint, 2);
    ioskit::mainThreadQueue().runPending();
    queue.processASyncMessages(100);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(RecordingMessage::lastEndpoint, s_endpoint);
    // Posted while message 2 was still queued: no wake-up.
    EXPECT_EQ(ioskit::mainThreadQueue().pendingCount(), 0u);
    // Posted while the queue's last message is delivered: the queue was
    // empty, so the post wakes the main thread (and the drain delivers it).
    log.clear();
    RecordingMessage::onDeliver = [](int tag) {
        if (tag == 4)
            s_endpoint->postMessage(new RecordingMessage(s_log, 5));
    };
    post(s_endpoint, 4);
    ioskit::mainThreadQueue().runPending();
    queue.processASyncMessages(100);
    EXPECT_EQ(log, (std::vector<int>{4, 5}));
    EXPECT_EQ(ioskit::mainThreadQueue().pendingCount(), 1u);
}

// The deliveries a budget allows, for steps of the clock from a microsecond
// to a few milliseconds a delivery and phases of the first delivery within
// its millisecond: the drain stops after the first delivery past which the
// player's milliseconds (read as the rule reads them, after each delivery)
// are more than the budget on from those of the first.
TEST_F(AsyncMessageTest, ADrainDeliversWhatItsBudgetInThePlayersMillisecondsAllows) {
    static ioskit::VirtualClock* s_clock;
    static uint64_t s_stepMicroseconds;
    static std::vector<int32_t>* s_readings;
    std::vector<int32_t> readings;
    s_clock = &clock;
    s_readings = &readings;
    RecordingMessage::onDeliver = [](int) {
        if (s_readings->empty())
            s_readings->push_back(getMillisecondsSinceStart());
        s_clock->advanceMicroseconds(s_stepMicroseconds);
        s_readings->push_back(getMillisecondsSinceStart());
    };
    TestEndpoint* endpoint = new TestEndpoint(queue);
    for (const int32_t budget : {0, 1, 2, 5}) {
        for (const uint64_t step : {1, 250, 499, 500, 501, 999, 1000, 1001, 2500}) {
            if (step == 1 && budget > 2)
                continue;
            for (const uint64_t phase : {0, 1, 499, 500, 501, 999, 1500}) {
                SCOPED_TRACE(testing::Message() << budget << " ms, steps of " << step << " us from "
                                                << phase << " us");
                const uint64_t into = (clock.monotonicMicroseconds() - getStartupTimestamp()) % 2000;
                clock.advanceMicroseconds(2000 + phase - into);
                const size_t posted = size_t(budget + 2) * 1000 / step + 3;
                log.clear();
                readings.clear();
                for (size_t i = 0; i < posted; i++)
                    post(endpoint, int(i));
                s_stepMicroseconds = step;
                queue.processASyncMessages(budget);
                ASSERT_FALSE(log.empty());
                ASSERT_EQ(readings.size(), log.size() + 1);
                for (size_t i = 1; i < log.size(); i++)
                    EXPECT_LE(elapsedMillisecondsSince(readings[0], readings[i]), budget) << i;
                EXPECT_GT(elapsedMillisecondsSince(readings[0], readings[log.size()]), budget);
                EXPECT_EQ(size_t(queue.queuedCount()), posted - log.size());
                queue.purgeAsyncMessages();
                ioskit::mainThreadQueue().runPending();
            }
        }
    }
}

// The drain keeps the endpoints it found: one closed by a delivery, or
// closed and deleted between drains, gets nothing more.
TEST_F(AsyncMessageTest, AnEndpointFoundBeforeGetsNothingOnceClosedOrDeleted) {
    static TestEndpoint* s_closing;
    s_closing = new TestEndpoint(queue);
    TestEndpoint* open = new TestEndpoint(queue);
    RecordingMessage::onDeliver = [](int tag) {
        if (tag == 2)
            s_closing->close();
    };
    post(s_closing, 1);
    post(open, 2);
    post(s_closing, 3);
    post(open, 4);
    queue.processASyncMessages(100);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 4}));
    // Deleted: a message still stamped with its id finds nothing.
    const int32_t goneId = s_closing->id();
    manager.reap(&queue);
    EXPECT_EQ(TestEndpoint::destroyed.load(), 1);
    auto* stray = new RecordingMessage(&log, 5);
    stray->id = goneId;
    queue.postAsyncMessage(stray);
    post(open, 6);
    queue.processASyncMessages(100);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 4, 6}));
    EXPECT_EQ(RecordingMessage::deleted.load(), 6);
}

// A handler that purges its player's queue: the messages the drain had
// taken but not delivered go with the rest.
TEST_F(AsyncMessageTest, AHandlerThatPurgesDropsWhatTheDrainHadNotDelivered) {
    static MessageQueue* s_queue;
    s_queue = &queue;
    TestEndpoint* endpoint = new TestEndpoint(queue);
    RecordingMessage::onDeliver = [](int tag) {
        if (tag == 1)
            s_queue->purgeAsyncMessages();
    };
    for (int tag = 1; tag <= 3; ++tag)
        post(endpoint, tag);
    queue.processASyncMessages(100);
    EXPECT_EQ(log, (std::vector<int>{1}));
    EXPECT_EQ(RecordingMessage::deleted.load(), 3);
    EXPECT_EQ(queue.queuedCount(), 0);
    post(endpoint, 4);
    queue.processASyncMessages(100);
    EXPECT_EQ(log, (std::vector<int>{1, 4}));
}

// A delivery that unwinds to the entry scope (or through the drain) still
// deletes its message and ends the drain with draining cleared; the rest
// stays queued for the next drain.
TEST_F(AsyncMessageTest, ADeliveryThatUnwindsLeavesTheRestQueued) {
    TestEndpoint* endpoint = new TestEndpoint(queue);
    RecordingMessage::onDeliver = [](int tag) {
        if (tag == 1)
            throw DeliveryUnwound{};
        if (tag == 2)
            throw 2;
    };
    for (int tag = 1; tag <= 3; ++tag)
        post(endpoint, tag);
    queue.processASyncMessages(100);
    EXPECT_EQ(RecordingMessage::deleted.load(), 1);
    EXPECT_FALSE(queue.isDraining());
    EXPECT_EQ(queue.queuedCount(), 2);
    EXPECT_THROW(queue.processASyncMessages(100), int);
    EXPECT_EQ(RecordingMessage::deleted.load(), 2);
    EXPECT_FALSE(queue.isDraining());
    queue.processASyncMessages(100);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(RecordingMessage::deleted.load(), 3);
}

TEST_F(AsyncMessageTest, APlayerThatMustCloseClosesInsteadOfDelivering) {
    TestEndpoint* endpoint = new TestEndpoint(queue);
    post(endpoint, 1);
    post(endpoint, 2);
    owner.closing = true;
    queue.processASyncMessages(100);
    EXPECT_EQ(owner.closeCalls, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(RecordingMessage::deleted.load(), 1);  // the message it took
    EXPECT_TRUE(queue.isDraining());                 // the player is closing
    EXPECT_EQ(queue.queuedCount(), 1);
}

TEST_F(AsyncMessageTest, AWakeUpForAPlayerThatIsGoneDoesNothing) {
    auto* gone = new MessageQueue(manager, owner);
    TestEndpoint* endpoint = new TestEndpoint(*gone);
    post(endpoint, 1);
    EXPECT_EQ(ioskit::mainThreadQueue().pendingCount(), 1);
    delete gone;
    EXPECT_EQ(RecordingMessage::deleted.load(), 1);
    EXPECT_EQ(MessageQueue::findLive(queue.id()), &queue);
    EXPECT_EQ(ioskit::mainThreadQueue().runPending(), 1);
    EXPECT_TRUE(log.empty());
    endpoint->close();
    endpoint->clearPlayer();
}

TEST_F(AsyncMessageTest, PurgingKeepsOnlyOpenEndpointsOfOtherPlayers) {
    async_testing::TestQueueOwner otherOwner;
    MessageQueue other(manager, otherOwner);
    TestEndpoint* mine = new TestEndpoint(queue);
    TestEndpoint* theirs = new TestEndpoint(other);
    TestEndpoint* theirsClosed = new TestEndpoint(other);
    post(mine, 1);
    theirs->postMessage(new RecordingMessage(&log, 2), &queue);
    theirsClosed->postMessage(new RecordingMessage(&log, 3), &queue);
    theirs->postMessage(new RecordingMessage(&log, 4), &queue);
    theirsClosed->close();
    queue.purgeAsyncMessages();
    EXPECT_EQ(queue.queuedCount(), 2);
    EXPECT_EQ(RecordingMessage::deleted.load(), 2);
    EXPECT_FALSE(queue.isDraining());
    queue.processASyncMessages(100);
    EXPECT_EQ(log, (std::vector<int>{2, 4}));
}

}  // namespace
