// The worker thread's context for the jobs it runs: the queue, and a
// file-system object made on first use and deleted when the worker ends.
#pragma once

#include <memory>

class CTFileManager;
class WorkerJobQueue;

class WorkerRunContext {
public:
    explicit WorkerRunContext(WorkerJobQueue& queue);
    ~WorkerRunContext();
    WorkerRunContext(const WorkerRunContext&) = delete;
    WorkerRunContext& operator=(const WorkerRunContext&) = delete;

    WorkerJobQueue& queue() const { return m_queue; }
    CTFileManager& fileManager();

private:
    WorkerJobQueue& m_queue;
    std::unique_ptr<CTFileManager> m_fileManager;
};
