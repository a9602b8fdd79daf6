// BackgroundThread and BackgroundThreadManager: the pool of threads that
// heavy per-frame work is split across. The platform globals own one pool,
// a thread per processor and at most 16, made at start-up; a caller on the
// main thread claims idle threads, starts a job on each, does a share of
// the work itself and waits for every claimed thread to become idle again.
// With a single processor the pool is disabled and callers do all the work.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ios/system/TSafeThread.h"

class ThreadEvent;
struct vmpi_spin_lock_t;

class BackgroundThread {
public:
    // Job kinds; the data of each is its caller's record. A kind the
    // thread does not know only reports done.
    // The renderer's band, filter and cached-surface shares all come as a
    // CallbackJob, so one kind serves them.
    enum JobKind : int32_t {
        kNoJob = 0,
        kRasterizeBand = 1,  // data: a CallbackJob that paints one share
        kGrid = 10,          // data: a GridJob
    };
    // A job that runs a function of its caller's on its argument.
    struct CallbackJob {
        void (*run)(void* argument);
        void* argument;
    };
    // A function called once per cell of a grid, row by row, as block
    // encoders walk an image: each cell reads `sourceStride` 8-byte units
    // on from the last and writes the next 16 bytes of its row; a row's
    // first cell lies `destinationRow` 4-byte units after the previous
    // row's. The cell gets its destination, destinationRow and its source.
    struct GridJob {
        int32_t rows;
        int32_t columns;
        int32_t sourceStride;
        const uint8_t* source;
        uint8_t* destination;
        int32_t destinationRow;
        void (*cell)(uint8_t* destination, int32_t destinationRow, const uint8_t* source);
    };
    // Runs the grid on the calling thread (a share the caller keeps); rows
    // or columns below 1 do nothing.
    static void runGrid(const GridJob& job);
    static constexpr int32_t kThreadKind = 98;
    static constexpr uint32_t kWaitSliceMilliseconds = 100;

    BackgroundThread();
    // Stops the thread, waiting up to 2 seconds for it.
    ~BackgroundThread();
    BackgroundThread(const BackgroundThread&) = delete;
    BackgroundThread& operator=(const BackgroundThread&) = delete;

    // Gives a claimed thread its job.
    void startJob(int32_t kind, void* data);
    // Returns once the job has run (or the thread has ended) and makes the
    // thread available to claims again.
    void waitUntilIdle();

    bool isRunning() { return m_thread.isRunning(); }

private:
    friend class BackgroundThreadManager;

    static void threadBody(void* self);
    void runJob();

    int32_t m_jobKind = kNoJob;
    void* m_jobData = nullptr;
    TSafeThread m_thread{kThreadKind};
    std::atomic<bool> m_stopping{false};
    ThreadEvent* m_workEvent;
    ThreadEvent* m_doneEvent;
    std::atomic<bool> m_busy{false};      // from the claim until the job has run
    std::atomic<bool> m_available{true};  // claims take it, under the globals' lock
};

class BackgroundThreadManager {
public:
    static constexpr int kMaxThreads = 16;

    // A thread per processor (getProcessorCount in the platform globals),
    // at most 16; disabled below 2 processors. globalsLock is the platform globals' spin lock, which
    // serialises claims.
    explicit BackgroundThreadManager(vmpi_spin_lock_t& globalsLock, int processorCount);
    ~BackgroundThreadManager();
    BackgroundThreadManager(const BackgroundThreadManager&) = delete;
    BackgroundThreadManager& operator=(const BackgroundThreadManager&) = delete;

    // Claims up to `wanted` idle threads among the first count − 1 (all of
    // them with allowLast) into `out`; without `out` only counts the
    // threads that could be claimed. Answers the number.
    int acquireIdleThreads(int wanted, BackgroundThread** out, bool allowLast);

    bool isDisabled() const { return m_disabled; }
    int threadCount() const { return m_count; }
    // The processors the pool was made for.
    int processorCount() const { return m_processors; }

private:
    int m_processors;
    bool m_disabled = true;
    BackgroundThread* m_threads[kMaxThreads] = {};
    int m_count = 0;
    vmpi_spin_lock_t& m_globalsLock;
};
