#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <cmath>
#include <string>
#include <chrono>
#include <thread>

#include "memory/VMPI.h"
#include "tests/RealTimeWait.h"

namespace {

TEST(VMPITime, CurrentTimeHasNoFraction) {
    const double now = vmpiCurrentTimeMillisDouble();
    EXPECT_EQ(now, double(int64_t(now)));
    EXPECT_NEAR(now, double(vmpiCurrentTimeMillis()), 1000.0);
}

TEST(VMPITime, TicksAreMonotonic) {
    const uint64_t a = vmpiTicks();
    const uint64_t b = vmpiTicks();
    EXPECT_LE(a, b);
    EXPECT_EQ(vmpiTicksPerSecond(), 1000000000u);
}

TEST(VMPITime, LocalTimeOffsetIsTheZonesOwnAtEachInstant) {
    const char* saved = getenv("TZ");
    const std::string savedZone = saved != nullptr ? saved : "";
    const struct {
        const char* zone;
        double instant;
        double offset;
    } cases[] = {
        {"UTC", 0.0, 0.0},
        // Half-hour zone: 2021-01-01 and 2021-07-01 at 00:00Z.
        {"Australia/Adelaide", 1609459200000.0, 37800000.0},
        {"Australia/Adelaide", 1625097600000.0, 34200000.0},
        // Half-hour daylight saving.
        {"Australia/Lord_Howe", 1609459200000.0, 39600000.0},
        {"Australia/Lord_Howe", 1625097600000.0, 37800000.0},
        // Winter is the shifted time here (a negative shift).
        {"Europe/Dublin", 1609459200000.0, 0.0},
        {"Europe/Dublin", 1625097600000.0, 3600000.0},
        // Past 2038 (2040-07-01T16:00Z), and a second before 1970.
        {"America/New_York", 2224771200000.0, -14400000.0},
        {"America/New_York", -1000.0, -18000000.0},
        // No instant, or none a date can hold.
        {"America/New_York", NAN, 0.0},
        {"America/New_York", 1e300, 0.0},
    };
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(vmpiLocalTimeOffset(c.instant), c.offset) << c.zone << " " << c.instant;
    }
    if (saved != nullptr)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

bool isMapped(void* address) {
    unsigned char vec = 0;
    return mincore(address, vmpiPageSize(), &vec) == 0;
}

TEST(VMPIMemory, ReserveCommitDecommitRelease) {
    const size_t size = 16 * vmpiPageSize();
    auto* base = static_cast<char*>(vmpiReserveRegion(nullptr, size));
    ASSERT_NE(base, nullptr);
    ASSERT_TRUE(vmpiCommitRegion(base, 4 * vmpiPageSize()));
    base[0] = 42;
    base[4 * vmpiPageSize() - 1] = 7;
    ASSERT_TRUE(vmpiDecommitRegion(base, 4 * vmpiPageSize()));
    ASSERT_TRUE(vmpiCommitRegion(base, 4 * vmpiPageSize()));
    EXPECT_EQ(base[0], 0) << "decommitted pages come back zeroed";
    EXPECT_TRUE(isMapped(base + 8 * vmpiPageSize())) << "the reservation stays";
    ASSERT_TRUE(vmpiReleaseRegion(base, size));
    EXPECT_FALSE(isMapped(base));
}

TEST(VMPIMemory, HintThatCannotBeHonouredLeavesNothingMapped) {
    const size_t size = 4 * vmpiPageSize();
    void* taken = vmpiReserveRegion(nullptr, size);
    ASSERT_NE(taken, nullptr);
    // The hint is occupied, so the kernel places the mapping elsewhere.
    EXPECT_EQ(vmpiReserveRegion(taken, size), nullptr);
    ASSERT_TRUE(vmpiReleaseRegion(taken, size));
    // A hint at a free address is honoured exactly.
    void* again = vmpiReserveRegion(taken, size);
    EXPECT_EQ(again, taken);
    if (again)
        vmpiReleaseRegion(again, size);
}

TEST(VMPIMemory, PageSizeAndQueries) {
    EXPECT_EQ(vmpiPageSize() % 4096, 0u);
    void* p = vmpiAllocPageAligned(3 * vmpiPageSize());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(uintptr_t(p) % vmpiPageSize(), 0u);
    vmpiFreePageAligned(p);
    EXPECT_GT(vmpiPrivateBytes(), 0u);
    int local = 0;
    EXPECT_GT(vmpiThreadStackBase(), uintptr_t(&local));
}

TEST(VMPIThreads, TimedWaitReportsTimeoutAndSignal) {
    vmpi_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    vmpi_condvar_t cond = PTHREAD_COND_INITIALIZER;
    pthread_mutex_lock(&mutex);
    EXPECT_TRUE(vmpiConditionTimedWait(&cond, &mutex, 20));
    pthread_mutex_unlock(&mutex);

    bool ready = false;
    std::thread signaller([&] {
        pthread_mutex_lock(&mutex);
        ready = true;
        vmpiConditionSignal(&cond);
        pthread_mutex_unlock(&mutex);
    });
    pthread_mutex_lock(&mutex);
    bool timedOut = false;
    while (!ready && !timedOut)
        timedOut = vmpiConditionTimedWait(&cond, &mutex, 1500);
    pthread_mutex_unlock(&mutex);
    signaller.join();
    EXPECT_FALSE(timedOut);
}

TEST(VMPIThreads, ThreadKeysAndSpinLock) {
    vmpi_thread_key_t key;
    ASSERT_TRUE(vmpiCreateThreadKey(&key));
    int value = 0;
    vmpiSetThreadLocal(key, &value);
    void* seenOnOtherThread = &value;
    std::thread([&] { seenOnOtherThread = vmpiGetThreadLocal(key); }).join();
    EXPECT_EQ(vmpiGetThreadLocal(key), &value);
    EXPECT_EQ(seenOnOtherThread, nullptr);
    vmpiDeleteThreadKey(key);

    vmpi_spin_lock_t lock;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                VmpiSpinLockHolder hold(&lock);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
    EXPECT_TRUE(vmpiSpinLockTryAcquire(&lock));
    EXPECT_FALSE(vmpiSpinLockTryAcquire(&lock));
    vmpiSpinLockRelease(&lock);
}

struct CountingCallback : VmpiIntervalTimerCallback {
    std::atomic<int> ticks{0};
    std::atomic<bool> stopped{false};
    std::atomic<bool> calledAfterStop{false};
    void onIntervalTick() override {
        if (stopped.load())
            calledAfterStop = true;
        ticks.fetch_add(1);
    }
};

TEST(VMPIIntervalTimer, NeverCallsBackAfterStopReturns) {
    for (int round = 0; round < 20; ++round) {
        CountingCallback callback;
        VmpiIntervalTimer* timer = vmpiStartIntervalTimer(200, &callback);
        ASSERT_NE(timer, nullptr);
        for (RealTimeWait wait(std::chrono::microseconds(1)); wait.next() && callback.ticks.load() < 2;) {
        }
        EXPECT_GE(callback.ticks.load(), 2);
        vmpiStopIntervalTimer(timer);
        callback.stopped = true;
        const int ticksAtStop = callback.ticks.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(callback.ticks.load(), ticksAtStop);
        EXPECT_FALSE(callback.calledAfterStop.load());
    }
}

std::string g_logged;
void captureLog(const char* text) {
    g_logged += text;
}

TEST(VMPIMisc, LogGoesToHookOrStdout) {
    vmpiSetLogHook(captureLog);
    vmpiLog("hello %s\n");
    vmpiSetLogHook(nullptr);
    EXPECT_EQ(g_logged, "hello %s\n") << "the text is not a format";
    testing::internal::CaptureStdout();
    vmpiLog("to stdout");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout");
    setenv("TXGC_VMPI_TEST", "1", 1);
    EXPECT_STREQ(vmpiGetEnv("TXGC_VMPI_TEST"), "1");
    EXPECT_EQ(vmpiGetEnv("TXGC_VMPI_TEST_UNSET"), nullptr);
}

struct SpillProbe {
    uintptr_t stackPointer = 0;
    uintptr_t callerLocal = 0;
};

void recordStackPointer(void* sp, void* arg) {
    static_cast<SpillProbe*>(arg)->stackPointer = uintptr_t(sp);
}

TEST(VMPIMisc, RegisterSpillPassesAlignedStackPointerBelowCaller) {
    SpillProbe probe;
    int local = 0;
    probe.callerLocal = uintptr_t(&local);
    vmpiCallWithRegistersSpilled(recordStackPointer, &probe);
    EXPECT_EQ(probe.stackPointer % 8, 0u);
    EXPECT_LT(probe.stackPointer, probe.callerLocal);
}

}  // namespace
