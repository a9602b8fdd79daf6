#include "platform/ios/player/WorkerRunContext.h"

#include "platform/ios/player/WorkerJobQueue.h"
#include "player/util/CTFileManager.h"

WorkerRunContext::WorkerRunContext(WorkerJobQueue& queue) : m_queue(queue) {}

WorkerRunContext::~WorkerRunContext() = default;

CTFileManager& WorkerRunContext::fileManager() {
    if (m_fileManager == nullptr)
        m_fileManager.reset(m_queue.makeFileManager());
    return *m_fileManager;
}
