// Holds a pthread mutex for a scope.
#pragma once

#include <pthread.h>

namespace ioskit {

class ScopedMutex {
public:
    explicit ScopedMutex(pthread_mutex_t* mutex) : m_mutex(mutex) { pthread_mutex_lock(m_mutex); }
    ~ScopedMutex() { pthread_mutex_unlock(m_mutex); }
    ScopedMutex(const ScopedMutex&) = delete;
    ScopedMutex& operator=(const ScopedMutex&) = delete;

private:
    pthread_mutex_t* m_mutex;
};

}  // namespace ioskit
