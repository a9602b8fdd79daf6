// The isolate registry: state transitions, isolate threads, the abort of
// all isolates, and the safepoint scope of script execution.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/threads/Isolate.h"
#include "vm/threads/ScriptSafepointScope.h"
#include "vm/threads/ThreadKeys.h"
#include "vm/threads/WorkerRegistry.h"

namespace Nerith {
namespace {

using testing::CoreTest;
using testing::TestCore;

// Counts the embedder's operations.
class RecordingIsolate final : public Isolate {
public:
    using Isolate::Isolate;
    void stop() override { stops.fetch_add(1); }
    void wake() override {
        wakes.fetch_add(1);
        Isolate::wake();
    }
    void stateChanged(IsolateState state) override { lastReported.store(state); }
    void run() override { runs.fetch_add(1); }

    std::atomic<int> stops{0};
    std::atomic<int> wakes{0};
    std::atomic<int> runs{0};
    std::atomic<int32_t> lastReported{0};
};

using IsolateRef = TXgc::FixedHeapRef<RecordingIsolate>;
using RegistryRef = TXgc::FixedHeapRef<WorkerRegistry>;

struct RegistryTransitionCase {
    IsolateState from;
    IsolateState to;
    bool terminated;
    bool failed;
    int stops;
    int32_t activeAfter;
};

TEST(WorkerRegistry, StateTransitionsMarkTheIsolateAndCountActiveOnes) {
    const RegistryTransitionCase cases[] = {
        {kIsolateRunning, kIsolateFinishing, true, false, 1, 1},
        {kIsolateFinishing, kIsolateFinishing, false, false, 0, 1},
        {kIsolateFinishing, kIsolateTerminated, true, false, 0, 0},
        {kIsolateRunning, kIsolateException, true, false, 1, 0},
        {kIsolateCanStart, kIsolateFailed, false, true, 0, 0},
        {kIsolateStarting, kIsolateRunning, false, false, 0, 1},
    };
    for (const RegistryTransitionCase& c : cases) {
        RegistryRef registry(new WorkerRegistry(1));
        IsolateRef isolate(new RecordingIsolate(2, registry.get(), nullptr));
        registry->addIsolate(isolate.get());
        isolate->storeState(c.from);
        registry->stateTransition(isolate.get(), c.to);
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        EXPECT_EQ(c.to, registry->queryState(isolate.get()));
        EXPECT_EQ(c.to, isolate->lastReported.load());
        EXPECT_EQ(c.terminated, isolate->terminated());
        EXPECT_EQ(c.failed, isolate->failed());
        EXPECT_EQ(c.stops, isolate->stops.load());
        EXPECT_EQ(c.activeAfter, registry->activeCount());
    }
}

TEST(WorkerRegistry, AnIsolateThreadRunsTheIsolatesWork) {
    RegistryRef registry(new WorkerRegistry(1));
    IsolateRef isolate(new RecordingIsolate(2, registry.get(), nullptr));
    registry->addIsolate(isolate.get());
    ASSERT_TRUE(registry->spawnIsolateThread(isolate.get()));
    EXPECT_EQ(kIsolateCanStart, registry->queryState(isolate.get()));
    EXPECT_TRUE(registry->hasIsolateThread(2));
    EXPECT_FALSE(registry->isPrimordialIsolate(isolate.get()));
    registry.reset();  // waits for the thread
    EXPECT_EQ(1, isolate->runs.load());
}

TEST(WorkerRegistry, AFailedThreadStartLeavesTheIsolateFailed) {
    RegistryRef registry(new WorkerRegistry(1));
    IsolateRef isolate(new RecordingIsolate(2, registry.get(), nullptr));
    registry->addIsolate(isolate.get());
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, size_t(1) << 46));
    EXPECT_FALSE(registry->spawnIsolateThread(isolate.get(), &attributes));
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(kIsolateFailed, registry->queryState(isolate.get()));
    EXPECT_TRUE(isolate->failed());
    EXPECT_FALSE(registry->hasIsolateThread(2));
    EXPECT_EQ(0, registry->activeCount());
    // The test's reference and the registry's: the thread gave its own back.
    EXPECT_EQ(2, isolate->refCount());
}

