// Blocking on a plain pthread mutex or condition from player code. A thread
// known to the collector by a safepoint record would block inside a safe
// region, so that a collection could scan its stack while it waits. No thread
// registers with the collector in this system (only the main thread runs
// script and collects), so every wait takes the direct path.
#pragma once

#include <pthread.h>

// Blocks until the mutex is taken.
void safeMutexLock(pthread_mutex_t* mutex);
// The condition wait, with the mutex held.
void safeCondWait(pthread_cond_t* condition, pthread_mutex_t* mutex);
