#include "vm/threads/MonitorLock.h"

#include <system_error>

#include "vm/threads/SafeRegion.h"

namespace Nerith {

namespace {

void makeRecursiveMutex(pthread_mutex_t* mutex) {
    pthread_mutexattr_t attributes;
    int error = pthread_mutexattr_init(&attributes);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "monitor mutex attributes");
    error = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    if (error == 0)
        error = pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "recursive monitor mutex");
}

}  // namespace

MonitorLock::MonitorLock() {
    makeRecursiveMutex(&m_mutex);
    const int error = pthread_cond_init(&m_condition, nullptr);
    if (error != 0) {
        pthread_mutex_destroy(&m_mutex);
        throw std::system_error(error, std::generic_category(), "monitor condition");
    }
}

MonitorLock::~MonitorLock() {
    pthread_cond_destroy(&m_condition);
    pthread_mutex_destroy(&m_mutex);
}

void MonitorLock::lock() {
    safeMutexLock(&m_mutex);
}

void MonitorLock::unlock() {
    pthread_mutex_unlock(&m_mutex);
}

void MonitorLock::wait() {
    m_waiterCount.fetch_add(1);
    safeCondWait(&m_condition, &m_mutex);
    m_waiterCount.fetch_sub(1);
}

bool MonitorLock::timedWait(int32_t millis) {
    m_waiterCount.fetch_add(1);
    const bool timedOut = safeCondTimedWait(&m_condition, &m_mutex, millis);
    m_waiterCount.fetch_sub(1);
    return timedOut;
}

void MonitorLock::notify() {
    pthread_cond_signal(&m_condition);
}

void MonitorLock::notifyAll() {
    pthread_cond_broadcast(&m_condition);
}

}  // namespace Nerith
