// CTTask: the task thread of a native process. It runs the task handler
// that accepts its launch path, with its three pipe descriptors as the
// task's standard streams, and keeps the exit status the handler answers.
// When the handler returns, the task closes its ends of the pipes (the
// reader then sees the end of the output, a writer to standard input a
// broken pipe) and tells its exit notice.
//
// A task is let go with `release`: one whose thread still runs is kept on
// a list and deleted by a later release once its thread has ended, so no
// thread ever waits for a handler.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ios/system/TSafeThread.h"

struct NativeExtensionTaskHandler;

class CTTask {
public:
    CTTask();
    CTTask(const CTTask&) = delete;
    CTTask& operator=(const CTTask&) = delete;

    void setLaunchPath(std::string path) { m_launchPath = std::move(path); }
    void setArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }
    void setCurrentDirectoryPath(std::string path) { m_currentDirectoryPath = std::move(path); }
    // The task's ends of its pipes; the task owns (and closes) them.
    void setStandardStreams(int inputRead, int outputWrite, int errorWrite);
    // Called on the task thread once the handler has returned; cleared
    // (null) before the listener goes away.
    void setExitNotice(std::function<void()> notice);

    // Chooses the handler and starts the thread; false, with nothing
    // started, when no handler accepts the launch path ("No task handler")
    // or the thread cannot be made.
    bool launch();
    // Both only mark the task cancelled: a handler looks at
    // currentTaskIsCancelled when it wishes to.
    void interrupt() { m_cancelled = true; }
    void terminate() { m_cancelled = true; }
    bool isRunning() const { return m_executing.load(std::memory_order_acquire); }
    int terminationStatus() const { return m_exitCode.load(std::memory_order_acquire); }

    static void release(CTTask* task);
    // On a task thread: whether its task was interrupted or terminated.
    static bool currentTaskIsCancelled();

private:
    ~CTTask();
    static void threadMain(void* task);
    void main();
    void closeStreams();

    std::string m_launchPath;
    std::vector<std::string> m_arguments;
    std::string m_currentDirectoryPath;
    int m_descriptors[3] = {-1, -1, -1};
    const NativeExtensionTaskHandler* m_handler = nullptr;
    std::atomic<bool> m_executing{false};
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_exitCode{0};
    std::mutex m_noticeLock;
    std::function<void()> m_exitNotice;
    TSafeThread m_thread{0};
};
