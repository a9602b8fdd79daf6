// NativeProcessRunner: the asynchronous endpoint of one start of a
// NativeProcess. Its I/O thread runs the platform process's loop and posts
// what the loop reports (data, closes, read errors and, unless the process
// was detached, the exit) to the main thread, where the NativeProcess turns
// them into events. While it lives the runner holds a counted reference to
// its NativeProcess; the exit message drops it. The player's shutdown
// closing the endpoint detaches the process: no exit event follows.
//
// ProcessInputQueue is the job queue of a NativeProcess's standard-input
// writes: one job per write call, run one after another on its worker
// thread, so writes reach the task in call order.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "memory/RCMember.h"
#include "platform/ios/player/WorkerJob.h"
#include "platform/ios/player/WorkerJobQueue.h"
#include "platform/ios/system/OSXProcess.h"
#include "platform/ios/system/TSafeThread.h"
#include "platform/ios/system/ThreadEvent.h"
#include "player/util/NetworkASync.h"

namespace TXgc {
class GC;
class GCRoot;
}  // namespace TXgc

namespace PlayerScript {
class NativeProcessObject;
}

class NativeProcessRunner final : public NetworkASync, private ProcessListener {
public:
    enum class Report { kData, kClose, kError, kExit };
    enum class Pipe { kNone = 0, kOutput = 1, kError = 2 };

    NativeProcessRunner(MessageQueue& queue, TXgc::GC* gc, PlayerScript::NativeProcessObject* owner,
                        std::shared_ptr<OSXProcess> process);

    // Starts the I/O thread.
    void start();
    // Waits, without limit, for the I/O thread's body to end (the loop ends
    // once its task did, an exit was asked for or the process detached).
    void waitForThread();
    // The exit status the loop reported, when it reported one.
    bool exited() const { return m_exited; }
    double exitStatus() const { return m_exitStatus; }
    // Main thread: the NativeProcess this runner reports to, or null once
    // it let go.
    PlayerScript::NativeProcessObject* owner() const { return m_owner; }
    // Main thread: drops the reference to the NativeProcess and closes.
    void finish();

protected:
    ~NativeProcessRunner() override;
    void onClose() override;

private:
    static void threadMain(void* runner);
    void report(Report report, Pipe pipe);

    void standardOutputData(uint32_t) override { report(Report::kData, Pipe::kOutput); }
    void standardOutputClosed() override { report(Report::kClose, Pipe::kOutput); }
    void standardOutputReadError() override { report(Report::kError, Pipe::kOutput); }
    void standardErrorData(uint32_t) override { report(Report::kData, Pipe::kError); }
    void standardErrorReadError() override { report(Report::kError, Pipe::kError); }
    void standardErrorClosed() override { report(Report::kClose, Pipe::kError); }
    void exited(double status) override;

    PlayerScript::NativeProcessObject* m_owner;
    TXgc::RCMember<PlayerScript::NativeProcessObject> m_retained;
    std::unique_ptr<TXgc::GCRoot> m_retainedRoot;
    std::shared_ptr<OSXProcess> m_process;
    TSafeThread m_thread{0};
    ThreadEvent m_ended{&m_thread};
    // Written by the I/O thread before it signals m_ended.
    double m_exitStatus = 0;
    bool m_exited = false;
};

class ProcessInputQueue final : public WorkerJobQueue {
public:
    ProcessInputQueue(MessageQueue& player, PlayerScript::NativeProcessObject* owner)
        : WorkerJobQueue(player), m_owner(owner) {}
    // Main thread: the owner no longer hears of the close.
    void forgetOwner() { m_owner = nullptr; }

protected:
    ~ProcessInputQueue() override = default;
    CTFileManager* makeFileManager() override { return nullptr; }
    // The player's shutdown closes the queue: its owner lets go of it.
    void onClose() override;

private:
    PlayerScript::NativeProcessObject* m_owner;
};

// One standard-input write: the bytes are copied; run writes them to the
// process's input (blocking until taken or the input closes), complete
// sends "standardInputProgress" or, when they did not go, the 3218
// "standardInputIoError".
class StdinWriteJob final : public WorkerJob {
public:
    StdinWriteJob(TXgc::GC* gc, PlayerScript::NativeProcessObject* owner, std::shared_ptr<OSXProcess> process,
                  const uint8_t* bytes, uint32_t count);
    ~StdinWriteJob() override;

    void run(WorkerRunContext& context) override;
    // A running write ends once the input pipe closes.
    void cancel() override {}
    void complete() override;

private:
    TXgc::RCMember<PlayerScript::NativeProcessObject> m_owner;
    std::unique_ptr<TXgc::GCRoot> m_root;
    std::shared_ptr<OSXProcess> m_process;
    std::vector<uint8_t> m_bytes;
    bool m_written = false;
};
