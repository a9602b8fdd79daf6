// WorkerJobs: work a main-thread object hands to threads of their own so
// that the main thread never blocks on the network: each job runs on its
// thread and answers with a task, which runs on the main queue while the
// owner still exists. The owner's end asks every job to stop and waits for
// their threads.
//
// The owner lives on the main thread; the jobs see only what they were given
// and their stop flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace ioskit {

class WorkerJobs {
public:
    // Runs on the job's thread; answers the task to run on the main queue
    // (empty: none).
    using Work = std::function<std::function<void()>(const std::atomic<bool>& stopped)>;

    WorkerJobs();
    ~WorkerJobs();
    WorkerJobs(const WorkerJobs&) = delete;
    WorkerJobs& operator=(const WorkerJobs&) = delete;

    void start(Work work);
    // Asks every running job to stop; their tasks still come.
    void stopAll();

private:
    struct Job {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> stopped;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    // Joins the threads whose work has ended.
    void reap();

    std::vector<Job> m_jobs;
    // Released at the owner's end: queued tasks then do nothing.
    std::shared_ptr<bool> m_alive;
};

// Jobs whose task has not run yet, in the whole process: tests turn the main
// queue until none is left.
int32_t workerJobsInFlight();

}  // namespace ioskit
