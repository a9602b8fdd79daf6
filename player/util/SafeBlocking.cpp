#include "player/util/SafeBlocking.h"

void safeMutexLock(pthread_mutex_t* mutex) {
    pthread_mutex_lock(mutex);
}

void safeCondWait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    pthread_cond_wait(condition, mutex);
}
