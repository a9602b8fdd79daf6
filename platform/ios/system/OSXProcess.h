// OSXProcess: the engine of one native process. It owns the process's ends
// of the three standard pipes and a wake pipe, starts the task (made by
// `createTask`, CTTaskProcess's), and runs, on the native process's I/O
// thread, the select loop that fills the output buffers and tells a
// ProcessListener about data, closes, read errors and the exit.
//
// Threads: the main thread starts, reads the buffers, asks for the exit,
// detaches and deletes; the I/O thread runs the loop; the task thread runs
// the handler; the job-queue thread writes standard input. The wake pipe
// lets any of them interrupt the loop's select: the task's end, a read that
// frees buffer room, an exit request and a detach. The monitor guards the
// wake descriptors and the closing of pipes; the buffers have their own
// locks, never held while the monitor is.
//
// The process is deleted only once its loop has returned (or was never
// run).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ios/system/PipeBuffer.h"
#include "platform/ios/system/PlatformCriticalSection.h"

class CTTask;

class ProcessListener {
public:
    virtual void standardOutputData(uint32_t bufferedBytes) = 0;
    virtual void standardOutputClosed() = 0;
    virtual void standardOutputReadError() = 0;
    virtual void standardErrorData(uint32_t bufferedBytes) = 0;
    virtual void standardErrorReadError() = 0;
    virtual void standardErrorClosed() = 0;
    virtual void exited(double status) = 0;

protected:
    ~ProcessListener() = default;
};

class OSXProcess : private BufferSpaceListener {
public:
    // One output pipe: the process reads its end into the attached buffer.
    class InboundPipe {
    public:
        bool isClosed();
        void close();
        // A replaced buffer stops telling this process about its room.
        void setBuffer(PipeBuffer* buffer);

    private:
        friend class OSXProcess;
        OSXProcess* m_process = nullptr;
        int m_descriptor = -1;
        // Read by the loop between passes, changed under the monitor.
        std::atomic<PipeBuffer*> m_buffer{nullptr};
        bool m_readError = false;
        bool m_closeReported = false;
        bool m_errorReported = false;
    };

    // Standard input: writes block (in bounded steps) until taken or
    // until the pipe closes.
    class OutboundPipe {
    public:
        void close();
        bool isClosed();
        // False when the pipe is or becomes closed before every byte went,
        // or the task no longer reads.
        bool write(const uint8_t* bytes, uint32_t n);

    private:
        friend class OSXProcess;
        OSXProcess* m_process = nullptr;
        int m_descriptor = -1;
        // Writes in progress: the descriptor is closed when the last ends.
        int m_writers = 0;
        bool m_closed = true;
    };

    OSXProcess();
    virtual ~OSXProcess();
    OSXProcess(const OSXProcess&) = delete;
    OSXProcess& operator=(const OSXProcess&) = delete;

    // At most once; false when the pipes cannot be made or the task does
    // not launch (no handler accepts the path).
    bool start(const std::string& executable, const std::vector<std::string>& arguments,
               const std::string& workingDirectory);
    bool isRunning() const { return m_running.load(); }
    // The owner lets go: the loop ends without reporting an exit.
    void detach();
    bool isDetached() const { return m_detached.load(); }
    // Empty: nothing on this platform names the process's file.
    const std::string& path() const { return m_path; }
    // Asks the task to stop (force: terminate, else interrupt) and ends the
    // loop, which reports no exit status.
    void exit(bool force);
    // The loop; returns when the task's exit was reported, the exit was
    // asked for or the owner detached.
    void runIoLoop(ProcessListener* listener);
    InboundPipe& standardError() { return m_stderr; }
    InboundPipe& standardOutput() { return m_stdout; }
    OutboundPipe& standardInput() { return m_stdin; }
    bool isExitRequested() const { return m_exitRequested.load(); }
    void wake(bool really);

protected:
    virtual CTTask* createTask() = 0;

private:
    static constexpr uint32_t kDrainBlock = 4096;

    void bufferSpaceChanged(uint32_t freeBytes, uint32_t bufferedBytes) override;
    // The read step; whether data were reported.
    bool readStep(InboundPipe& pipe, bool drain, ProcessListener* listener, bool isOutput);
    // One read into the buffer's free span: >0 bytes, 0 end or nothing to
    // do, -1 an error.
    int64_t singleRead(InboundPipe& pipe);
    int64_t drainRead(InboundPipe& pipe);
    void drainBoth(ProcessListener* listener);
    void closeInbound(InboundPipe& pipe);
    void closeAll();
    void detachBuffers();

    PlatformCriticalSection m_monitor;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    CTTask* m_task = nullptr;
    InboundPipe m_stdout;
    InboundPipe m_stderr;
    OutboundPipe m_stdin;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_exitRequested{false};
    std::atomic<bool> m_detached{false};
    // Set by the loop before it looks whether an output buffer has room, so
    // that a read freeing room after that look wakes it; a read while the
    // loop watches both pipes wakes nothing.
    std::atomic<bool> m_waitingForRoom{false};
    bool m_started = false;
    std::string m_path;
};

// The process of this platform: its tasks are task threads (CTTask).
class CTTaskProcess final : public OSXProcess {
public:
    ~CTTaskProcess() override = default;

private:
    CTTask* createTask() override;
};
