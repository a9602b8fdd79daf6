// The pieces of the asynchronous-message tests: a player-side owner of a
// message queue, endpoints and messages that record what happens to them,
// and a fixture with a manager, a queue and a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/MainThreadQueue.h"
#include "platform/ioskit/VirtualClock.h"
#include "player/util/ASyncManager.h"
#include "player/util/MessageQueue.h"
#include "player/util/MessageQueueOwner.h"
#include "player/util/NetworkASync.h"
#include "player/util/NetworkASyncMessage.h"

namespace async_testing {

// What a scope throws to stand for a script error or an abort that unwinds a
// delivery to the entry guard.
struct DeliveryUnwound {};

class TestQueueOwner : public MessageQueueOwner {
public:
    bool isInFrameStep() const override { return inFrameStep; }
    bool mustClose() override { return closing; }
    void closeGuarded() override { ++closeCalls; }
    // The entry guard's part: a delivery that unwinds ends at the scope.
    bool runInEntryScope(void (*delivery)(void*), void* context) override {
        ++entries;
        try {
            delivery(context);
            return true;
        } catch (const DeliveryUnwound&) {
            return false;
        }
    }
    bool isStoppedOrTornDown() const override { return stopped; }

    bool inFrameStep = false;
    bool closing = false;
    bool stopped = false;
    int closeCalls = 0;
    int entries = 0;
};

class TestEndpoint : public NetworkASync {
public:
    using NetworkASync::NetworkASync;
    ~TestEndpoint() override { ++destroyed; }
    void onClose() override { ++closes; }
    void requestStop() override { ++stopRequests; }
    void waitForStop(int32_t remaining, int32_t total) override {
        ++stopWaits;
        lastRemaining = remaining;
        EXPECT_EQ(total, 60000);
    }

    static inline std::atomic<int> destroyed{0};
    std::atomic<int> closes{0};
    int stopRequests = 0;
    int stopWaits = 0;
    int32_t lastRemaining = -1;
};

// A message that appends its tag to a log when delivered and counts its
// deletion; a hook runs inside the delivery.
class RecordingMessage : public NetworkASyncMessageImpl {
public:
    RecordingMessage(std::vector<int>* log, int tag) : m_log(log), m_tag(tag) {}
    ~RecordingMessage() override { ++deleted; }
    void deliver(NetworkASync* endpoint) override {
        m_log->push_back(m_tag);
        lastEndpoint = endpoint;
        if (onDeliver)
            onDeliver(m_tag);
    }

    static inline std::atomic<int> deleted{0};
    static inline NetworkASync* lastEndpoint = nullptr;
    static inline void (*onDeliver)(int tag) = nullptr;

private:
    std::vector<int>* m_log;
    int m_tag;
};

class AsyncMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousClock = ioskit::installClock(&clock);
        ioskit::mainThreadQueue().runPending();
        RecordingMessage::deleted = 0;
        RecordingMessage::onDeliver = nullptr;
        TestEndpoint::destroyed = 0;
    }
    void TearDown() override {
        manager.closeAll();
        manager.reap(nullptr);
        ioskit::mainThreadQueue().runPending();
        RecordingMessage::onDeliver = nullptr;
        ioskit::installClock(m_previousClock);
    }

    void post(TestEndpoint* endpoint, int tag) { endpoint->postMessage(new RecordingMessage(&log, tag)); }

    ioskit::VirtualClock clock{getStartupTimestamp()};
    ASyncManager manager;
    TestQueueOwner owner;
    MessageQueue queue{manager, owner};
    std::vector<int> log;

private:
    ioskit::Clock* m_previousClock = nullptr;
};

}  // namespace async_testing
