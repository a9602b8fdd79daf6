#include "platform/ios/system/OSXProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/ios/system/CTTask.h"
#include "platform/ioskit/ScopedSigPipeHold.h"

namespace {

// How long a blocked standard-input write waits between looks at whether
// its pipe was closed.
constexpr int kWritePollMilliseconds = 50;

void closeDescriptor(int& descriptor) {
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

}  // namespace

// ---- Pipes ----

bool OSXProcess::InboundPipe::isClosed() {
    CriticalSectionHolder hold(&m_process->m_monitor);
    return m_descriptor < 0;
}

void OSXProcess::InboundPipe::close() {
    m_process->closeInbound(*this);
}

void OSXProcess::InboundPipe::setBuffer(PipeBuffer* buffer) {
    CriticalSectionHolder hold(&m_process->m_monitor);
    PipeBuffer* previous = m_buffer;
    if (previous != nullptr && previous != buffer)
        previous->setListener(nullptr);
    m_buffer = buffer;
}

void OSXProcess::OutboundPipe::close() {
    CriticalSectionHolder hold(&m_process->m_monitor);
    m_closed = true;
    if (m_writers == 0)
        closeDescriptor(m_descriptor);
}

bool OSXProcess::OutboundPipe::isClosed() {
    CriticalSectionHolder hold(&m_process->m_monitor);
    return m_closed;
}

bool OSXProcess::OutboundPipe::write(const uint8_t* bytes, uint32_t n) {
    int descriptor;
    {
        CriticalSectionHolder hold(&m_process->m_monitor);
        if (m_closed)
            return false;
        descriptor = m_descriptor;
        m_writers++;
    }
    bool written = true;
    {
        ioskit::ScopedSigPipeHold hold;
        uint32_t done = 0;
        while (done < n) {
            const ssize_t result = ::write(descriptor, bytes + done, n - done);
            if (result > 0) {
                done += uint32_t(result);
            } else if (result < 0 && errno == EINTR) {
                continue;
            } else if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !isClosed()) {
                pollfd ready{descriptor, POLLOUT, 0};
                ::poll(&ready, 1, kWritePollMilliseconds);
            } else {
                written = false;
                break;
            }
        }
    }
    CriticalSectionHolder hold(&m_process->m_monitor);
    m_writers--;
    if (m_closed && m_writers == 0)
        closeDescriptor(m_descriptor);
    return written;
}

// ---- The process ----

OSXProcess::OSXProcess() {
    m_stdout.m_process = this;
    m_stderr.m_process = this;
    m_stdin.m_process = this;
}

OSXProcess::~OSXProcess() {
    m_detached = true;
    m_running = false;
    m_exitRequested = true;
    detachBuffers();
    wake(true);
    closeAll();
}

bool OSXProcess::start(const std::string& executable, const std::vector<std::string>& arguments,
                       const std::string& workingDirectory) {
    if (m_started || m_running || m_exitRequested)
        return false;
    m_started = true;
    int input[2], output[2], error[2], wakeUp[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    if (::pipe2(error, O_CLOEXEC) != 0) {
        for (int descriptor : {input[0], input[1], output[0], output[1]})
            ::close(descriptor);
        return false;
    }
    if (::pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) {
        for (int descriptor : {input[0], input[1], output[0], output[1], error[0], error[1]})
            ::close(descriptor);
        return false;
    }
    // Standard-input writes wait in bounded steps, so that a closed pipe
    // ends them; the loop's reads take what the output pipes hold.
    for (int descriptor : {input[1], output[0], error[0]})
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);

    CTTask* task = createTask();
    task->setLaunchPath(executable);
    task->setArguments(arguments);
    if (!workingDirectory.empty())
        task->setCurrentDirectoryPath(workingDirectory);
    task->setStandardStreams(input[0], output[1], error[1]);
    {
        CriticalSectionHolder hold(&m_monitor);
        m_stdout.m_descriptor = output[0];
        m_stderr.m_descriptor = error[0];
        m_stdin.m_descriptor = input[1];
        m_stdin.m_closed = false;
        m_wakeRead = wakeUp[0];
        m_wakeWrite = wakeUp[1];
        m_task = task;
    }
    task->setExitNotice([this] { wake(true); });
    if (!task->launch()) {
        closeAll();
        return false;
    }
    m_running = true;
    return true;
}

