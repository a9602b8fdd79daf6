// The main thread's task queue: any thread posts a task, the main thread runs
// the queued tasks when it turns the queue (the run loop does it on every
// turn; tests turn it by hand). Tasks are plain callables: they must not hold
// collected pointers, which the collector would not see there.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/ioskit/TimedCondition.h"

namespace ioskit {

class MainThreadQueue {
public:
    MainThreadQueue() = default;
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // From any thread.
    void post(std::function<void()> task);
    // On the main thread: runs the tasks queued before the call, in the order
    // they were posted; tasks they post wait for the next turn. Answers the
    // number of tasks run.
    int runPending();
    int pendingCount() const;
    // On the main thread: returns once a task is queued or the installed
    // clock reaches the deadline, so that a worker's answer runs as it comes
    // rather than at the next timer or refresh.
    void waitForTaskUntil(uint64_t deadlineMicroseconds);

private:
    mutable pthread_mutex_t m_lock = PTHREAD_MUTEX_INITIALIZER;
    std::deque<std::function<void()>> m_tasks;
    TimedCondition m_posted{&m_lock};
};

// The process's main-thread queue.
MainThreadQueue& mainThreadQueue();

}  // namespace ioskit