class WorkerRegistryCoreTest : public CoreTest {};

TEST_F(WorkerRegistryCoreTest, AbortingAllEndsNewIsolatesAndInterruptsRunningOnes) {
    run([](TestCore& core) {
        RegistryRef registry(new WorkerRegistry(1));
        IsolateRef fresh(new RecordingIsolate(2, registry.get(), nullptr));
        IsolateRef running(new RecordingIsolate(3, registry.get(), &core));
        IsolateRef ended(new RecordingIsolate(4, registry.get(), nullptr));
        for (RecordingIsolate* isolate : {fresh.get(), running.get(), ended.get()})
            registry->addIsolate(isolate);
        running->storeState(kIsolateRunning);
        registry->stateTransition(ended.get(), kIsolateTerminated);
        ASSERT_EQ(2, registry->activeCount());

        SafepointScope scope(registry->safepointCoordinator());
        registry->abortAllAndDetachThread();
        EXPECT_TRUE(registry->abortRequested());
        EXPECT_EQ(kIsolateTerminated, fresh->state());
        EXPECT_EQ(kIsolateFinishing, running->state());
        EXPECT_TRUE(running->terminated());
        EXPECT_EQ(kTerminationInterrupt, core.pendingInterrupt());
        EXPECT_EQ(1, running->stops.load());
        EXPECT_EQ(1, registry->activeCount());
        for (RecordingIsolate* isolate : {fresh.get(), running.get(), ended.get()})
            EXPECT_EQ(1, isolate->wakes.load());
        EXPECT_EQ(nullptr, currentSafepointRecord());
        core.clearPendingInterrupt();
    });
}

TEST(WorkerRegistry, AbortingAnEmptyRegistryOnlySetsTheFlagAndDetaches) {
    RegistryRef registry(new WorkerRegistry(1));
    SafepointScope scope(registry->safepointCoordinator());
    registry->abortAllAndDetachThread();
    EXPECT_TRUE(registry->abortRequested());
    EXPECT_EQ(nullptr, currentSafepointRecord());
    EXPECT_EQ(0, registry->activeCount());
}

TEST_F(WorkerRegistryCoreTest, ScriptScopeRegistersOnlyACoreThatHasAnIsolate) {
    run([](TestCore& core) {
        {
            ScriptSafepointScope scope(&core);
            EXPECT_EQ(nullptr, currentSafepointRecord());
        }
        RegistryRef registry(new WorkerRegistry(1));
        IsolateRef isolate(new RecordingIsolate(1, registry.get(), &core));
        core.setIsolate(isolate.get());
        {
            ScriptSafepointScope scope(&core);
            SafepointRecord* record = currentSafepointRecord();
            ASSERT_NE(nullptr, record);
            EXPECT_EQ(core.pendingInterruptWord(), record->status);
            EXPECT_TRUE(registry->isPrimordialIsolate(isolate.get()));
        }
        EXPECT_EQ(nullptr, currentSafepointRecord());
        core.setIsolate(nullptr);
    });
}

TEST_F(WorkerRegistryCoreTest, TheCoresInterruptCheckParksForASafepointRequest) {
    run([](TestCore& core) {
        RegistryRef registry(new WorkerRegistry(1));
        IsolateRef isolate(new RecordingIsolate(1, registry.get(), &core));
        core.setIsolate(isolate.get());
        {
            ScriptSafepointScope scope(&core);
            std::atomic<bool> ran{false};
            std::thread requester([&] { registry->requestSafepointTask([&] { ran.store(true); }); });
            while (!ran.load())
                core.takeInterrupt(nullptr, true);
            requester.join();
        }
        EXPECT_TRUE(core.interrupts.empty());
        EXPECT_EQ(kNoInterrupt, core.pendingInterrupt());
        core.setIsolate(nullptr);
    });
}

}  // namespace
}  // namespace Nerith