void OSXProcess::detachBuffers() {
    m_stdout.setBuffer(nullptr);
    m_stderr.setBuffer(nullptr);
}

void OSXProcess::detach() {
    detachBuffers();
    m_detached = true;
    wake(true);
}

void OSXProcess::exit(bool force) {
    {
        CriticalSectionHolder hold(&m_monitor);
        if (!m_running || m_task == nullptr || m_exitRequested)
            return;
        m_exitRequested = true;
        if (force)
            m_task->terminate();
        else
            m_task->interrupt();
    }
    wake(true);
}

void OSXProcess::wake(bool really) {
    if (!really)
        return;
    CriticalSectionHolder hold(&m_monitor);
    if (m_wakeWrite >= 0) {
        const char x = 'x';
        // A full wake pipe already wakes the loop.
        [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite, &x, 1);
    }
}

void OSXProcess::bufferSpaceChanged(uint32_t freeBytes, uint32_t) {
    wake(freeBytes != 0 && m_waitingForRoom.exchange(false));
}

void OSXProcess::closeInbound(InboundPipe& pipe) {
    CriticalSectionHolder hold(&m_monitor);
    closeDescriptor(pipe.m_descriptor);
    if (PipeBuffer* buffer = pipe.m_buffer.exchange(nullptr))
        buffer->setListener(nullptr);
}

void OSXProcess::closeAll() {
    CTTask* task;
    {
        CriticalSectionHolder hold(&m_monitor);
        m_running = false;
        m_exitRequested = false;
        closeInbound(m_stdout);
        closeInbound(m_stderr);
        m_stdin.m_closed = true;
        if (m_stdin.m_writers == 0)
            closeDescriptor(m_stdin.m_descriptor);
        closeDescriptor(m_wakeRead);
        closeDescriptor(m_wakeWrite);
        task = m_task;
        m_task = nullptr;
    }
    // Outside the monitor: the task's notice lock is taken before the
    // monitor when the task ends.
    if (task != nullptr) {
        task->setExitNotice(nullptr);
        CTTask::release(task);
    }
}

