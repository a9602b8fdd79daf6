// Blocking on a plain pthread mutex or condition without holding up a
// safepoint. A thread with a current safepoint record that is not already at
// a safepoint blocks inside a safe region: its record reads as parked (its
// registers spilled, its stack position kept) for as long as it blocks, so a
// safepoint task may run meanwhile; it leaves the region only under its
// coordinator's monitor, so never while such a task runs. Any other thread
// blocks directly.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace Nerith {

// Blocks until the mutex is taken.
void safeMutexLock(pthread_mutex_t* mutex);
// The condition wait, with the mutex held.
void safeCondWait(pthread_cond_t* condition, pthread_mutex_t* mutex);
// Waits at most `millis` milliseconds; true when the wait timed out.
bool safeCondTimedWait(pthread_cond_t* condition, pthread_mutex_t* mutex, int32_t millis);

}  // namespace Nerith
