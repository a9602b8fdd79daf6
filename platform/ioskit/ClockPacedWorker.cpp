#include "platform/ioskit/ClockPacedWorker.h"

#include "platform/ioskit/Clock.h"

namespace ioskit {

ClockPacedWorker::~ClockPacedWorker() {
    pthread_cond_destroy(&m_settled);
}

bool ClockPacedWorker::startWorker() {
    pthread_mutex_lock(&m_lock);
    if (m_hasThread) {
        pthread_mutex_unlock(&m_lock);
        return true;
    }
    m_stopRequested = false;
    // Created under the lock, so that the thread finds itself recorded and
    // settle() never sees a thread half made.
    const bool started = pthread_create(&m_thread, nullptr, &ClockPacedWorker::threadMain, this) == 0;
    m_hasThread = started;
    pthread_mutex_unlock(&m_lock);
    return started;
}

void ClockPacedWorker::stopWorker() {
    pthread_mutex_lock(&m_lock);
    if (!m_hasThread) {
        pthread_mutex_unlock(&m_lock);
        return;
    }
    m_stopRequested = true;
    m_wake.broadcast();
    const pthread_t thread = m_thread;
    pthread_mutex_unlock(&m_lock);
    pthread_join(thread, nullptr);
    pthread_mutex_lock(&m_lock);
    m_hasThread = false;
    m_waiting = false;
    pthread_cond_broadcast(&m_settled);
    pthread_mutex_unlock(&m_lock);
}

void ClockPacedWorker::settleWorker() {
    Clock& clock = currentClock();
    if (!clock.standsStillUntilMoved())
        return;
    pthread_mutex_lock(&m_lock);
    while (m_hasThread && !m_stopRequested &&
           !(m_waiting && mayCountAsSettled() && m_waitingSince >= clock.monotonicMicroseconds()))
        pthread_cond_wait(&m_settled, &m_lock);
    pthread_mutex_unlock(&m_lock);
}

void ClockPacedWorker::waitAt(Clock& clock, uint64_t now, uint64_t deadline) {
    m_waiting = true;
    m_waitingSince = now;
    pthread_cond_broadcast(&m_settled);
    if (mayCountAsSettled()) {
        if (deadline == 0)
            m_wake.wait();
        else
            clock.waitUntil(m_wake, deadline);
    }
    m_waiting = false;
}

bool ClockPacedWorker::hasWorker() {
    pthread_mutex_lock(&m_lock);
    const bool has = m_hasThread;
    pthread_mutex_unlock(&m_lock);
    return has;
}

bool ClockPacedWorker::isWorkerThread() {
    pthread_mutex_lock(&m_lock);
    const bool is = m_hasThread && pthread_equal(pthread_self(), m_thread);
    pthread_mutex_unlock(&m_lock);
    return is;
}

void* ClockPacedWorker::threadMain(void* worker) {
    static_cast<ClockPacedWorker*>(worker)->run();
    return nullptr;
}

}  // namespace ioskit
