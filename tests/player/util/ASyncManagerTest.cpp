#include "player/util/ASyncManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "memory/GC.h"
#include "memory/GCObject.h"
#include "player/util/AsyncStream.h"
#include "platform/ios/system/ThreadEvent.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/player/util/AsyncMessageTestSupport.h"

namespace {

using async_testing::AsyncMessageTest;
using async_testing::RecordingMessage;
using async_testing::TestEndpoint;

TEST_F(AsyncMessageTest, EndpointIdsFollowEachOtherAndAreNeverReused) {
    TestEndpoint* first = new TestEndpoint(queue);
    TestEndpoint* second = new TestEndpoint(manager);
    EXPECT_EQ(second->id(), first->id() + 1);
    EXPECT_TRUE(first->hasPlayer());
    EXPECT_FALSE(second->hasPlayer());
    const int32_t firstId = first->id();
    first->close();
    manager.reap(nullptr);
    EXPECT_EQ(TestEndpoint::destroyed.load(), 1);
    EXPECT_EQ(manager.findClosed(firstId), nullptr);
    TestEndpoint* third = new TestEndpoint(queue);
    EXPECT_EQ(third->id(), second->id() + 1);
}

TEST_F(AsyncMessageTest, FindClosedNeverAnswersAnOpenEndpoint) {
    TestEndpoint* endpoint = new TestEndpoint(queue);
    EXPECT_EQ(manager.findOpen(endpoint->id()), endpoint);
    EXPECT_EQ(manager.findClosed(endpoint->id()), nullptr);
    endpoint->close();
    EXPECT_EQ(endpoint->closes.load(), 1);
    EXPECT_EQ(manager.findOpen(endpoint->id()), nullptr);
    EXPECT_EQ(manager.findClosed(endpoint->id()), endpoint);
}

TEST_F(AsyncMessageTest, PostIfRegisteredDeletesMessagesForUnknownIds) {
    TestEndpoint* endpoint = new TestEndpoint(queue);
    NetworkASync::postIfRegistered(new RecordingMessage(&log, 1), queue, endpoint->id());
    NetworkASync::postIfRegistered(new RecordingMessage(&log, 2), queue, endpoint->id() + 100);
    EXPECT_EQ(RecordingMessage::deleted.load(), 1);
    queue.processASyncMessages(100);
    EXPECT_EQ(log, (std::vector<int>{1}));
}

TEST_F(AsyncMessageTest, ReapKeepsBusyEndpointsAndOtherPlayers) {
    async_testing::TestQueueOwner otherOwner;
    MessageQueue other(manager, otherOwner);
    TestEndpoint* busy = new TestEndpoint(queue);
    TestEndpoint* theirs = new TestEndpoint(other);
    TestEndpoint* done = new TestEndpoint(queue);
    busy->setIdle(false);
    busy->close();
    theirs->close();
    done->close();
    manager.reap(&queue);
    EXPECT_EQ(TestEndpoint::destroyed.load(), 1);
    EXPECT_EQ(manager.findClosed(busy->id()), busy);
    EXPECT_EQ(manager.findClosed(theirs->id()), theirs);
    busy->setIdle(true);
    manager.reap(nullptr);
    EXPECT_EQ(TestEndpoint::destroyed.load(), 3);
}

TEST_F(AsyncMessageTest, ShuttingDownAnIdlePlayerClosesAndReapsItsEndpoints) {
    TestEndpoint* first = new TestEndpoint(queue);
    TestEndpoint* second = new TestEndpoint(queue);
    TestEndpoint* unrelated = new TestEndpoint(manager);
    post(first, 1);
    manager.shutdownPlayer(&queue);
    EXPECT_EQ(RecordingMessage::deleted.load(), 1);  // purged
    EXPECT_EQ(TestEndpoint::destroyed.load(), 2);
    EXPECT_EQ(manager.findOpen(unrelated->id()), unrelated);
    EXPECT_EQ(getMillisecondsSinceStart(), 0);
    (void)second;
}

// The worker of a socket ignores the stop request; the shutdown waits 60 s of
// virtual time for it, looking every 20 ms, and returns with the endpoint
// closed, detached from the player and kept until its worker ends.
TEST_F(AsyncMessageTest, ShuttingDownAPlayerWhoseWorkerIgnoresItsStopWaitsSixtySeconds) {
    TestEndpoint* socket = new TestEndpoint(queue);
    ThreadEvent release(nullptr);
    ThreadEvent started(nullptr);
    socket->setIdle(false);
    std::thread worker([&] {
        started.signal();
        release.wait(ThreadEvent::kWaitForever);
        socket->setIdle(true);
    });
    started.wait(ThreadEvent::kWaitForever);
    clock.setSleepsAdvanceTime(true);
    manager.shutdownPlayer(&queue);
    EXPECT_EQ(getMillisecondsSinceStart(), 60000);
    EXPECT_EQ(socket->stopRequests, 1);
    EXPECT_EQ(socket->stopWaits, 3000);
    EXPECT_EQ(socket->lastRemaining, 20);
    EXPECT_EQ(socket->closes.load(), 1);
    EXPECT_TRUE(socket->isClosed());
    EXPECT_EQ(socket->player(), nullptr);
    EXPECT_EQ(TestEndpoint::destroyed.load(), 0);
    release.signal();
    worker.join();
    manager.reap(nullptr);
    EXPECT_EQ(TestEndpoint::destroyed.load(), 1);
}

// While a player shuts down, workers keep registering endpoints and posting.
TEST_F(AsyncMessageTest, ShutdownWalksTheEndpointsWhileWorkersRegister) {
    TestEndpoint* socket = new TestEndpoint(queue);
    const int32_t socketId = socket->id();
    socket->setIdle(false);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load()) {
            TestEndpoint* fresh = new TestEndpoint(manager);
            fresh->postMessage(new RecordingMessage(&log, 0), nullptr);
            fresh->close();
        }
        socket->setIdle(true);
    });
    std::thread releaser([&] {
        while (getMillisecondsSinceStart() < 1000)
            std::this_thread::yield();
        stop = true;
    });
    clock.setSleepsAdvanceTime(true);
    manager.shutdownPlayer(&queue);
    releaser.join();
    worker.join();
    // Closed, and reaped already when its worker ended within the wait.
    EXPECT_EQ(manager.findOpen(socketId), nullptr);
    EXPECT_GE(getMillisecondsSinceStart(), 1000);
}

