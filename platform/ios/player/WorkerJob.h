// WorkerJob: one piece of work for a WorkerJobQueue, run on the queue's
// worker thread and reported back to the main thread when it has finished.
#pragma once

class WorkerRunContext;

class WorkerJob {
public:
    virtual ~WorkerJob() = default;
    // On the worker thread, outside the queue's lock.
    virtual void run(WorkerRunContext& context) = 0;
    // The queue is shutting down: a job that runs should end soon; a queued
    // one is deleted next.
    virtual void cancel() = 0;
    // On the main thread, once the finished job's report arrives.
    virtual void complete() {}

    WorkerJob* next = nullptr;
};
