// RenderThreadPool: the background threads that paint bands of a large
// paint pass beside the calling thread. The calling thread claims idle
// threads, starts one job on each, does its own share and waits for each
// claimed thread to become idle again.
#pragma once

class RenderThreadPool {
public:
    using Job = void (*)(void* data);

    virtual ~RenderThreadPool() = default;

    // The processors the work is spread over (at least 1).
    virtual int processorCount() const = 0;
    // Claims up to `wanted` idle threads, numbered 0 .. answer − 1 until the
    // caller has waited for them.
    virtual int acquireIdleThreads(int wanted) = 0;
    // How many threads acquireIdleThreads could claim now, claiming none.
    virtual int countIdleThreads() = 0;
    // Runs job(data) on claimed thread `thread`.
    virtual void startJob(int thread, Job job, void* data) = 0;
    // Returns once the thread's job has run; the thread is idle again.
    virtual void waitUntilIdle(int thread) = 0;
};