int64_t OSXProcess::singleRead(InboundPipe& pipe) {
    PipeBuffer* buffer = pipe.m_buffer;
    if (pipe.m_readError || pipe.m_descriptor < 0 || buffer == nullptr)
        return 0;
    // The descriptor does not block: the ring is filled (both sides of its
    // wrap) with what the pipe holds now, in as few passes as it takes.
    int64_t total = 0;
    for (;;) {
        const PipeBuffer::Span span = buffer->writableSpan();
        if (span.length == 0)
            return total;
        const ssize_t result = ::read(pipe.m_descriptor, span.start, span.length);
        if (result > 0) {
            buffer->commitWrite(uint32_t(result));
            total += result;
            continue;
        }
        if (result == 0) {
            closeInbound(pipe);
            return total;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return total;
        pipe.m_readError = true;
        return total > 0 ? total : -1;
    }
}

int64_t OSXProcess::drainRead(InboundPipe& pipe) {
    PipeBuffer* buffer = pipe.m_buffer;
    int64_t total = 0;
    uint8_t block[kDrainBlock];
    for (;;) {
        const ssize_t result = ::read(pipe.m_descriptor, block, sizeof block);
        if (result > 0) {
            if (!buffer->append(block, uint64_t(result))) {
                pipe.m_readError = true;
                break;
            }
            total += result;
        } else if (result == 0) {
            closeInbound(pipe);
            break;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Only a writer still open makes it wait; the loop comes back.
            break;
        } else if (errno != EINTR) {
            pipe.m_readError = true;
            break;
        }
    }
    return total;
}

bool OSXProcess::readStep(InboundPipe& pipe, bool drain, ProcessListener* listener, bool isOutput) {
    if (m_detached)
        return false;
    bool reported = false;
    PipeBuffer* buffer = pipe.m_buffer;
    if (!pipe.m_readError && pipe.m_descriptor >= 0 && buffer != nullptr) {
        const uint32_t before = buffer->count();
        const int64_t result = drain ? drainRead(pipe) : singleRead(pipe);
        if (result > 0) {
            const uint32_t buffered = uint32_t(std::min<int64_t>(int64_t(before) + result, UINT32_MAX));
            if (isOutput)
                listener->standardOutputData(buffered);
            else
                listener->standardErrorData(buffered);
            reported = true;
        }
    }
    if (m_detached)
        return reported;
    // Each is told once: a pipe whose error was told leaves the watch set.
    if (pipe.m_readError) {
        if (!pipe.m_errorReported) {
            pipe.m_errorReported = true;
            if (isOutput)
                listener->standardOutputReadError();
            else
                listener->standardErrorReadError();
        }
    } else if (pipe.m_descriptor < 0 && !pipe.m_closeReported) {
        pipe.m_closeReported = true;
        if (isOutput)
            listener->standardOutputClosed();
        else
            listener->standardErrorClosed();
    }
    return reported;
}

void OSXProcess::drainBoth(ProcessListener* listener) {
    while (!m_exitRequested && readStep(m_stdout, true, listener, true)) {
    }
    while (!m_exitRequested && readStep(m_stderr, true, listener, false)) {
    }
}

void OSXProcess::runIoLoop(ProcessListener* listener) {
    if (!m_exitRequested) {
        {
            CriticalSectionHolder hold(&m_monitor);
            for (InboundPipe* pipe : {&m_stdout, &m_stderr})
                if (PipeBuffer* buffer = pipe->m_buffer)
                    buffer->setListener(this);
        }
        do {
            int wakeRead;
            {
                CriticalSectionHolder hold(&m_monitor);
                wakeRead = m_wakeRead;
            }
            if (wakeRead < 0)
                break;
            fd_set readSet;
            FD_ZERO(&readSet);
            int highest = wakeRead;
            m_waitingForRoom = true;
            bool full = false;
            auto watch = [&](InboundPipe& pipe) {
                PipeBuffer* buffer = pipe.m_buffer;
                if (pipe.m_descriptor < 0 || pipe.m_readError || buffer == nullptr)
                    return false;
                if (buffer->count() >= buffer->capacity()) {
                    full = true;
                    return false;
                }
                FD_SET(pipe.m_descriptor, &readSet);
                highest = std::max(highest, pipe.m_descriptor);
                return true;
            };
            const bool watchOut = watch(m_stdout);
            const bool watchErr = watch(m_stderr);
            if (!full)
                m_waitingForRoom = false;
            FD_SET(wakeRead, &readSet);
            errno = 0;
            const int ready = ::select(highest + 1, &readSet, nullptr, nullptr, nullptr);
            if (ready == -1 && errno != EINTR) {
                closeInbound(m_stdout);
                closeInbound(m_stderr);
            } else if (ready > 0) {
                if (watchOut && FD_ISSET(m_stdout.m_descriptor, &readSet))
                    readStep(m_stdout, false, listener, true);
                if (watchErr && m_stderr.m_descriptor >= 0 && FD_ISSET(m_stderr.m_descriptor, &readSet))
                    readStep(m_stderr, false, listener, false);
                if (FD_ISSET(wakeRead, &readSet)) {
                    char dropped[2];
                    [[maybe_unused]] const ssize_t taken = ::read(wakeRead, dropped, sizeof dropped);
                }
            }
            if (m_detached) {
                closeAll();
            } else {
                CTTask* task;
                {
                    CriticalSectionHolder hold(&m_monitor);
                    task = m_task;
                }
                m_running = task != nullptr && task->isRunning();
                if (!m_running && !m_exitRequested) {
                    drainBoth(listener);
                    listener->exited(double(task != nullptr ? task->terminationStatus() : 0));
                    closeAll();
                }
            }
        } while (m_running && !m_exitRequested && !m_detached);
    }
    detachBuffers();
    closeAll();
}

CTTask* CTTaskProcess::createTask() {
    return new CTTask;
}
