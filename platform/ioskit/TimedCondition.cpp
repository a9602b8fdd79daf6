#include "platform/ioskit/TimedCondition.h"

#include <sched.h>

#include <cstdio>
#include <cstdlib>

#include "platform/ioskit/Clock.h"

namespace ioskit {

namespace {

// The registry of every timed condition. Its lock comes before the
// conditions' own mutexes; a condition made or destroyed while its owner
// holds another mutex takes it in the other order, so wakeEveryWaiter only
// ever tries those mutexes and comes back for the busy ones.
pthread_mutex_t g_registryLock = PTHREAD_MUTEX_INITIALIZER;
TimedCondition* g_first = nullptr;
uint64_t g_wakeRounds = 0;

}  // namespace

TimedCondition::TimedCondition(pthread_mutex_t* mutex) : m_mutex(mutex) {
    pthread_condattr_t attributes;
    const bool made = pthread_condattr_init(&attributes) == 0 &&
                      pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC) == 0 &&
                      pthread_cond_init(&m_condition, &attributes) == 0;
    if (!made) {
        std::fprintf(stderr, "TimedCondition: the condition variable could not be set up\n");
        std::abort();
    }
    pthread_condattr_destroy(&attributes);

    pthread_mutex_lock(&g_registryLock);
    m_next = g_first;
    if (m_next != nullptr)
        m_next->m_previous = this;
    g_first = this;
    pthread_mutex_unlock(&g_registryLock);
}

TimedCondition::~TimedCondition() {
    pthread_mutex_lock(&g_registryLock);
    if (m_previous != nullptr)
        m_previous->m_next = m_next;
    else
        g_first = m_next;
    if (m_next != nullptr)
        m_next->m_previous = m_previous;
    pthread_mutex_unlock(&g_registryLock);
    pthread_cond_destroy(&m_condition);
}

void TimedCondition::signal() {
    pthread_cond_signal(&m_condition);
}

void TimedCondition::broadcast() {
    pthread_cond_broadcast(&m_condition);
}

void TimedCondition::wait() {
    pthread_cond_wait(&m_condition, m_mutex);
}

bool TimedCondition::waitUntil(uint64_t deadlineMicroseconds) {
    return currentClock().waitUntil(*this, deadlineMicroseconds);
}

void TimedCondition::wakeEveryWaiter() {
    pthread_mutex_lock(&g_registryLock);
    const uint64_t round = ++g_wakeRounds;
    for (;;) {
        bool busy = false;
        for (TimedCondition* condition = g_first; condition != nullptr; condition = condition->m_next) {
            if (condition->m_wakeRound == round)
                continue;
            // Broadcasting under the waiter's mutex closes the gap between its
            // reading of the time and its wait.
            if (pthread_mutex_trylock(condition->m_mutex) != 0) {
                busy = true;
                continue;
            }
            pthread_cond_broadcast(&condition->m_condition);
            pthread_mutex_unlock(condition->m_mutex);
            condition->m_wakeRound = round;
        }
        if (!busy)
            break;
        pthread_mutex_unlock(&g_registryLock);
        sched_yield();
        pthread_mutex_lock(&g_registryLock);
    }
    pthread_mutex_unlock(&g_registryLock);
}

}  // namespace ioskit
