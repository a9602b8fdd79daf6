#include "platform/ioskit/WorkerJobs.h"

#include "platform/ioskit/MainThreadQueue.h"

namespace ioskit {

namespace {

std::atomic<int32_t>& inFlight() {
    static std::atomic<int32_t> count{0};
    return count;
}

}  // namespace

int32_t workerJobsInFlight() {
    return inFlight().load();
}

WorkerJobs::WorkerJobs() : m_alive(std::make_shared<bool>(true)) {}

WorkerJobs::~WorkerJobs() {
    m_alive.reset();
    stopAll();
    for (Job& job : m_jobs)
        job.thread.join();
}

void WorkerJobs::start(Work work) {
    reap();
    Job job{{}, std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false)};
    inFlight()++;
    std::weak_ptr<bool> alive = m_alive;
    job.thread = std::thread([work = std::move(work), stopped = job.stopped, finished = job.finished, alive] {
        std::function<void()> then = work(*stopped);
        // The count drops once the task ran or was dropped, on the main
        // thread, where the owner's end is also decided.
        mainThreadQueue().post([then = std::move(then), alive] {
            if (!alive.expired() && then)
                then();
            inFlight()--;
        });
        finished->store(true);
    });
    m_jobs.push_back(std::move(job));
}

void WorkerJobs::stopAll() {
    for (Job& job : m_jobs)
        job.stopped->store(true);
}

void WorkerJobs::reap() {
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        if (it->finished->load()) {
            it->thread.join();
            it = m_jobs.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ioskit
