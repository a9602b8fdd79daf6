#include "extensions/process/NativeProcessRunner.h"

#include "extensions/process/NativeProcessObject.h"
#include "memory/GCRoot.h"
#include "player/util/NetworkASyncMessage.h"

namespace {

class RunnerMessage final : public NetworkASyncMessageImpl {
public:
    RunnerMessage(NativeProcessRunner::Report report, NativeProcessRunner::Pipe pipe)
        : m_report(report), m_pipe(pipe) {}
    void deliver(NetworkASync* endpoint) override {
        auto* runner = static_cast<NativeProcessRunner*>(endpoint);
        if (PlayerScript::NativeProcessObject* owner = runner->owner())
            owner->runnerReported(runner, m_report, m_pipe);
    }

private:
    NativeProcessRunner::Report m_report;
    NativeProcessRunner::Pipe m_pipe;
};

}  // namespace

// ---- The runner ----

NativeProcessRunner::NativeProcessRunner(MessageQueue& queue, TXgc::GC* gc,
                                         PlayerScript::NativeProcessObject* owner,
                                         std::shared_ptr<OSXProcess> process)
    : NetworkASync(queue),
      m_owner(owner),
      m_retainedRoot(new TXgc::GCRoot(gc, &m_retained, sizeof m_retained)),
      m_process(std::move(process)) {
    m_retained = owner;
}

NativeProcessRunner::~NativeProcessRunner() = default;

void NativeProcessRunner::start() {
    setIdle(false);
    if (!startSafeThread(&m_thread, &NativeProcessRunner::threadMain, this, 0, nullptr)) {
        // No thread: the loop never ran; report the end so the process is
        // let go as after an exit.
        m_process->detach();
        m_ended.signal();
        setIdle(true);
        report(Report::kExit, Pipe::kNone);
    }
}

void NativeProcessRunner::threadMain(void* self) {
    auto* runner = static_cast<NativeProcessRunner*>(self);
    runner->m_process->runIoLoop(runner);
    if (!runner->m_process->isDetached())
        runner->report(Report::kExit, Pipe::kNone);
    runner->m_ended.signal();
    runner->setIdle(true);
}

void NativeProcessRunner::exited(double status) {
    m_exitStatus = status;
    m_exited = true;
}

void NativeProcessRunner::report(Report report, Pipe pipe) {
    postMessage(new RunnerMessage(report, pipe));
}

void NativeProcessRunner::waitForThread() {
    m_ended.wait(ThreadEvent::kWaitForever);
    // A later wait (the owner's teardown) finds it ended at once.
    m_ended.signal();
}

void NativeProcessRunner::finish() {
    m_owner = nullptr;
    m_retained = nullptr;
    close();
}

void NativeProcessRunner::onClose() {
    // The player's shutdown: the loop ends without an exit report.
    m_process->detach();
    if (PlayerScript::NativeProcessObject* owner = m_owner) {
        m_owner = nullptr;
        owner->runnerClosed(this);
    }
}

// ---- Standard-input writes ----

void ProcessInputQueue::onClose() {
    if (PlayerScript::NativeProcessObject* owner = m_owner) {
        m_owner = nullptr;
        owner->inputQueueClosed(this);
    }
}

StdinWriteJob::StdinWriteJob(TXgc::GC* gc, PlayerScript::NativeProcessObject* owner,
                             std::shared_ptr<OSXProcess> process, const uint8_t* bytes, uint32_t count)
    : m_root(new TXgc::GCRoot(gc, &m_owner, sizeof m_owner)),
      m_process(std::move(process)),
      m_bytes(bytes, bytes + count) {
    m_owner = owner;
}

StdinWriteJob::~StdinWriteJob() = default;

void StdinWriteJob::run(WorkerRunContext&) {
    OSXProcess* process = m_process.get();
    if (process != nullptr && process->isRunning() && !process->standardInput().isClosed() &&
        !process->isExitRequested())
        m_written = process->standardInput().write(m_bytes.data(), uint32_t(m_bytes.size()));
}

void StdinWriteJob::complete() {
    if (m_owner != nullptr)
        m_owner->inputWriteCompleted(m_written, uint32_t(m_bytes.size()));
}
