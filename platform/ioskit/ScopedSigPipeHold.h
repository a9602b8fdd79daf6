// ScopedSigPipeHold: a write to a pipe or socket whose reader is gone raises
// SIGPIPE, which would end the program. The process's own handling of the
// signal is left alone: the signal is held for this thread while the guard
// lives, and one raised meanwhile is taken before the mask is restored.
#pragma once

#include <signal.h>
#include <time.h>

namespace ioskit {

class ScopedSigPipeHold {
public:
    ScopedSigPipeHold() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~ScopedSigPipeHold() {
        if (!m_wasPending) {
            const timespec none{0, 0};
            while (sigtimedwait(&m_pipe, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    ScopedSigPipeHold(const ScopedSigPipeHold&) = delete;
    ScopedSigPipeHold& operator=(const ScopedSigPipeHold&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_wasPending = false;
};

}  // namespace ioskit