// A stream provider whose endpoint loads into a movie.
class TestStream : public AsyncStream, public AsyncStreamProvider {
public:
    explicit TestStream(ScriptPlayer* target) : m_target(target) {}
    ScriptPlayer* targetPlayer() override { return m_target; }
    bool isFinished() override { return finished; }
    void cancel() override { ++cancels; }
    AsyncStream* stream() override { return this; }
    void playerStopping(int) override { ++stoppings; }

    bool finished = false;
    int cancels = 0;
    int stoppings = 0;

private:
    ScriptPlayer* m_target;
};

class StreamEndpoint : public TestEndpoint, public AsyncRequest {
public:
    StreamEndpoint(MessageQueue& player, TestStream* provider) : TestEndpoint(player), m_provider(provider) {}
    AsyncStreamProvider* streamProvider() override { return m_provider; }
    AsyncRequest* requestObject() override { return this; }
    void abort(int reason, int flags) override {
        EXPECT_EQ(reason, 0);
        EXPECT_EQ(flags, 0);
        ++aborts;
    }
    int aborts = 0;

private:
    TestStream* m_provider;
};

ScriptPlayer* movieAt(int* address) {
    return reinterpret_cast<ScriptPlayer*>(address);
}

TEST_F(AsyncMessageTest, StreamsOfAMovieAndAPlayerAreCancelled) {
    int movies[2];
    TestStream intoFirst(movieAt(&movies[0]));
    TestStream intoSecond(movieAt(&movies[1]));
    StreamEndpoint* first = new StreamEndpoint(queue, &intoFirst);
    StreamEndpoint* second = new StreamEndpoint(queue, &intoSecond);
    manager.cancelForMovie(movieAt(&movies[0]), 0);
    EXPECT_EQ(intoFirst.cancels, 1);
    EXPECT_EQ(intoSecond.cancels, 0);
    intoSecond.finished = true;
    manager.stopStreamsForPlayer(&queue);
    EXPECT_EQ(intoFirst.cancels, 2);
    EXPECT_EQ(intoSecond.cancels, 0);
    owner.stopped = true;
    first->setIdle(false);
    manager.reap(&queue);
    EXPECT_EQ(intoFirst.stoppings, 1);
    first->setIdle(true);
    (void)second;
}

class ScriptPlayerReferenceTest : public TXgc::testing::GCTest {};

// The endpoint's movie is a weak reference: a collected movie reads as null,
// and mode 1 then matches nothing.
TEST_F(ScriptPlayerReferenceTest, TheEndpointsMovieIsHeldWeakly) {
    EXPECT_TRUE(TXgc::testing::runWithGC([](TXgc::GC& gc) {
        ASyncManager manager;
        async_testing::TestQueueOwner owner;
        MessageQueue queue(manager, owner);
        StreamEndpoint* endpoint = new StreamEndpoint(queue, nullptr);
        TXgc::testing::TestRoot<1> root(&gc);
        root.slots[0] = new (&gc, TXgc::gcFlagFinalize) TXgc::testing::Finalized();
        ScriptPlayer* movie = static_cast<ScriptPlayer*>(root.slots[0]);
        endpoint->setScriptPlayer(movie);
        gc.collect(false);
        EXPECT_EQ(endpoint->scriptPlayer(), movie);
        manager.cancelForMovie(movie, 1);
        EXPECT_EQ(endpoint->aborts, 1);
        root.slots[0] = nullptr;
        movie = nullptr;
        TXgc::testing::scrubStack();
        gc.collect(false);
        EXPECT_EQ(endpoint->scriptPlayer(), nullptr);
        endpoint->close();
        manager.reap(nullptr);
    }));
}

}  // namespace
