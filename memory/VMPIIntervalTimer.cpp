#include <time.h>

#include "memory/VMPI.h"

struct VmpiIntervalTimer {
    std::atomic<uint32_t> intervalMicros;  // 0 asks the thread to end
    VmpiIntervalTimerCallback* callback;
    vmpi_thread_t thread;
};

namespace {

void* intervalTimerThread(void* arg) {
    auto* timer = static_cast<VmpiIntervalTimer*>(arg);
    for (;;) {
        const uint32_t micros = timer->intervalMicros.load(std::memory_order_acquire);
        if (micros == 0)
            break;
        timespec pause{time_t(micros / 1000000), long(micros % 1000000) * 1000L};
        nanosleep(&pause, nullptr);
        // Checked again after the sleep: a stop that arrived during the sleep
        // must not see one more callback.
        if (timer->intervalMicros.load(std::memory_order_acquire) == 0)
            break;
        timer->callback->onIntervalTick();
    }
    return nullptr;
}

}  // namespace

VmpiIntervalTimer* vmpiStartIntervalTimer(uint32_t micros, VmpiIntervalTimerCallback* callback) {
    auto* timer = static_cast<VmpiIntervalTimer*>(vmpiMalloc(sizeof(VmpiIntervalTimer)));
    if (timer == nullptr)
        return nullptr;
    new (timer) VmpiIntervalTimer{{micros}, callback, {}};
    if (!vmpiThreadCreate(&timer->thread, nullptr, intervalTimerThread, timer)) {
        timer->~VmpiIntervalTimer();
        vmpiFree(timer);
        return nullptr;
    }
    return timer;
}

void vmpiStopIntervalTimer(VmpiIntervalTimer* timer) {
    timer->intervalMicros.store(0, std::memory_order_release);
    pthread_join(timer->thread, nullptr);
    timer->~VmpiIntervalTimer();
    vmpiFree(timer);
}
