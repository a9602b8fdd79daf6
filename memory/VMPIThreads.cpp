#include <errno.h>
#include <sched.h>
#include <time.h>

#include "memory/VMPI.h"

bool vmpiThreadCreate(vmpi_thread_t* thread, const vmpi_thread_attr_t* attr, vmpi_thread_start_t start,
                      void* arg) {
    return pthread_create(thread, attr, start, arg) == 0;
}

bool vmpiThreadDetach(vmpi_thread_t thread) {
    return pthread_detach(thread) == 0;
}

bool vmpiCreateThreadKey(vmpi_thread_key_t* key) {
    return pthread_key_create(key, nullptr) == 0;
}

void vmpiDeleteThreadKey(vmpi_thread_key_t key) {
    pthread_key_delete(key);
}

void* vmpiGetThreadLocal(vmpi_thread_key_t key) {
    return pthread_getspecific(key);
}

void vmpiSetThreadLocal(vmpi_thread_key_t key, void* value) {
    pthread_setspecific(key, value);
}

void vmpiConditionWait(vmpi_condvar_t* condition, vmpi_mutex_t* mutex) {
    pthread_cond_wait(condition, mutex);
}

bool vmpiConditionTimedWait(vmpi_condvar_t* condition, vmpi_mutex_t* mutex, int32_t millis) {
    // The condition variables use the default (realtime) clock, so the relative
    // wait is turned into an absolute deadline on that clock.
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += millis / 1000;
    deadline.tv_nsec += long(millis % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return pthread_cond_timedwait(condition, mutex, &deadline) == ETIMEDOUT;
}

void vmpiConditionSignal(vmpi_condvar_t* condition) {
    pthread_cond_signal(condition);
}

void vmpiConditionBroadcast(vmpi_condvar_t* condition) {
    pthread_cond_broadcast(condition);
}

void vmpiSpinLockAcquire(vmpi_spin_lock_t* lock) {
    while (!vmpiSpinLockTryAcquire(lock)) {
        while (lock->word.load(std::memory_order_relaxed) != 0)
            sched_yield();
    }
}

bool vmpiSpinLockTryAcquire(vmpi_spin_lock_t* lock) {
    uint32_t expected = 0;
    return lock->word.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                              std::memory_order_relaxed);
}

void vmpiSpinLockRelease(vmpi_spin_lock_t* lock) {
    lock->word.store(0, std::memory_order_release);
}

int32_t vmpiAtomicAddWithBarrier(std::atomic<int32_t>* value, int32_t delta) {
    return value->fetch_add(delta, std::memory_order_seq_cst) + delta;
}
