#include "platform/ios/system/PlatformCriticalSection.h"

#include <cstdio>
#include <cstdlib>

#include "memory/GCHeap.h"

PlatformCriticalSection::PlatformCriticalSection() : AbortUnwindObject(LinkLater{}) {
    init();
}

PlatformCriticalSection::~PlatformCriticalSection() noexcept {
    while (m_holdDepth > 0)
        untrack();
    destroy();
}

void PlatformCriticalSection::init() {
    pthread_mutexattr_t attributes;
    int error = pthread_mutexattr_init(&attributes);
    if (error == 0) {
        error = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        if (error == 0)
            error = pthread_mutex_init(&m_mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    if (error != 0) {
        std::fprintf(stderr, "PlatformCriticalSection: the recursive mutex could not be set up (error %d)\n",
                     error);
        std::abort();
    }
    m_initialised = true;
}

int PlatformCriticalSection::destroy() {
    if (m_initialised) {
        // A mutex that another thread holds is left alone.
        if (pthread_mutex_trylock(&m_mutex) == 0) {
            pthread_mutex_unlock(&m_mutex);
            pthread_mutex_destroy(&m_mutex);
        }
        m_initialised = false;
    }
    return 0;
}

void PlatformCriticalSection::lock() {
    if (m_initialised)
        pthread_mutex_lock(&m_mutex);
}

void PlatformCriticalSection::unlock() {
    if (m_initialised)
        pthread_mutex_unlock(&m_mutex);
}

void PlatformCriticalSection::enter() {
    lock();
    if (m_holdDepth > 0) {
        ++m_holdDepth;
        return;
    }
    if (linkIntoCurrentFrame())
        m_holdDepth = 1;
}

void PlatformCriticalSection::untrack() {
    if (m_holdDepth == 0)
        return;
    // Without a heap there is no frame left whose list could name the section.
    if (--m_holdDepth == 0 && TXgc::GCHeap::instance() != nullptr)
        unlinkFromFrame();
}

void PlatformCriticalSection::abortUnwind() {
    while (m_holdDepth > 0) {
        untrack();
        unlock();
    }
}
