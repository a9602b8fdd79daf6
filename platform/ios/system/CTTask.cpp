#include "platform/ios/system/CTTask.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "platform/ios/system/TaskHandler.h"

namespace {

thread_local const std::atomic<bool>* tCurrentCancelled = nullptr;

// Tasks let go of while their thread still ran.
struct ReleasedTasks {
    std::mutex lock;
    std::vector<CTTask*> tasks;
};

ReleasedTasks& releasedTasks() {
    static ReleasedTasks* list = new ReleasedTasks;
    return *list;
}

}  // namespace

CTTask::CTTask() = default;

CTTask::~CTTask() {
    closeStreams();
}

void CTTask::setStandardStreams(int inputRead, int outputWrite, int errorWrite) {
    closeStreams();
    m_descriptors[0] = inputRead;
    m_descriptors[1] = outputWrite;
    m_descriptors[2] = errorWrite;
}

void CTTask::closeStreams() {
    for (int& descriptor : m_descriptors) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }
}

void CTTask::setExitNotice(std::function<void()> notice) {
    std::lock_guard<std::mutex> hold(m_noticeLock);
    m_exitNotice = std::move(notice);
}

bool CTTask::launch() {
    m_handler = findTaskHandler(m_launchPath.c_str());
    if (m_handler == nullptr) {
        std::fprintf(stderr, "CTTask: No task handler for %s\n", m_launchPath.c_str());
        return false;
    }
    m_executing = true;
    if (!startSafeThread(&m_thread, &CTTask::threadMain, this, 0, nullptr)) {
        m_executing = false;
        return false;
    }
    return true;
}

void CTTask::threadMain(void* task) {
    static_cast<CTTask*>(task)->main();
}

void CTTask::main() {
    // A handler writing to a stream nobody reads any more gets EPIPE, not
    // the signal that would end the program; a signal left pending on this
    // thread goes with it.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    tCurrentCancelled = &m_cancelled;
    std::vector<const char*> argv;
    argv.push_back(m_launchPath.c_str());
    for (const std::string& argument : m_arguments)
        argv.push_back(argument.c_str());
    const int status =
        m_handler->run(m_handler, m_currentDirectoryPath.empty() ? nullptr : m_currentDirectoryPath.c_str(),
                       m_descriptors, int(argv.size()), argv.data());
    closeStreams();
    m_exitCode.store(status, std::memory_order_release);
    m_executing.store(false, std::memory_order_release);
    std::lock_guard<std::mutex> hold(m_noticeLock);
    if (m_exitNotice)
        m_exitNotice();
    tCurrentCancelled = nullptr;
}

bool CTTask::currentTaskIsCancelled() {
    return tCurrentCancelled != nullptr && tCurrentCancelled->load();
}

void CTTask::release(CTTask* task) {
    ReleasedTasks& list = releasedTasks();
    std::vector<CTTask*> ended;
    {
        std::lock_guard<std::mutex> hold(list.lock);
        if (task != nullptr)
            list.tasks.push_back(task);
        for (auto it = list.tasks.begin(); it != list.tasks.end();) {
            if (!(*it)->m_thread.isRunning()) {
                ended.push_back(*it);
                it = list.tasks.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (CTTask* done : ended)
        delete done;
}
