// The VM platform layer: the only place where the collector and the script VM
// touch the operating system. Everything here maps directly onto POSIX/Linux.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

// ---- Time -----------------------------------------------------------------

// Milliseconds since 1970, whole milliseconds only (never a fraction).
double vmpiCurrentTimeMillisDouble();
// Milliseconds since 1970 as an integer.
uint64_t vmpiCurrentTimeMillis();
// Milliseconds between local time and UTC at the given instant (positive east
// of Greenwich), daylight saving included, as the zone database gives it for
// that instant: half-hour zones, shifts other than one hour and instants past
// 2038 are exact. 0 for NaN and for instants beyond 8.64e15 ms and a day.
double vmpiLocalTimeOffset(double millis);
// Monotonic tick counter and its frequency (ticks per second).
uint64_t vmpiTicks();
uint64_t vmpiTicksPerSecond();

// ---- Memory ---------------------------------------------------------------

size_t vmpiPageSize();
void* vmpiMalloc(size_t size);
void vmpiFree(void* ptr);
void* vmpiAllocPageAligned(size_t size);
void vmpiFreePageAligned(void* ptr);

// Reserves an inaccessible address range. With a hint, the range must start
// exactly there: a range placed elsewhere is released again and null returned.
void* vmpiReserveRegion(void* hint, size_t size);
// Makes [address, address + size) of a reserved range readable and writable.
bool vmpiCommitRegion(void* address, size_t size);
// Returns the pages of a committed range to the system; the range stays reserved.
bool vmpiDecommitRegion(void* address, size_t size);
// Unmaps a reserved range.
bool vmpiReleaseRegion(void* address, size_t size);
// Resident private pages of the whole process (multiply by vmpiPageSize()).
size_t vmpiPrivateBytes();
// Highest address of the calling thread's stack.
uintptr_t vmpiThreadStackBase();

// ---- Threads and synchronisation -----------------------------------------

using vmpi_thread_t = pthread_t;
using vmpi_thread_attr_t = pthread_attr_t;
using vmpi_thread_start_t = void* (*)(void*);
using vmpi_thread_key_t = pthread_key_t;
using vmpi_mutex_t = pthread_mutex_t;
using vmpi_condvar_t = pthread_cond_t;

bool vmpiThreadCreate(vmpi_thread_t* thread, const vmpi_thread_attr_t* attr, vmpi_thread_start_t start,
                      void* arg);
bool vmpiThreadDetach(vmpi_thread_t thread);

bool vmpiCreateThreadKey(vmpi_thread_key_t* key);
void vmpiDeleteThreadKey(vmpi_thread_key_t key);
void* vmpiGetThreadLocal(vmpi_thread_key_t key);
void vmpiSetThreadLocal(vmpi_thread_key_t key, void* value);

void vmpiConditionWait(vmpi_condvar_t* condition, vmpi_mutex_t* mutex);
// Waits at most `millis` milliseconds; true when the wait timed out.
bool vmpiConditionTimedWait(vmpi_condvar_t* condition, vmpi_mutex_t* mutex, int32_t millis);
void vmpiConditionSignal(vmpi_condvar_t* condition);
void vmpiConditionBroadcast(vmpi_condvar_t* condition);

// One word, 0 when unlocked.
struct vmpi_spin_lock_t {
    std::atomic<uint32_t> word{0};
};
void vmpiSpinLockAcquire(vmpi_spin_lock_t* lock);
bool vmpiSpinLockTryAcquire(vmpi_spin_lock_t* lock);
void vmpiSpinLockRelease(vmpi_spin_lock_t* lock);

// Scoped holder of a vmpi_spin_lock_t.
class VmpiSpinLockHolder {
public:
    explicit VmpiSpinLockHolder(vmpi_spin_lock_t* lock) : m_lock(lock) { vmpiSpinLockAcquire(m_lock); }
    ~VmpiSpinLockHolder() { vmpiSpinLockRelease(m_lock); }
    VmpiSpinLockHolder(const VmpiSpinLockHolder&) = delete;
    VmpiSpinLockHolder& operator=(const VmpiSpinLockHolder&) = delete;

private:
    vmpi_spin_lock_t* m_lock;
};

// Atomic add with a full barrier; returns the new value.
int32_t vmpiAtomicAddWithBarrier(std::atomic<int32_t>* value, int32_t delta);

// ---- Interval timer -------------------------------------------------------

// Called on the timer thread at every tick.
class VmpiIntervalTimerCallback {
public:
    virtual ~VmpiIntervalTimerCallback() = default;
    virtual void onIntervalTick() = 0;
};

struct VmpiIntervalTimer;

// Starts a thread that sleeps `micros` microseconds, then calls the callback,
// until stopped. Returns null when the thread could not be started.
VmpiIntervalTimer* vmpiStartIntervalTimer(uint32_t micros, VmpiIntervalTimerCallback* callback);
// Stops the timer and waits for its thread: the callback is never called
// after this returns.
void vmpiStopIntervalTimer(VmpiIntervalTimer* timer);

// ---- Other ----------------------------------------------------------------

const char* vmpiGetEnv(const char* name);

using VmpiLogHook = void (*)(const char* text);
// The player installs a hook for log text; without one, text goes to stdout.
void vmpiSetLogHook(VmpiLogHook hook);
VmpiLogHook vmpiGetLogHook();
void vmpiLog(const char* text);

// Calls fn(stackPointer, arg) after every callee-saved register has been
// spilled into this frame, so a conservative scan from stackPointer up to the
// stack base sees every pointer the caller holds in registers. stackPointer is
// rounded down to a multiple of 8.
using VmpiRegisterSpilledFn = void (*)(void* stackPointer, void* arg);
void vmpiCallWithRegistersSpilled(VmpiRegisterSpilledFn fn, void* arg);
